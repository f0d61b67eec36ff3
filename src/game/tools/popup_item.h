#pragma once
// One entry of an item-choice popup (a plaster design, a hammer, a thermometer): tapped, it gives
// its picture to the tool that opened the popup, lets the tool finish the spot and closes the
// popup. A locked entry wears a "watch to unlock" plaster (child "PlasterBGWatchVideo") and asks
// for a rewarded video instead; the unlock is kept in the game's unlockables for good.
//
// It finishes a tool, so it lives with the tools; the ad manager that pays its video sees it only
// as a VideoUnlockable.
#include <string>

#include "game/ads/video_unlockable.h"
#include "platform/core/asset_ref.h"
#include "platform/core/engine.h"

class PopupItem : public VideoUnlockable {
 public:
  kd::Handle<kd::GameObject> itemForThisPopup;
  kd::Sprite popupItemSprite;
  bool needsWaitTime = false;
  float timeWait = 0;
  bool locked = false;
  // The entry's place in the game's unlockables (0 to 11).
  int lockIndex = 0;
  std::string popupItemSound;  // nothing reads it
  kd::Handle<kd::GameObject> popup;

  void PopupItemClicked();
  kd::Sprite VideoRewardPicture() const override { return popupItemSprite; }
  // The video was watched: unlocked for good (stored at once) and applied.
  void Unlock() override;

  static void declareFields(kd::FieldList<PopupItem>& f);

  void onCreated() override;

 private:
  void showPlaster(bool on);
  void TellWhenTheVideoDoesNotPay();
  kd::Sequence ShowVideoNotAvailableIfLocked();
  int videoEndListener_ = -1;
};
