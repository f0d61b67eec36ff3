/*
 * Drives a whole playthrough with simulated touches and counts a passed, failed or skipped outcome
 * for each patient. run() takes the patients in order: it loads the level, walks the menus to the
 * selection, picks the patient, hands over to playLevel and leaves through the level's exit. Each
 * navigation step returns false and fills in a reason, which becomes that patient's report line.
 * Finishing one patient unlocks the next, so the first one not finished blocks the rest. Unlocks
 * noted at the main menu are the baseline for the settings check after the loop.
 */
#include "app/bot/game_bot.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/bot/level_player.h"
#include "game/level/level_manager.h"
#include "game/level/levels_file.h"
#include "game/menus/menu_manager.h"
#include "game/menus/scroll_rect_snap_controller.h"
#include "game/state/global_variables.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/settings_store.h"

namespace kd::app {
namespace {

constexpr int kPatients = GlobalVariables::kCharacterCount;
// Taps a child gives a button that a popup may cover.
constexpr int kTapTries = 3;

bool inScene(Engine& engine, const char* name) { return engine.scenes().activeSceneName() == name; }

// Without a menu manager the curtain counts as closed, so waits built on this keep waiting while a
// scene has none.
bool curtainOpen() {
  MenuManager* menus = MenuManager::Find();
  return menus && !menus->CurtainBlocking();
}

// Turns a frame count into seconds with one decimal; at 60 frames a second, 90 frames give "1.5".
std::string seconds(uint64_t frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(frames) * BotHands::kFrame);
  return text;
}

}  // namespace

GameBot::GameBot(Engine& engine, std::ostream& out) : hands_(engine), out_(out) {
  // The callback captures this, so the bot must stay at the same address for as long as hands_ may
  // call it.
  hands_.setBetweenMoves([this] { popups_.closeOne(hands_); });
}

void GameBot::noteStartingUnlocks() {
  // reachSelection may come here more than once; only the first snapshot counts, since later ones
  // would include unlocks the bot earned itself.
  if (!patientsOpenAtStart_.empty()) return;
  for (int p = 0; p < kPatients; ++p) {
    const auto i = static_cast<size_t>(p);
    // Patient 0 is open whatever the locks hold. Any other patient is open only if its entry
    // equals its own unlock word, and a missing entry reads as locked.
    patientsOpenAtStart_.push_back(p == 0 || (i < GlobalVariables::characterLocks.size() &&
                                              GlobalVariables::characterLocks[i] == GlobalVariables::UnlockWord(p)));
  }
  for (int i = 0; i < GlobalVariables::kUnlockableCount; ++i) itemsUnlockedAtStart_.push_back(GlobalVariables::IsItemUnlocked(i));
}

void GameBot::report(int patient, Outcome outcome, const std::string& detail) {
  const char* word = outcome == Outcome::Passed ? "passed" : outcome == Outcome::Failed ? "failed" : "skipped";
  // The detail goes in brackets after a pass and behind a colon otherwise: "patient 2: failed:
  // why". An empty detail adds nothing.
  out_ << "patient " << patient << ": " << word << (detail.empty() ? "" : outcome == Outcome::Passed ? " (" + detail + ")" : ": " + detail) << std::endl;
  if (outcome == Outcome::Passed) ++result_.passed;
  else if (outcome == Outcome::Failed) ++result_.failed;
  else ++result_.skipped;
}

bool GameBot::reachSelection(std::string& why) {
  Engine& engine = hands_.engine();
  // After a finished patient the game is already here, because leaveForNextPatient ends in the
  // selection.
  if (inScene(engine, "CharacterSelect")) return true;
  if (!hands_.waitUntil([&] { return inScene(engine, "MainScene") && curtainOpen(); }, 10)) {
    why = "the main menu did not come (scene \"" + engine.scenes().activeSceneName() + "\")";
    return false;
  }
  noteStartingUnlocks();
  GameObject* play = nullptr;
  if (!hands_.waitUntil([&] { return (play = engine.find("Canvas/MainMenu/PlayButton")) && play->activeInHierarchy(); }, 3)) {
    why = "the main menu has no play button";
    return false;
  }
  // A popup that came up by itself may take the first tap; a child taps again once it is closed.
  const auto inSelection = [&] { return inScene(engine, "CharacterSelect") && curtainOpen(); };
  for (int tries = 0; tries < kTapTries && !inSelection(); ++tries) {
    // Looked up again on each try, as the scene may have changed since the last tap. A try without
    // an active button only waits.
    Handle<GameObject> button(engine.find("Canvas/MainMenu/PlayButton"));
    if (button && button->activeInHierarchy()) hands_.tap(*button);
    hands_.waitUntil(inSelection, 3);
  }
  if (!inSelection()) {
    why = "the play button did not lead to the patient selection";
    return false;
  }
  return true;
}

