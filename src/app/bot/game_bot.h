#pragma once
// The bot that plays the whole game from the first scene, as a child would: through the splash
// and the main menu to the patient selection, then each patient in turn: chosen, treated
// (level_player.h), left through the next-patient exit, and the next patient's unlock checked.
// A patient whose level is not in the level file yet is skipped, and the ones behind it stay
// locked. At the end the stored patient locks ("Karakteri") and lockable items ("Unlockables")
// are checked against what was played.
//
// A used data folder is played as it is: patients and items unlocked by earlier runs stay
// unlocked, and the popups that come up by themselves (the reward chest, the rating prompt) are
// closed by their close buttons (popup_closer.h).
//
// Output: one line per patient ("patient 0: passed (...)", "failed: why", "skipped: why"), a
// line for the stored settings, and "N passed, M failed" over what was played.
#include <ostream>
#include <string>
#include <vector>

#include "app/bot/bot_hands.h"
#include "app/bot/choice_player.h"
#include "app/bot/popup_closer.h"

namespace kd::app {

struct BotResult {
  int passed = 0;
  int failed = 0;
  int skipped = 0;
  int exitCode() const { return failed == 0 && passed > 0 ? 0 : 1; }
};

class GameBot {
 public:
  GameBot(Engine& engine, std::ostream& out);

  BotResult run();

 private:
  enum class Outcome { Passed, Failed, Skipped };
  void report(int patient, Outcome outcome, const std::string& detail);
  bool reachSelection(std::string& why);
  bool choosePatient(int patient, std::string& why);
  bool leaveForNextPatient(int patient, std::string& why);
  void checkSettings(int patientsFinished);
  void noteStartingUnlocks();

  BotHands hands_;
  std::ostream& out_;
  BotResult result_;
  BotNotes notes_;
  PopupCloser popups_;
  // What a used data folder had unlocked before the bot played: patients and lockable items.
  std::vector<bool> patientsOpenAtStart_;
  std::vector<bool> itemsUnlockedAtStart_;
};

}  // namespace kd::app
