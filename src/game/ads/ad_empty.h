#pragma once
// The game's one front to the publisher's ad service in the host activity. It learns at creation
// which app store build it runs in and applies that store's rules to ad requests, shows the
// game's own confirmation dialogs before a rewarded video, stops the game clock while a video
// plays and pays the reward when the host reports the video watched.
//
// It lives on the process-wide object "AdEmpty" (the host addresses its messages to that name);
// a second copy destroys itself at creation. Under it, "CustomCanvas/Panel/LoopDialog" and
// "CustomCanvas/Panel/RewardDialog" each have the buttons "Button_No" and "Button_Yes"; the
// reward dialog's text is "Text_Dialog".
//
// Every video ends with a time scale of 1: the host's answer restores it, and a request that
// could not reach the host is answered at once as failed. A reward belongs to the component that
// asked for it; an answer that comes after that component is gone pays nothing, and so does an
// answer while no video is outstanding.
#include <string>
#include <string_view>

#include "game/ads/reward_action.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

class AdEmpty : public kd::Component {
 public:
  enum class platformName { VIVO = 0, MI = 1, OPPO = 2 };

  // Inspector; also set by the host's SetAdTagToTrue. True: videos are asked of the host; false:
  // every request is answered here at once and paid without a video.
  bool AdTag = false;
  static kd::Handle<AdEmpty> Instance;
  static platformName platform;
  // The pending reward: paid once, on the first "Reward" answer after it was armed.
  RewardAction onReward;
  // Inspector: the two full-screen loading panels.
  kd::Handle<kd::GameObject> Loading1, Loading2;
  // Run at every video answer, whatever it says.
  RewardCallbacks RewardVideoEndCallback;

  static constexpr const char* kObjectName = "AdEmpty";
  // The reward label every video request of the game sends.
  static constexpr const char* kRewardLabel = "Reward";

  static platformName CurrentPlatform() { return platform; }
  // "VIVO", "MI", "OPPO".
  static const char* PlatformText(platformName p);

  // The dialogs, found under the live bridge on first use (their buttons wired then); nullptr
  // when the bridge or the dialog is missing.
  kd::GameObject* LoopDialog();
  kd::GameObject* RewardDialog();
  kd::Text* DialogText();
  kd::GameObject* m_Canvas();

  // Ad requests, by store rule.
  void ADShowKaiPing();
  void ADShowBanner();
  void ADShowNative_IntervalTime();
  void ADShowNative_IntervalNumber();
  void ADShowQuit();
  void ADShowMoreExciting();
  void ADShowMobileType();
  void YinSiZhengCe();
  void ADShowNative(bool apply);
  void ADShowChaPing();
  void ADShowReward(const std::string& award);
  void CloseAD();
  void OpenAD();
  void SignoutOnlyAccount();
  void Btn_DisableShowBanner();
  void Btn_EnableShowBanner();
  void Btn_CloseNativeAd();
  void SetAdTagToTrue();

  // The same requests straight to the host, whatever the store.
  static void ADShowKaiPing_Static();
  static void ADShowBanner_Static();
  static void ADShowReward_Static(const std::string& award);
  static void ADShowNative_Static();
  static void ADShowNative_IntervalTime_Static();
  static void ADShowNative_IntervalNumber_Static();
  static void ADShowChaPing_Static();
  static void ADShowQuit_Static();
  static void ADShowMoreExciting_Static();
  static void ADShowMobileType_Static();
  static void YinSiZhengCe_Static();

  // A rewarded video. With an empty dialog text the video starts at once (clock stopped);
  // otherwise the reward dialog asks first and the video starts on "Button_Yes".
  void ShowRewardPanel(const std::string& dialog, RewardAction action);
  // Shows the dialog with `dialog` and starts a video at once; the reward has no effect.
  void ShowRewardPanel(const std::string& dialog);
  // The host's answer to a video: "Reward" when it was watched to the end.
  void ReceiveRewardFromAndroid(const std::string& rewardIndex);
  // The picture of what the next video unlocks, shown in the reward dialog ("Picture"); an empty
  // sprite hides it.
  void SetRewardPicture(const kd::Sprite& sprite);
  // The friendly line after a video asked through a dialog was not watched ("VideoFailedDialog"
  // with its "Button_Ok"); what it would have unlocked stays locked.
  void ShowVideoFailed();
  // A host message: shows the loop dialog (with a native ad) outside the first scene.
  void ShowLoopDialog();

  // Dialog buttons.
  void Btn_No();
  void Btn_Yes();
  void Btn_NoLoop();
  void Btn_YesLoop();

  // Shows `panel` for 4 s of real time (the clock may be stopped meanwhile).
  void Loading(kd::Handle<kd::GameObject> panel);
  static constexpr double kLoadingSeconds = 4.0;

  // Back to the values of a fresh process.
  static void ResetClassState();

  static void declareFields(kd::FieldList<AdEmpty>& f);
  void onCreated() override;
  void onStart() override;

  // Videos asked for and not answered yet.
  int VideosOutstanding() const { return videosOutstanding_; }

  static constexpr const char* kVideoFailedPath = "CustomCanvas/Panel/VideoFailedDialog";

 private:
  kd::GameObject* dialogAt(kd::Handle<kd::GameObject>& cache, const char* path, void (AdEmpty::*no)(),
                           void (AdEmpty::*yes)());
  void wireButton(kd::GameObject& dialog, const char* button, void (AdEmpty::*handler)());
  void setTimeScale(float scale);
  void showDialog(kd::GameObject* dialog, const char* path);
  void hideDialog(kd::GameObject* dialog);
  kd::Sequence LoadingSequence(kd::Handle<kd::GameObject> panel);

  kd::Handle<kd::GameObject> loopDialog, rewardDialog, canvas, videoFailedDialog;
  // An answer pays only while a video is outstanding; a stray one just restarts the clock.
  int videosOutstanding_ = 0;
  // A video the player agreed to in a dialog is playing: a "fail" answer is told to them.
  bool dialogVideoPlaying_ = false;
};
