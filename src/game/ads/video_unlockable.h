#pragma once
// A choice that a rewarded video unlocks for good (an entry of an item-choice popup). The ad
// manager knows the entry that asked for a video only through this: the picture its dialog
// shows, and the unlock it pays once the video was watched.
#include "platform/core/asset_ref.h"
#include "platform/core/engine.h"

class VideoUnlockable : public kd::Component {
 public:
  // What the video unlocks, shown in the reward dialog.
  virtual kd::Sprite VideoRewardPicture() const = 0;
  // The video was watched: unlocked for good (stored at once) and applied.
  virtual void Unlock() = 0;
};
