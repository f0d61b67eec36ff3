/*
 * Keeps a queue of the rewarded videos asked for and settles them oldest first. Dialog buttons and
 * game code reach startVideo, which queues an entry and then asks the host through
 * AdvertisingSystem. ReceiveRewardFromAndroid takes the front entry off, whether the answer came
 * from the host, from a request that failed, from the timeout in onFrame or, with AdTag false,
 * from startVideo itself. An offer waits in onReward while the reward dialog is open and moves
 * into the queue when the player agrees. Dialogs are looked up under Instance on first use and
 * kept in handles, with their buttons wired at that moment.
 */
#include "game/ads/ad_empty.h"

#include <utility>

#include "game/ads/advertising_system.h"
#include "game/words/parent_words.h"
#include "platform/clock/culture.h"
#include "platform/host/host_messages.h"
#include "platform/host/host_service.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

kd::Handle<AdEmpty> AdEmpty::Instance;
AdEmpty::platformName AdEmpty::platform = AdEmpty::platformName::VIVO;

namespace {

// Paths start at the bridge's own object, not at the scene root; messages put kObjectName in front
// to show the whole path.
constexpr const char* kLoopDialogPath = "CustomCanvas/Panel/LoopDialog";
constexpr const char* kRewardDialogPath = "CustomCanvas/Panel/RewardDialog";
constexpr const char* kCanvasName = "CustomCanvas";

// Log texts read the same whatever the player's culture.
std::string logNumber(double value) { return kd::Culture().formatNumber(value); }

}  // namespace

void AdEmpty::declareFields(kd::FieldList<AdEmpty>& f) {
  f.setting("AdTag", &AdEmpty::AdTag)
      .setting("Loading1", &AdEmpty::Loading1)
      .setting("Loading2", &AdEmpty::Loading2)
      .setting("videoAnswerTimeout", &AdEmpty::videoAnswerTimeout);
}

const char* AdEmpty::PlatformText(platformName p) {
  switch (p) {
    case platformName::VIVO: return "VIVO";
    case platformName::MI: return "MI";
    case platformName::OPPO: return "OPPO";
  }
  // Reached only by a value outside the enum, such as a cast integer; it reads as the default
  // store.
  return "VIVO";
}

// Resets only the static members. AdTag, the queue and the cached dialogs belong to an instance
// and are not touched.
void AdEmpty::ResetClassState() {
  Instance.reset();
  platform = platformName::VIVO;
}

// ---- lifecycle ----

void AdEmpty::onCreated() {
  kd::Log::info("awake()...");
  // A second copy leaves before it registers for messages or reads the store name, so the first
  // one stays the receiver and Instance is not replaced.
  if (Instance && Instance.get() != this) {
    kd::Log::info("销毁自身");
    gameObject().destroy();
    return;
  }
  kd::Log::info("赋值自身instance");
  Instance = this;
  gameObject().markPersistent();

  auto& messages = engine().service<kd::HostMessages>();
  messages.receive(*this, "ReceiveRewardFromAndroid", &AdEmpty::ReceiveRewardFromAndroid);
  messages.receive(*this, "SetAdTagToTrue", &AdEmpty::SetAdTagToTrue);
  messages.receive(*this, "ShowLoopDialog", &AdEmpty::ShowLoopDialog);

  // Only the three known store names change the store; no host leaves it as it was.
  if (auto name = engine().service<kd::HostService>().bridge().staticString("platformName")) {
    if (*name == "MI") platform = platformName::MI;
    else if (*name == "VIVO") platform = platformName::VIVO;
    else if (*name == "OPPO") platform = platformName::OPPO;
  }
}

void AdEmpty::onStart() {
  // A duplicate that still gets this call must not act on the process-wide log.
  if (Instance.get() != this) return;
  // The publisher's module keeps the log quiet for the whole process; the texts are still kept.
  kd::Log::setEnabled(false);
}

// ---- dialogs ----

void AdEmpty::wireButton(kd::GameObject& dialog, const char* button, void (AdEmpty::*handler)()) {
  // A missing object and an object without a Button component end in the same error, and the
  // dialog stays usable without that button.
  kd::GameObject* o = dialog.find(button);
  kd::Button* b = o ? o->get<kd::Button>() : nullptr;
  if (!b) {
    kd::Log::error("AdEmpty: " + dialog.path() + " has no button \"" + button + "\"");
    return;
  }
  // The listener holds a handle instead of `this`, so a click after the component is gone does
  // nothing.
  kd::Handle<AdEmpty> self(this);
  b->addListener([self, handler] {
    if (AdEmpty* bridge = self.get()) (bridge->*handler)();
  });
}

