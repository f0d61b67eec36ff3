#pragma once
// The patient selection screen: lock pictures, the unlock show of a newly unlocked patient, and
// the lock-aware choice of a patient that leaves for the level behind the loading curtain.
#include <vector>

#include "platform/core/engine.h"

class LevelSelectManager : public kd::Component {
 public:
  // Inspector settings.
  std::vector<kd::Handle<kd::GameObject>> listOfLevels;  // per patient: animator and child "LockImage"
  kd::Handle<kd::GameObject> scrollRectHolder;
  std::vector<kd::Vec3> characterPositions;  // per patient: the holder's rect position centring it
  std::vector<kd::Handle<kd::GameObject>> particles;

  // Chooses patient `index`: a locked one shakes, an unlocked one opens its level.
  void SelectCharacter(int index);
  // Switches off the lock pictures of the unlocked patients but the newest.
  void CheckLevels();

  static void declareFields(kd::FieldList<LevelSelectManager>& f) {
    f.setting("listOfLevels", &LevelSelectManager::listOfLevels)
        .setting("scrollRectHolder", &LevelSelectManager::scrollRectHolder)
        .setting("characterPositions", &LevelSelectManager::characterPositions)
        .setting("particles", &LevelSelectManager::particles);
  }

  void onCreated() override;
  void onStart() override;

 private:
  void SetLockPicture(int index, bool on);
  void Play(int index, const char* state);
  kd::Sequence UnlockShow();
  kd::Sequence Leave();
};
