#pragma once
// The game-side manager of video rewards: a locked popup entry asks it for a video, and when the
// video is reported watched it unlocks that entry for good and applies it. It is also where the
// game asks for an interstitial (which shows nothing). One copy lives in the boot objects and
// survives scene loads; a second copy removes itself.
#include <string>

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
  // Asks the ad bridge for a video whose reward is ShowVideoReward.
  void IsVideoRewardAvailable();
  // The reward: the potion's request, or the unlock of itemForUnlocking (stored at once).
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
};