kd::GameObject* AdEmpty::dialogAt(kd::Handle<kd::GameObject>& cache, const char* path, void (AdEmpty::*no)(),
                                  void (AdEmpty::*yes)()) {
  // Listeners are added only on a lookup that fills the cache. Without this early return each call
  // would add them again, and one click on "Button_Yes" would start several videos.
  if (kd::GameObject* cached = cache.get()) return cached;
  AdEmpty* bridge = Instance.get();
  kd::GameObject* dialog = bridge ? bridge->gameObject().find(path) : nullptr;
  if (!dialog) return nullptr;
  // Stored before the wiring, so a dialog that lacks a button is still cached and its error is
  // logged once, not at every call.
  cache = dialog;
  wireButton(*dialog, "Button_No", no);
  wireButton(*dialog, "Button_Yes", yes);
  return dialog;
}

kd::GameObject* AdEmpty::LoopDialog() { return dialogAt(loopDialog, kLoopDialogPath, &AdEmpty::Btn_NoLoop, &AdEmpty::Btn_YesLoop); }

kd::GameObject* AdEmpty::RewardDialog() { return dialogAt(rewardDialog, kRewardDialogPath, &AdEmpty::Btn_No, &AdEmpty::Btn_Yes); }

kd::Text* AdEmpty::DialogText() {
  kd::GameObject* dialog = RewardDialog();
  kd::GameObject* text = dialog ? dialog->findInSubtree("Text_Dialog") : nullptr;
  return text ? text->get<kd::Text>() : nullptr;
}

// The bridge's own canvas comes first and is cached. The fallback searches by tag, using the same
// text as the name, and is not cached, so it runs again on each call until the child exists.
kd::GameObject* AdEmpty::m_Canvas() {
  if (kd::GameObject* cached = canvas.get()) return cached;
  if (AdEmpty* bridge = Instance.get())
    if (kd::GameObject* child = bridge->gameObject().childByName(kCanvasName)) {
      canvas = child;
      return child;
    }
  return engine().findWithTag(kCanvasName);
}

void AdEmpty::showDialog(kd::GameObject* dialog, const char* path) {
  // `path` serves only the message; the caller has already done the lookup.
  if (!dialog) {
    kd::Log::error(std::string("AdEmpty: no dialog \"") + kObjectName + "/" + path + "\"");
    return;
  }
  dialog->setActive(true);
}

void AdEmpty::hideDialog(kd::GameObject* dialog) {
  if (dialog) dialog->setActive(false);
}

void AdEmpty::setTimeScale(float scale) { engine().time().timeScale = scale; }

// ---- ad requests ----

void AdEmpty::ADShowKaiPing() { AdvertisingSystem::ADShowKaiPing(); }
void AdEmpty::ADShowBanner() { AdvertisingSystem::ADShowBanner(); }
void AdEmpty::ADShowNative_IntervalTime() { AdvertisingSystem::ADShowNative_IntervalTime(); }
void AdEmpty::ADShowNative_IntervalNumber() { AdvertisingSystem::ADShowNative_IntervalNumber(); }
void AdEmpty::ADShowQuit() { AdvertisingSystem::ADShowQuit(); }
void AdEmpty::ADShowMoreExciting() { AdvertisingSystem::ADShowMoreExciting(); }
void AdEmpty::ADShowMobileType() { AdvertisingSystem::ADShowMobileType(); }
void AdEmpty::YinSiZhengCe() { AdvertisingSystem::YinSiZhengCe(); }

// `apply` overrides the store rule: with false only MI shows the ad, with true every store does,
// which is what ShowLoopDialog passes.
void AdEmpty::ADShowNative(bool apply) {
  if (platform == platformName::MI || apply) {
    AdvertisingSystem::ADShowNative();
    return;
  }
  kd::Log::info("非小米平台，原生已禁用");
}