bool GameBot::choosePatient(int patient, std::string& why) {
  Engine& engine = hands_.engine();
  Handle<ScrollRectSnapController> list(engine.findComponent<ScrollRectSnapController>());
  if (!list) {
    why = "the patient selection has no patient list";
    return false;
  }
  // One tap per step towards the patient. The limit of twice the patient count ends the loop if
  // the list stops advancing, and the handle is tested each time because the list can vanish with
  // its scene.
  for (int step = 0; step < 2 * kPatients && list && list->currentCharacter != patient; ++step) {
    Handle<GameObject> button = list->currentCharacter < patient ? list->forwardButton : list->backwardButton;
    if (!button || !hands_.tap(*button)) break;
    // The glide has to end before currentCharacter is compared again, or the next tap could be
    // chosen from a position still in motion.
    hands_.waitUntil([&] { return !list || !list->lerping; }, 2);
  }
  if (!list || list->currentCharacter != patient) {
    why = "the patient list did not scroll to the patient";
    return false;
  }
  Handle<GameObject> character;
  for (auto& each : list->listOfCharacters)
    if (each && each->name() == "Patient" + std::to_string(patient)) character = each;
  // The object named after the patient is preferred; the list position is used only when no name
  // matches.
  if (!character && static_cast<size_t>(patient) < list->listOfCharacters.size()) character = list->listOfCharacters[static_cast<size_t>(patient)];
  if (!character || !character->activeInHierarchy()) {
    why = "the patient is not on the list";
    return false;
  }
  // All three are needed before playLevel may start: the scene, its level controller and an open
  // curtain.
  const auto inLevel = [&] { return inScene(engine, "Level") && LevelManager::levelManager && curtainOpen(); };
  for (int tries = 0; tries < kTapTries && !inLevel(); ++tries) {
    // Once the selection is gone or covered, the tap is left out and this try only waits for the
    // level.
    if (character && character->activeInHierarchy() && inScene(engine, "CharacterSelect") && curtainOpen()) hands_.tap(*character);
    // A tap that was taken closes the curtain on the way to the level.
    const auto stillChoosing = [&] { return inScene(engine, "CharacterSelect") && curtainOpen(); };
    // Still choosing after 2 seconds means the tap had no effect, so the next try taps again;
    // otherwise the level gets 8 seconds to appear.
    if (!hands_.waitUntil([&] { return !stillChoosing(); }, 2)) continue;
    hands_.waitUntil(inLevel, 8);
  }
  if (!inLevel()) {
    why = "choosing the patient did not open the level (scene \"" + engine.scenes().activeSceneName() + "\")";
    return false;
  }
  return true;
}

bool GameBot::leaveForNextPatient(int patient, std::string& why) {
  Engine& engine = hands_.engine();
  // A missing level controller gives an empty handle, so the test below covers both a missing
  // controller and a missing button.
  Handle<GameObject> exit = LevelManager::levelManager ? LevelManager::levelManager->nextPatientButton : Handle<GameObject>();
  if (!exit || !hands_.tap(*exit)) {
    why = "no next-patient button to take";
    return false;
  }
  if (!hands_.waitUntil([&] { return inScene(engine, "CharacterSelect"); }, 5)) {
    why = "the next-patient exit did not lead to the patient selection";
    return false;
  }
  // The last patient has nobody behind it to unlock. For patient 0 the check is that entry 1 of
  // the locks holds the unlock word of patient 1.
  if (patient + 1 < kPatients) {
    const auto next = static_cast<size_t>(patient + 1);
    const std::string word(GlobalVariables::UnlockWord(patient + 1));
    if (next >= GlobalVariables::characterLocks.size() || GlobalVariables::characterLocks[next] != word) {
      why = "patient " + std::to_string(patient + 1) + " was not unlocked";
      return false;
    }
  }
  // The unlock show keeps touches away until it is over.
  if (!hands_.waitUntil([] { return curtainOpen(); }, 6)) {
    why = "the patient selection stayed blocked after the exit";
    return false;
  }
  return true;
}

