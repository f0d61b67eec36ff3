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
// Every video ends with a time scale of 1: the host's answer restores it, a request that could
// not reach the host is answered at once as failed, and one the host leaves unanswered for
// `videoAnswerTimeout` seconds of real time in the foreground is answered as failed too. A scene
// change or a return from the background with no video outstanding also starts a stopped clock.
//
// Each video pays what was armed when it started, once, and nothing else: the dialog's reward
// goes with the video its "Button_Yes" starts, "Button_No" (or the dialog closing any other way)
// disarms it, and a video asked for straight through ADShowReward (the chest's) pays nothing of
// its own. A reward belongs to the component that asked for it; an answer that comes after that
// component is gone pays nothing, and so does an answer while no video is outstanding.
#include <deque>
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
  // The reward the open reward dialog offers; it goes with the video "Button_Yes" starts.
  RewardAction onReward;
  // Inspector: the two full-screen loading panels.
  kd::Handle<kd::GameObject> Loading1, Loading2;
  // Run at every video answer, whatever it says.
  RewardCallbacks RewardVideoEndCallback;
  // Inspector: seconds of real time in the foreground a video may go unanswered before it is
  // taken as failed (the time in the background, where the host plays it, does not count).
  float videoAnswerTimeout = kDefaultVideoAnswerTimeout;
  static constexpr float kDefaultVideoAnswerTimeout = 60;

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

  // Ad requests, by store rule. ADShowReward asks for a video that pays nothing of its own.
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
  void onFrame() override;
  void onApplicationPause(bool paused) override;
  void onSceneLoaded(int buildIndex, const std::string& sceneName) override;

  // Videos asked for and not answered yet.
  int VideosOutstanding() const { return static_cast<int>(videos_.size()); }

  // A scene that tells of a failed video in its own words (the level's "VideoNotAvailable" over a
  // design popup) takes the bridge's notice away, so the child closes one notice, not two.
  void HideVideoFailed();
  static constexpr const char* kVideoFailedPath = "CustomCanvas/Panel/VideoFailedDialog";

 private:
  kd::GameObject* dialogAt(kd::Handle<kd::GameObject>& cache, const char* path, void (AdEmpty::*no)(),
                           void (AdEmpty::*yes)());
  void wireButton(kd::GameObject& dialog, const char* button, void (AdEmpty::*handler)());
  void setTimeScale(float scale);
  void showDialog(kd::GameObject* dialog, const char* path);
  void hideDialog(kd::GameObject* dialog);
  kd::Sequence LoadingSequence(kd::Handle<kd::GameObject> panel);
  // Asks for a video that pays `reward` when it is watched; `agreedTo` when the player chose it.
  void startVideo(const std::string& award, RewardAction reward, bool agreedTo = false);
  // The dialog's reward, taken out of it for the video about to start.
  RewardAction takeDialogReward();
  void answerOverdueVideos();
  // A clock left stopped with no video outstanding runs again; `when` says at what moment.
  void restartClockWithoutVideo(const char* when);

  kd::Handle<kd::GameObject> loopDialog, rewardDialog, canvas, videoFailedDialog;
  // A video asked for and not answered yet, in the order they were asked for: the host's
  // answers carry no name, so each answer belongs to the oldest one.
  struct OutstandingVideo {
    RewardAction reward;
    double waited = 0;  // real seconds in the foreground since it was asked for
    // The player agreed to it in a dialog (or asked for it with a tap): a "fail" is told to them.
    bool agreedTo = false;
  };
  std::deque<OutstandingVideo> videos_;
  bool inBackground_ = false;
  // The first frame after a return from the background spans the time away: it is not counted.
  bool skipNextFrameTime_ = false;
};
