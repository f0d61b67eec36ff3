/*
 * Prepares the patient list when the scene opens and answers a tap on a patient. onCreated clears
 * the locks of open patients, starts UnlockShow if an unlock is pending and scrolls to the patient
 * concerned; SelectCharacter stores the choice and starts Leave, which loads the level. Progress
 * is shared through GlobalVariables, so the selection must be stored there before the scene
 * changes. One patient number indexes the locks, listOfLevels and characterPositions, so these
 * must keep the same order.
 */
#include "game/menus/level_select_manager.h"

#include "game/audio/sound_manager.h"
#include "game/menus/ad_calls.h"
#include "game/menus/menu_manager.h"
#include "game/state/global_variables.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(LevelSelectManager, "LevelSelectManager");

namespace {

constexpr double kUnlockSoundWait = 0.8;
constexpr double kUnlockAnimationWait = 0.4;
constexpr double kUnlockReleaseWait = 1.0;
constexpr double kLeaveWait = 1.2;

const bool kActions = kd::UiActions::add<LevelSelectManager>(
    "SelectCharacter", std::function<void(LevelSelectManager&, const std::string&)>([](LevelSelectManager& l, const std::string& arg) {
      if (auto index = kd::UiActions::intArgument(arg)) l.SelectCharacter(*index);
      else kd::Log::error(l.describe() + ": SelectCharacter needs a patient number, not \"" + arg + "\"");
    }));

bool isPatient(int index) { return index >= 0 && index < GlobalVariables::kCharacterCount; }

bool isUnlocked(int index) {
  if (index == 0) return true;
  const auto i = static_cast<size_t>(index);
  // The range test comes first: a negative index has become a huge i, and the chain stops before
  // the lock is read. A lock counts as open only when it equals the word for this very index.
  return isPatient(index) && i < GlobalVariables::characterLocks.size() && GlobalVariables::characterLocks[i] == GlobalVariables::UnlockWord(index);
}

}  // namespace

void LevelSelectManager::SetLockPicture(int index, bool on) {
  const auto i = static_cast<size_t>(index);
  if (index < 0 || i >= listOfLevels.size() || !listOfLevels[i]) return;
  kd::GameObject* lock = listOfLevels[i]->childByName("LockImage");
  kd::Image* image = lock ? lock->get<kd::Image>() : nullptr;
  if (!image) {
    kd::Log::error(describe() + ": patient \"" + listOfLevels[i]->path() + "\" has no \"LockImage\" with an Image");
    return;
  }
  image->setEnabled(on);
}

void LevelSelectManager::Play(int index, const char* state) {
  const auto i = static_cast<size_t>(index);
  if (index < 0 || i >= listOfLevels.size() || !listOfLevels[i]) return;
  if (auto* animator = listOfLevels[i]->get<kd::Animator>()) animator->play(state);
}

// The newest patient's lock is left on so that UnlockShow can animate it first; when no show is
// pending, onCreated removes it. With patients 1 to 3 open and 3 the newest, the locks of 0, 1 and
// 2 go here. Locks are only ever switched off, so a closed patient keeps the scene's setting.
void LevelSelectManager::CheckLevels() {
  SetLockPicture(0, false);
  for (int i = 1; i < GlobalVariables::kCharacterCount; ++i)
    if (isUnlocked(i) && i != GlobalVariables::lastUnlockedCharacterIndex) SetLockPicture(i, false);
}

void LevelSelectManager::onCreated() {
  CheckLevels();
  int shown = 0;
  if (GlobalVariables::playCharacterUnlockAnimation) {
    startSequence("UnlockShow", UnlockShow());
    shown = GlobalVariables::lastUnlockedCharacterIndex;
  } else {
    SetLockPicture(GlobalVariables::lastUnlockedCharacterIndex, false);
    shown = GlobalVariables::selectedCharacterIndex;
  }
  const auto k = static_cast<size_t>(shown);
  // An index with no position only costs the scrolling: the locks are already set and the show
  // already started.
  if (shown < 0 || k >= characterPositions.size()) {
    kd::Log::error(describe() + ": no list position for patient " + std::to_string(shown));
    return;
  }
  if (scrollRectHolder) scrollRectHolder->setAnchoredPosition({characterPositions[k].x, characterPositions[k].y});
}

void LevelSelectManager::onStart() { menu_ads::OpenAD(); }

// Counted from the start, the sound comes at 0.8 seconds, the animation at 1.2, and the curtain
// release and lock removal at 2.2.
kd::Sequence LevelSelectManager::UnlockShow() {
  co_await kd::wait::seconds(kUnlockSoundWait);
  SoundManager::PlaySound("CharacterUnlockedSound");
  co_await kd::wait::seconds(kUnlockAnimationWait);
  // Kept in a local so that the patient animated here is the same one whose lock is removed after
  // the last wait.
  const int newest = GlobalVariables::lastUnlockedCharacterIndex;
  Play(newest, "CharacterUnlocked");
  // Cleared only once the animation has been started. If the sequence is cut short before this,
  // the flag stays set and the next onCreated starts the show again.
  GlobalVariables::playCharacterUnlockAnimation = false;
  co_await kd::wait::seconds(kUnlockReleaseWait);
  if (MenuManager* menu = MenuManager::Find()) menu->SetCurtainBlocking(false);
  SetLockPicture(newest, false);
}

void LevelSelectManager::SelectCharacter(int index) {
  menu_ads::ShowNative(false);
  menu_ads::CloseAD();
  // An index that names no patient is refused before it is stored: the level reads it.
  if (!isPatient(index)) return;
  if (!isUnlocked(index)) {
    // Only tapped, never played: the selection keeps opening on the patient last played.
    Play(index, "CharacterLocked");
    SoundManager::PlaySound("WrongFruitBlenderedSound");
    return;
  }
  GlobalVariables::selectedCharacterIndex = index;
  SoundManager::PlaySound("CharacterSelected");
  // The curtain is set to block before Leave begins its 1.2 second wait, and neither this method
  // nor Leave releases it.
  if (MenuManager* menu = MenuManager::Find()) menu->SetCurtainBlocking(true);
  Play(index, "CharacterSelected");
  startSequence("Leave", Leave());
}

kd::Sequence LevelSelectManager::Leave() {
  for (auto& effect : particles)
    if (effect) effect->setActive(false);
  co_await kd::wait::seconds(kLeaveWait);
  // Set before the load is requested, so the flag is already in place when the loading begins.
  GlobalVariables::playLoadingDepart = true;
  if (MenuManager* menu = MenuManager::Find()) menu->LoadSceneWithLoading("Level");
}