void GameBot::checkSettings(int patientsFinished) {
  SettingsStore& settings = hands_.engine().settings();
  std::vector<std::string> locks;
  for (int p = 0; p < kPatients; ++p) {
    // Finishing patient k unlocks patient k + 1; patient 0 is always open.
    const auto i = static_cast<size_t>(p);
    // A plain count is enough because patients are finished in order without gaps: with 2
    // finished, patients 0, 1 and 2 are open. Those open at the start stay open, and a missing
    // snapshot entry counts as locked.
    bool open = p == 0 || p <= patientsFinished || (i < patientsOpenAtStart_.size() && patientsOpenAtStart_[i]);
    locks.push_back(open ? std::string(GlobalVariables::UnlockWord(p)) : "nein");
  }
  std::string wanted = GlobalVariables::JoinEntries(locks);
  std::string stored = settings.hasKey("Karakteri") ? settings.getString("Karakteri") : "(none)";
  // Nothing is stored until a patient is unlocked.
  const bool onlyFirstOpen = std::count(locks.begin(), locks.end(), "nein") == kPatients - 1;
  bool ok = stored == wanted || (onlyFirstOpen && !settings.hasKey("Karakteri"));
  std::string problem;
  if (!ok) problem = "Karakteri is " + stored + ", expected " + wanted;
  // Stops at the first problem, so a wrong Karakteri value hides any item mismatch. An item should
  // be unlocked exactly when its video unlocked it or it already was at the start.
  for (int i = 0; i < GlobalVariables::kUnlockableCount && problem.empty(); ++i)
    if (GlobalVariables::IsItemUnlocked(i) !=
        (notes_.unlockedByVideo.count(i) > 0 || (static_cast<size_t>(i) < itemsUnlockedAtStart_.size() && itemsUnlockedAtStart_[static_cast<size_t>(i)])))
      problem = "lockable item " + std::to_string(i) + (GlobalVariables::IsItemUnlocked(i) ? " is unlocked without a video" : " stayed locked after its video");
  // A missing key is accepted; a stored value must match what the game holds in memory.
  if (problem.empty() && settings.hasKey("Unlockables") && settings.getString("Unlockables") != GlobalVariables::JoinEntries(GlobalVariables::unlockables))
    problem = "Unlockables is stored as " + settings.getString("Unlockables") + ", the game holds " + GlobalVariables::JoinEntries(GlobalVariables::unlockables);
  if (problem.empty()) {
    out_ << "settings: Karakteri " << stored << ", Unlockables " << (settings.hasKey("Unlockables") ? settings.getString("Unlockables") : "(none)") << std::endl;
  } else {
    out_ << "settings: wrong: " << problem << std::endl;
    // Counts like a failed patient, so the exit code is nonzero even if all patients passed.
    ++result_.failed;
  }
}

BotResult GameBot::run() {
  result_ = {};
  int finished = 0;
  std::string blocker;  // why the remaining patients can't be reached
  for (int patient = 0; patient < kPatients; ++patient) {
    // Once set, the reason is repeated for each remaining patient and nothing more is played.
    if (!blocker.empty()) {
      report(patient, Outcome::Skipped, blocker);
      continue;
    }
    LevelDefinition level;
    try {
      level = LevelsFile::LoadLevel(patient);
    } catch (const std::exception& e) {
      report(patient, Outcome::Failed, std::string("the level file is broken: ") + e.what());
      blocker = "locked, patient " + std::to_string(patient) + " could not be played";
      continue;
    }
    if (!level.found) {
      // Levels are named from 1 and patients from 0, so patient 0 needs level "1". A missing level
      // is a skip, while a broken file above is a failure.
      report(patient, Outcome::Skipped, "no level \"" + std::to_string(patient + 1) + "\" in the level file yet");
      blocker = "locked behind patient " + std::to_string(patient) + ", who has no level yet";
      continue;
    }
    // Taken before the menus, so the reported time includes the way to the patient as well as the
    // treatment.
    const uint64_t start = hands_.engine().time().frameCount;
    std::string why;
    if (!reachSelection(why) || !choosePatient(patient, why)) {
      report(patient, Outcome::Failed, why);
      blocker = "locked, patient " + std::to_string(patient) + " could not be played";
      continue;
    }
    // The notes grow over the whole run. With 2 entries before this patient and 3 after, only
    // entry 2 is added to its detail.
    const size_t fallbacksBefore = notes_.freeAfterFailedVideo.size();
    LevelPlay play = playLevel(hands_, level, notes_);
    if (!play.ok && play.noRoutine) {
      // The game is fine; the bot cannot play this mini-game yet, so the patient can't be finished.
      report(patient, Outcome::Skipped, play.why);
      blocker = "locked behind patient " + std::to_string(patient) + ", whose mini-game the bot cannot play yet";
      continue;
    }
    if (!play.ok) {
      report(patient, Outcome::Failed, play.why);
      blocker = "locked, patient " + std::to_string(patient) + " failed";
      continue;
    }
    if (!leaveForNextPatient(patient, why)) {
      report(patient, Outcome::Failed, why);
      blocker = "locked, patient " + std::to_string(patient) + " failed";
      continue;
    }
    // Counted only after the exit, where the next patient's unlock was confirmed; checkSettings
    // relies on that.
    ++finished;
    std::string detail = std::to_string(play.phases) + " phases, " + std::to_string(play.tools) + " tools, " +
                         seconds(hands_.engine().time().frameCount - start) + " s of game time";
    for (size_t i = fallbacksBefore; i < notes_.freeAfterFailedVideo.size(); ++i) detail += "; " + notes_.freeAfterFailedVideo[i];
    report(patient, Outcome::Passed, detail);
  }
  // Runs after a blocked run too, with the number of patients finished up to then.
  checkSettings(finished);
  if (!popups_.closed().empty()) {
    out_ << "popups closed:";
    for (size_t i = 0; i < popups_.closed().size(); ++i) out_ << (i ? ", " : " ") << popups_.closed()[i];
    out_ << std::endl;
  }
  out_ << result_.passed << " passed, " << result_.failed << " failed" << std::endl;
  // The whole run's length, for measuring how much faster than a child the bot plays.
  out_ << "game time: " << seconds(hands_.engine().time().frameCount) << " s" << std::endl;
  return result_;
}

}  // namespace kd::app
