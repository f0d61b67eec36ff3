#pragma once
// A button unlocked by watching a video: tapped, it asks for a rewarded video; once paid it is
// stored as unlocked under its key and hides itself from then on.
//
// The key is fixed per button: a text key as set, the parent's name, or for the Guid kind one
// made from the button's place in the scene, so an unlock holds across runs.
#include <string>

#include "platform/core/engine.h"

enum class AdKeyType { Guid = 0, ParentName = 1, Input = 2 };

class ADButton : public kd::Component {
 public:
  std::string key;
  AdKeyType adKeyType = AdKeyType::Guid;

  void UnlockRewardAD();

  static void declareFields(kd::FieldList<ADButton>& f);

  void onCreated() override;
  void onFrame() override;
};