void AdEmpty::ADShowChaPing() {
  if (platform == platformName::OPPO) {
    // Goes straight to AdvertisingSystem because ADShowNative(false) of this class would drop the
    // request on OPPO.
    AdvertisingSystem::ADShowNative();
    kd::Log::info("OPPO平台插屏自动转化为原生");
    return;
  }
  AdvertisingSystem::ADShowChaPing();
}

// The empty reward leaves nothing to pay, and agreedTo stays false, so a failed video brings up no
// notice. The end callbacks still run.
void AdEmpty::ADShowReward(const std::string& award) { startVideo(award, {}); }

void AdEmpty::startVideo(const std::string& award, RewardAction reward, bool agreedTo) {
  // Queued before the request, because an answer can come inside this very call and would
  // otherwise find no entry to settle.
  videos_.push_back({std::move(reward), 0, agreedTo});
  if (!AdTag) {
    kd::Log::info("ADShowReward:" + award);
    // The award text itself serves as the answer, so this pays only when it equals kRewardLabel;
    // another text counts as a video not watched.
    ReceiveRewardFromAndroid(award);
    return;
  }
  if (AdvertisingSystem::ADShowReward(award)) return;
  // Nobody will answer a call that never arrived: answer it here as a video not watched.
  kd::Log::warning("ADShowReward did not reach the host; answered as \"fail\"");
  ReceiveRewardFromAndroid("fail");
}

void AdEmpty::CloseAD() {
  kd::Log::info("关闭广告");
  AdvertisingSystem::CloseAD();
}

void AdEmpty::OpenAD() {
  kd::Log::info("打开广告");
  AdvertisingSystem::OpenAD();
}

void AdEmpty::SignoutOnlyAccount() { AdvertisingSystem::Call("SignOutOnlyAccount"); }

void AdEmpty::Btn_DisableShowBanner() {
  kd::Log::info("DisableShowBanner");
  AdvertisingSystem::Call("DisableShowBanner");
}

void AdEmpty::Btn_EnableShowBanner() {
  kd::Log::info("EnableShowBanner");
  AdvertisingSystem::Call("EnableShowBanner");
}

void AdEmpty::Btn_CloseNativeAd() {
  kd::Log::info("CloseNativeAd");
  AdvertisingSystem::Call("DestroyNativeAd");
}

void AdEmpty::SetAdTagToTrue() { AdTag = true; }

void AdEmpty::ADShowKaiPing_Static() { AdvertisingSystem::ADShowKaiPing(); }
void AdEmpty::ADShowBanner_Static() { AdvertisingSystem::ADShowBanner(); }
// Adds no entry to the queue: if no other video is outstanding, its answer runs the end callbacks
// and restarts the clock but pays nothing.
void AdEmpty::ADShowReward_Static(const std::string& award) { AdvertisingSystem::ADShowReward(award); }
void AdEmpty::ADShowNative_Static() { AdvertisingSystem::ADShowNative(); }
void AdEmpty::ADShowNative_IntervalTime_Static() { AdvertisingSystem::ADShowNative_IntervalTime(); }
void AdEmpty::ADShowNative_IntervalNumber_Static() { AdvertisingSystem::ADShowNative_IntervalNumber(); }
void AdEmpty::ADShowChaPing_Static() { AdvertisingSystem::ADShowChaPing(); }
void AdEmpty::ADShowQuit_Static() { AdvertisingSystem::ADShowQuit(); }
void AdEmpty::ADShowMoreExciting_Static() { AdvertisingSystem::ADShowMoreExciting(); }
void AdEmpty::ADShowMobileType_Static() { AdvertisingSystem::ADShowMobileType(); }
void AdEmpty::YinSiZhengCe_Static() { AdvertisingSystem::YinSiZhengCe(); }

// ---- rewarded videos ----

void AdEmpty::ShowRewardPanel(const std::string& dialog, RewardAction action) {
  if (dialog.empty()) {
    // Stopped before startVideo, since an answer given inside that call sets the scale back to 1.
    // In the other order the clock would stay at 0 after the video was settled.
    setTimeScale(0);
    startVideo(kRewardLabel, std::move(action), true);
    return;
  }
  kd::GameObject* panel = RewardDialog();
  if (!panel) {
    showDialog(panel, kRewardDialogPath);  // says what is missing; nothing was stopped yet
    return;
  }
  if (kd::Text* text = DialogText()) text->text = ParentWords::Say(dialog);
  else kd::Log::error("AdEmpty: the reward dialog has no text \"Text_Dialog\"");
  panel->setActive(true);
  // Replaces any offer armed earlier. The dialog is active by now, which onFrame requires: it
  // drops an offer whose dialog is closed.
  onReward = std::move(action);
}

