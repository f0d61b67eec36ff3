/*
 * Carries a video request from whoever asks to the ad bridge and pays it when the bridge reports
 * back. The asker is described by two shared values, itemForUnlocking and
 * GlobalVariables::watchingVideoForPotion, which must be set before IsVideoRewardAvailable is
 * called. That method packs them into a RewardAction; when invoked, the action puts them back and
 * calls ShowVideoReward, which pays the potion game or unlocks the entry.
 */
#include "game/ads/ads_manager.h"

#include <utility>

#include "game/ads/ad_empty.h"
#include "game/ads/video_unlockable.h"
#include "game/state/global_variables.h"
#include "platform/log/log.h"

KD_REGISTER_COMPONENT(AdsManager, "AdsManager");

kd::Handle<AdsManager> AdsManager::instance;
kd::Handle<kd::GameObject> AdsManager::itemForUnlocking;

void AdsManager::declareFields(kd::FieldList<AdsManager>& f) {
  f.setting("adMobAppID", &AdsManager::adMobAppID)
      .setting("interstitalAdMobId", &AdsManager::interstitalAdMobId)
      .setting("videoAdMobId", &AdsManager::videoAdMobId)
      .setting("videoNetworkGameId", &AdsManager::videoNetworkGameId)
      .setting("videoNetworkPlacementId", &AdsManager::videoNetworkPlacementId)
      .setting("potionRewardPicture", &AdsManager::potionRewardPicture);
}

AdsManager* AdsManager::Instance() {
  // A failed search leaves the handle empty, so the next call searches again; without a running
  // engine the result is null.
  if (!instance)
    if (kd::Engine* engine = kd::Engine::currentOrNull()) instance = engine->findComponent<AdsManager>();
  return instance.get();
}

void AdsManager::onCreated() {
  // Instance() may have cached this very object before this runs, so a set handle alone does not
  // mean a second copy.
  if (instance && instance.get() != this) {
    // One manager per process: the one already living keeps its place.
    gameObject().destroy();
    return;
  }
  instance = this;
  gameObject().setName("AdsManager");
  gameObject().markPersistent();
}

void AdsManager::ShowInterstitial() {}

void AdsManager::IsVideoRewardAvailable(RewardAction potionPay) {
  // Read once, so the picture and the reward agree on the asker even if the flag changes before
  // the video ends.
  const bool forPotion = GlobalVariables::watchingVideoForPotion;
  if (forPotion) potionPay_ = potionPay;
  AdEmpty* bridge = AdEmpty::Instance.get();
  if (!bridge) {
    kd::Log::error(describe() + ": no ad bridge to ask for a rewarded video");
    return;
  }
  // The dialog shows what the video is for: the locked design, or the potion maker.
  kd::Sprite picture;
  if (forPotion) {
    picture = potionRewardPicture;
  } else if (kd::GameObject* entry = itemForUnlocking.get()) {
    // An entry without a VideoUnlockable gives an empty picture, but the video is still asked for.
    if (auto* item = entry->get<VideoUnlockable>()) picture = item->VideoRewardPicture();
  }
  bridge->SetRewardPicture(picture);
  // The video pays what was asked for now: the entry (or the potion) asking at this moment, not
  // whichever asks last before the host answers.
  RewardAction reward(*this, [this, asking = itemForUnlocking, forPotion, pay = forPotion ? potionPay : RewardAction()] {
    // ShowVideoReward reads the shared values, so they are restored before it is called.
    itemForUnlocking = asking;
    GlobalVariables::watchingVideoForPotion = forPotion;
    if (forPotion) potionPay_ = pay;
    ShowVideoReward(0);
  });
  bridge->ShowRewardPanel("观看视频获取奖励", std::move(reward));
}

void AdsManager::ShowVideoReward(int) {
  kd::Log::info("ShowVideoReward");
  if (GlobalVariables::watchingVideoForPotion) {
    GlobalVariables::watchingVideoForPotion = false;
    // Taking the pay out leaves potionPay_ empty, so one request is not paid twice. The flag is
    // cleared first, so the next video is not taken for a potion's.
    const RewardAction pay = std::exchange(potionPay_, RewardAction());
    if (!pay.Invoke()) kd::Log::error(describe() + ": a potion video was paid but no potion game is live");
  } else {
    VideoUnlockable* entry = itemForUnlocking ? itemForUnlocking->get<VideoUnlockable>() : nullptr;
    // Reached when no entry is set, when it has been destroyed, or when its object has no
    // VideoUnlockable; the log tells the last case apart.
    if (!entry) {
      std::string holder = "empty";
      if (itemForUnlocking) holder = '"' + itemForUnlocking->path() + "\", no PopupItem";
      kd::Log::error(describe() + ": a video reward without a popup entry to unlock (itemForUnlocking is " + holder + ")");
      return;
    }
    entry->Unlock();
  }
  kd::Log::info("Video completed - Offer a reward to the player");
}

void AdsManager::ResetClassState() {
  instance.reset();
  itemForUnlocking.reset();
}
