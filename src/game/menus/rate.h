#pragma once
// The rating prompt of the main menu ("PopUps/PopUpRate"): five star buttons and a decline
// button. Any answer is final: "alreadyRated" is stored as 1 and flushed at once, and the main
// menu never opens the prompt again. No store page is opened from here; a link that leaves the
// game would first have to pass the parental gate.
#include <string>

#include "platform/core/engine.h"

class Rate : public kd::Component {
 public:
  // Shared with the main menu's start-up check.
  static int appStartedNumber;
  static int alreadyRated;

  // Inspector: the store address of the game; its query part names the game.
  std::string rateUrlAndroid;
  // "market://details?" + that query part, made at start.
  std::string rateURL;
  bool rateClicked = false;

  // The text between the first "?" and the next "?" (or the end); nullopt without a "?".
  static std::optional<std::string> QueryPart(const std::string& address);

  void RateClicked(int number);
  void NoThanks();
  void HideRateMenu(kd::GameObject& menu);
  void ShowRateMenu();

  static void ResetClassState();
  static void declareFields(kd::FieldList<Rate>& f);
  void onStart() override;

 private:
  kd::Sequence Rating(int number);
  void LightStars(int count);
  void StoreAnswer();
  void ClosePrompt();
};