void AdEmpty::ShowRewardPanel(const std::string& dialog) {
  // Every phrase the dialog may carry pays the same: nothing beyond the video.
  onReward = {};
  if (kd::Text* text = DialogText()) text->text = ParentWords::Say(dialog);
  showDialog(RewardDialog(), kRewardDialogPath);
  startVideo(kRewardLabel, RewardAction::Unowned([] {}));
}

void AdEmpty::ReceiveRewardFromAndroid(const std::string& rewardIndex) {
  // Whatever a reward or a callback does (or throws), the clock runs again afterwards.
  struct ClockRestart {
    AdEmpty& bridge;
    ~ClockRestart() { bridge.setTimeScale(1); }
  } restart{*this};
  // Runs before the queue is looked at, so it also happens for an answer nobody waits for, and
  // VideosOutstanding() still counts the video being answered.
  RewardVideoEndCallback.Invoke();
  if (videos_.empty()) {
    kd::Log::warning("ReceiveRewardFromAndroid with no video asked for: nothing paid");
    return;
  }
  // Taken out before it runs, so a reward that asks for another video leaves that one in place.
  OutstandingVideo video = std::move(videos_.front());
  videos_.pop_front();
  // The comparison is exact: "Reward" pays, while "fail", "reward" or an empty text does not. The
  // entry is already gone either way, so a failed video cannot be paid later.
  if (rewardIndex != kRewardLabel) {
    if (video.agreedTo) ShowVideoFailed();
    return;
  }
  // An unset reward is skipped silently; Invoke returning false is the case of an owner that no
  // longer exists.
  if (video.reward.isSet() && !video.reward.Invoke()) kd::Log::info("Reward for a component that is gone: nothing paid");
}

RewardAction AdEmpty::takeDialogReward() {
  RewardAction reward = std::move(onReward);
  // Cleared explicitly, because a moved-from object need not be empty and a leftover would be paid
  // a second time.
  onReward = {};
  return reward;
}

// ---- videos the host leaves unanswered, clocks left stopped ----

void AdEmpty::onFrame() {
  // A reward is armed only while its dialog is open: closed by anything but "Button_Yes", it is
  // declined.
  if (onReward.isSet()) {
    // Reads the cached handle without a new lookup; ShowRewardPanel has filled it before it arms
    // an offer.
    kd::GameObject* dialog = rewardDialog.get();
    if (!dialog || !dialog->activeSelf()) onReward = {};
  }
  if (videos_.empty() || inBackground_) return;
  if (skipNextFrameTime_) {
    skipNextFrameTime_ = false;
    return;
  }
  const double frame = engine().time().unscaledDeltaTime;
  // All waits are advanced before any answer is given, because answering removes entries and
  // callbacks may add some, which must not happen while this loop walks the deque.
  for (OutstandingVideo& video : videos_) video.waited += frame;
  answerOverdueVideos();
}

void AdEmpty::answerOverdueVideos() {
  // The oldest video has always waited longest; each answer is the oldest one's.
  while (!videos_.empty() && videos_.front().waited >= videoAnswerTimeout) {
    kd::Log::warning("Rewarded video not answered by the host in " + logNumber(videoAnswerTimeout) +
                     " s; answered as \"fail\"");
    ReceiveRewardFromAndroid("fail");
  }
}

void AdEmpty::onApplicationPause(bool paused) {
  // Set on leaving as well as on return; while it is true onFrame adds no waiting time.
  inBackground_ = paused;
  if (paused) return;
  skipNextFrameTime_ = true;
  restartClockWithoutVideo("back from the background");
}

void AdEmpty::onSceneLoaded(int, const std::string& sceneName) {
  restartClockWithoutVideo(("scene \"" + sceneName + "\" loaded").c_str());
}

void AdEmpty::restartClockWithoutVideo(const char* when) {
  // Any scale other than 1 is reset, so a slow-motion 0.5 is lost at a scene change too. With a
  // video outstanding the clock is left alone, as its answer will restart it.
  if (Instance.get() != this || !videos_.empty() || engine().time().timeScale == 1) return;
  kd::Log::warning(std::string("Time scale was ") + logNumber(engine().time().timeScale) + " with no video playing (" +
                   when + "); set back to 1");
  setTimeScale(1);
}

