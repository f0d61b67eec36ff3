#pragma once
// The game-side manager of video rewards: a locked popup entry asks it for a video, and when the
// video is reported watched it unlocks that entry for good and applies it; the potion game asks
// for a video that pays its automatic maker, and hands over what that video pays. It is also
// where the game asks for an interstitial (which shows nothing). One copy lives in the boot
// objects and survives scene loads; a second copy removes itself.
//
// It knows the askers only as a `VideoUnlockable` (the entry) and a `RewardAction` (the potion's
// pay), so the ad module sits below the tools and mini-games that ask it.
#include <string>

#include "game/ads/reward_action.h"
#include "platform/core/engine.h"

class AdsManager : public kd::Component {
 public:
  static kd::Handle<AdsManager> instance;
  // The popup entry that asked for the current video.
  static kd::Handle<kd::GameObject> itemForUnlocking;

  // Ad network configuration; nothing in this game reads them.
  std::string adMobAppID, interstitalAdMobId, videoAdMobId, videoNetworkGameId, videoNetworkPlacementId;
  // Inspector: the picture the reward dialog shows for the potion's automatic maker (an unlock
  // shows the design it unlocks).
  kd::Sprite potionRewardPicture;

  // The cached manager, else the first one found among the loaded scene objects (never made).
  static AdsManager* Instance();

  // Asked for at phase changes and scene exits; shows nothing.
  void ShowInterstitial();
  // Asks the ad bridge for a video whose reward is ShowVideoReward. A potion request
  // (watchingVideoForPotion set) hands `potionPay`, what its video pays, bound to the potion game.
  void IsVideoRewardAvailable(RewardAction potionPay = {});
  // The reward: the potion's pay, or the unlock of itemForUnlocking (stored at once).
  void ShowVideoReward(int id);
  bool isVideoAvaiable() const { return false; }

  // The two ad networks' own calls: this game makes none of them do anything.
  void RequestInterstitial() {}
  void ShowAdMob() {}
  void HandleOnAdLoaded() {}
  void HandleOnAdOpened() {}
  void HandleOnAdClosed() {}
  void HandleOnAdLeavingApplication() {}
  void RequestRewardedVideo() {}
  void HandleRewardBasedVideoLoadedAdMob() {}
  void HandleRewardBasedVideoOpenedAdMob() {}
  void HandleRewardBasedVideoStartedAdMob() {}
  void HandleRewardBasedVideoClosedAdMob() {}
  void HandleRewardBasedVideoLeftApplicationAdMob() {}
  void InitializeAds() {}
  void AdMobShowVideo() {}
  void VideoNetworkShowVideo() {}

  static void declareFields(kd::FieldList<AdsManager>& f);

  void onCreated() override;

  // Forgets the cached manager and the asking entry (a restart of the game, a new test world).
  static void ResetClassState();

 private:
  // What the pending potion video pays; dead once the potion game that asked is gone.
  RewardAction potionPay_;
};
