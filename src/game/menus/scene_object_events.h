#pragma once
// Receives animation events: removes its object or its parent when an animation has done its
// job. The sound events of the loading and bacteria animations are kept silent.
#include "platform/core/engine.h"

class SceneObjectEvents : public kd::Component {
 public:
  void DestroySceneObject();
  void DestroyParentSceneObject();
  void PlayMouthBacteriaJumpSound() {}
  void PlayBacteriaSquashedSound() {}
  void PlayLoadingSwooshSound() {}
  void PlayLoadingTextComeSound() {}
  void PLayLoadingTextJumpSound() {}
};