void AdEmpty::SetRewardPicture(const kd::Sprite& sprite) {
  kd::GameObject* dialog = RewardDialog();
  kd::GameObject* picture = dialog ? dialog->findInSubtree("Picture") : nullptr;
  // Leaves before the "VideoIcon" step, so in a dialog without a picture the sign keeps its state.
  if (!picture) return;  // a dialog without a picture asks in words only
  if (auto* image = picture->get<kd::Image>()) image->sprite = sprite;
  picture->setActive(!sprite.empty());
  // The big video sign stands in for a picture; with one it moves to the picture's corner.
  if (kd::GameObject* sign = dialog->findInSubtree("VideoIcon")) sign->setActive(sprite.empty());
}

void AdEmpty::ShowVideoFailed() {
  kd::GameObject* dialog = videoFailedDialog.get();
  if (!dialog) {
    AdEmpty* bridge = Instance.get();
    dialog = bridge ? bridge->gameObject().find(kVideoFailedPath) : nullptr;
    if (!dialog) {
      kd::Log::warning(std::string("AdEmpty: no dialog \"") + kObjectName + "/" + kVideoFailedPath + "\" to say the video failed");
      return;
    }
    // Cached together with the one-time wiring below, so showing the notice again adds no second
    // listener.
    videoFailedDialog = dialog;
    kd::GameObject* ok = dialog->findInSubtree("Button_Ok");
    kd::Button* button = ok ? ok->get<kd::Button>() : nullptr;
    if (button) {
      kd::Handle<kd::GameObject> shown(dialog);
      button->addListener([shown] {
        if (kd::GameObject* d = shown.get()) d->setActive(false);
      });
    } else {
      kd::Log::error("AdEmpty: " + dialog->path() + " has no button \"Button_Ok\"");
    }
  }
  dialog->setActive(true);
}

void AdEmpty::HideVideoFailed() {
  // Uses only the cached handle: a notice that ShowVideoFailed never brought up needs no lookup.
  if (kd::GameObject* dialog = videoFailedDialog.get()) dialog->setActive(false);
}

void AdEmpty::ShowLoopDialog() {
  // Build index 0 is the first scene; there the host's message is dropped, native ad included.
  if (engine().scenes().activeSceneIndex() == 0) return;
  ADShowNative(true);
  showDialog(LoopDialog(), kLoopDialogPath);
}

void AdEmpty::Btn_No() {
  onReward = {};
  hideDialog(RewardDialog());
}

void AdEmpty::Btn_Yes() {
  setTimeScale(0);
  hideDialog(RewardDialog());
  // The offer leaves onReward before the video starts, so onFrame, finding the dialog closed, has
  // nothing left to disarm and the reward travels with the queue entry.
  startVideo(kRewardLabel, takeDialogReward(), true);
}

void AdEmpty::Btn_NoLoop() {
  hideDialog(LoopDialog());
  // Declining the video leads to the other ad, which the store rule turns into a native one on
  // OPPO.
  ADShowChaPing();
}

void AdEmpty::Btn_YesLoop() {
  setTimeScale(0);
  hideDialog(LoopDialog());
  // The loop dialog's video pays nothing, and takes the reward dialog's offer with it.
  onReward = {};
  // agreedTo is true, so a failed video still brings up the notice although nothing was at stake.
  startVideo(kRewardLabel, RewardAction::Unowned([] {}), true);
}

// ---- loading panels ----

void AdEmpty::Loading(kd::Handle<kd::GameObject> panel) { startSequence(LoadingSequence(std::move(panel))); }

// The handle is taken by value because the coroutine runs on after Loading has returned.
kd::Sequence AdEmpty::LoadingSequence(kd::Handle<kd::GameObject> panel) {
  if (!panel) co_return;
  panel->setActive(true);
  co_await kd::wait::realSeconds(kLoadingSeconds);
  // Checked again, since the panel may have been destroyed during the wait, for instance by a
  // scene change.
  if (panel) panel->setActive(false);
}

KD_REGISTER_COMPONENT(AdEmpty, "AdEmpty");
