/*
 * Drives the real ad bridge against a simulated host and checks which calls reach the host, when a
 * reward is paid and when the game clock stops and runs again. A test calls start(), which builds
 * the bridge and the asker, then asks for a video and lets the host answer by itself, by hand or
 * not at all. The outcome is read from the asker's paid count, the time scale and the bridge's
 * count of outstanding videos. calls() empties the host's list as it reads it, so each check sees
 * only the calls made since the one before. Loops that need a fresh bridge call w.restart() and
 * then start() again.
 */
#include "game/ads/ad_empty.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ad_bridge_fixture.h"
#include "platform/clock/culture.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

KD_REGISTER_COMPONENT(ads_test::RewardAsker, "AdsTestRewardAsker");

namespace ads_test {
namespace {

using Mode = kd::SimulatedHostMode;
using Calls = std::vector<std::string>;

// Runs the same five operations under each store and compares the host calls with a table. In the
// third row ADShowChaPing is turned into a native ad while ADShowChaPing_Static still asks for
// ChaPing: the static form does not go through that store rule.
TEST_F(AdBridgeTest, StoreRulesDecideWhatReachesTheHost) {
  struct Op {
    const char* name;
    std::function<void(AdEmpty&)> run;
  };
  // The order here is the index into calls and log of each Store row. Both arrays hold five
  // entries and the loop runs over ops, so a new operation needs both enlarged and each row
  // extended.
  const Op ops[] = {
      {"ADShowNative(false)", [](AdEmpty& a) { a.ADShowNative(false); }},
      {"ADShowNative(true)", [](AdEmpty& a) { a.ADShowNative(true); }},
      {"ADShowChaPing", [](AdEmpty& a) { a.ADShowChaPing(); }},
      {"ADShowNative_Static", [](AdEmpty&) { AdEmpty::ADShowNative_Static(); }},
      {"ADShowChaPing_Static", [](AdEmpty&) { AdEmpty::ADShowChaPing_Static(); }},
  };
  struct Store {
    const char* hostName;
    Mode mode;
    AdEmpty::platformName platform;
    Calls calls[5];       // per operation above
    // An operation without a text of its own has "", not a null pointer: the loop reads the first
    // character to tell the two apart.
    const char* log[5];   // the store rule's own text, if any
  };
  const Calls native{"ADShowNative()"}, chaPing{"ADShowChaPing()"}, none{};
  const char* disabled = "非小米平台，原生已禁用";
  const char* oppo = "OPPO平台插屏自动转化为原生";
  const Store stores[] = {
      {"VIVO", Mode::Reward, AdEmpty::platformName::VIVO, {none, native, chaPing, native, chaPing}, {disabled, "", "", "", ""}},
      {"MI", Mode::Reward, AdEmpty::platformName::MI, {native, native, chaPing, native, chaPing}, {"", "", "", "", ""}},
      {"OPPO", Mode::Reward, AdEmpty::platformName::OPPO, {none, native, native, native, chaPing}, {disabled, "", oppo, "", ""}},
      {"HUAWEI", Mode::Reward, AdEmpty::platformName::VIVO, {none, native, chaPing, native, chaPing}, {disabled, "", "", "", ""}},
      // Without a host the store stays VIVO; the calls are still made (and go nowhere).
      {"MI", Mode::None, AdEmpty::platformName::VIVO, {none, native, chaPing, native, chaPing}, {disabled, "", "", "", ""}},
  };
  for (const auto& s : stores) {
    SCOPED_TRACE(std::string(s.hostName) + (s.mode == Mode::None ? " without a host" : ""));
    // The bridge reads the store when it is created, so another store needs a new world and a new
    // bridge.
    w.restart();
    start(s.mode, s.hostName);
    EXPECT_EQ(AdEmpty::CurrentPlatform(), s.platform);
    for (size_t i = 0; i < std::size(ops); ++i) {
      SCOPED_TRACE(ops[i].name);
      w.clearLog();
      ops[i].run(*bridge);
      EXPECT_EQ(calls(), s.calls[i]);
      if (*s.log[i]) {
        EXPECT_TRUE(loggedExactly(s.log[i]));
      }
      // Operation 2 is the one that may write the conversion text, so it is checked for the
      // "disabled" text instead; the others, of which operation 0 may write "disabled", are
      // checked for the conversion text.
      EXPECT_FALSE(loggedExactly(i == 2 ? disabled : oppo)) << "no other store's text";
    }
  }
}

// All cases share one bridge, so the log is cleared before each and calls() empties the host's
// list after it. No frame runs in the loop, which leaves the video asked for by
// ADShowReward_Static unanswered while the later cases run.
TEST_F(AdBridgeTest, EveryOtherOperationWritesItsTextAndCallsItsHostMethod) {
  start(Mode::Reward);
  struct Case {
    std::function<void()> run;
    const char* log;  // "" when the operation writes none
    const char* call;
  };
  const Case cases[] = {
      {[&] { bridge->ADShowKaiPing(); }, "ADShowKaiPing", "ADShowKaiPing()"},
      {[&] { bridge->ADShowBanner(); }, "ADShowBanner", "ADShowBanner()"},
      {[&] { bridge->ADShowNative_IntervalTime(); }, "ADShowNative_IntervalTime", "ADShowNative_IntervalTime()"},
      {[&] { bridge->ADShowNative_IntervalNumber(); }, "ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber()"},
      {[&] { bridge->ADShowQuit(); }, "", "ADShowQuit()"},
      {[&] { bridge->ADShowMoreExciting(); }, "ADShowMoreExciting", "MoreExciting()"},
      {[&] { bridge->ADShowMobileType(); }, "ADShowMobileType", "ADShowMobileType()"},
      {[&] { bridge->YinSiZhengCe(); }, "YinSiZhengCe", "YinSiZhengCe()"},
      {[&] { bridge->CloseAD(); }, "关闭广告", "CloseAD()"},
      {[&] { bridge->OpenAD(); }, "打开广告", "OpenAD()"},
      {[&] { bridge->SignoutOnlyAccount(); }, "", "SignOutOnlyAccount()"},
      {[&] { bridge->Btn_DisableShowBanner(); }, "DisableShowBanner", "DisableShowBanner()"},
      {[&] { bridge->Btn_EnableShowBanner(); }, "EnableShowBanner", "EnableShowBanner()"},
      {[&] { bridge->Btn_CloseNativeAd(); }, "CloseNativeAd", "DestroyNativeAd()"},
      {[] { AdEmpty::ADShowKaiPing_Static(); }, "ADShowKaiPing", "ADShowKaiPing()"},
      {[] { AdEmpty::ADShowBanner_Static(); }, "ADShowBanner", "ADShowBanner()"},
      {[] { AdEmpty::ADShowReward_Static("宝箱激励"); }, "ADShowReward:宝箱激励", "ADShowReward(宝箱激励)"},
      {[] { AdEmpty::ADShowNative_IntervalTime_Static(); }, "ADShowNative_IntervalTime", "ADShowNative_IntervalTime()"},
      {[] { AdEmpty::ADShowNative_IntervalNumber_Static(); }, "ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber()"},
      {[] { AdEmpty::ADShowQuit_Static(); }, "", "ADShowQuit()"},
      {[] { AdEmpty::ADShowMoreExciting_Static(); }, "ADShowMoreExciting", "MoreExciting()"},
      {[] { AdEmpty::ADShowMobileType_Static(); }, "ADShowMobileType", "ADShowMobileType()"},
      {[] { AdEmpty::YinSiZhengCe_Static(); }, "YinSiZhengCe", "YinSiZhengCe()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    w.clearLog();
    c.run();
    // The whole list is compared, so a second call to the host would fail the case as well as a
    // missing one.
    EXPECT_EQ(calls(), Calls{c.call});
    auto texts = logTexts();
    // front() on an empty list is undefined, so the test ends here if nothing was logged. Even an
    // operation with no text of its own leaves the line for its host call.
    ASSERT_FALSE(texts.empty());
    if (*c.log) {
      EXPECT_EQ(texts.front(), c.log) << "the text comes before the call";
    } else {
      // rfind with position 0 can match only at the start, so this asks whether the first text
      // begins with "Host call: ".
      EXPECT_EQ(texts.front().rfind("Host call: ", 0), 0u) << "no text of its own";
    }
  }
}

TEST_F(AdBridgeTest, WithoutAdTagARewardIsPaidAtOnceWithoutAVideo) {
  start(Mode::None);
  ASSERT_FALSE(bridge->AdTag);
  // The empty text skips the dialog, so the request is handled within this call and the reward can
  // be checked without running a frame.
  bridge->ShowRewardPanel("", asker->Reward());
  EXPECT_EQ(asker->paid, 1);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(loggedExactly("ADShowReward:Reward"));
  EXPECT_EQ(calls(), Calls{}) << "no video asked of the host";
  // An answer that arrives although no video was asked for finds the reward already used up.
  bridge->ReceiveRewardFromAndroid("Reward");
  EXPECT_EQ(asker->paid, 1) << "paid once";
}

// With a host present the reward waits for the host's answer, and the clock stands still
// meanwhile. Both outcomes must start the clock again and leave nothing armed; only the watched
// video pays.
TEST_F(AdBridgeTest, APresentHostTurnsAdTagOnAndItsAnswerRestartsTheClock) {
  struct Case {
    Mode mode;
    int paid;
  };
  for (const Case c : {Case{Mode::Reward, 1}, Case{Mode::Fail, 0}}) {
    SCOPED_TRACE(kd::simulatedHostModeName(c.mode));
    w.restart();
    start(c.mode);
    ASSERT_TRUE(bridge->AdTag);
    bridge->ShowRewardPanel("", asker->Reward());
    EXPECT_EQ(timeScale(), 0);
    EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
    // The simulated host answers by itself between 0.9 and 1.1 s after the call, and the two waits
    // close in on that moment from both sides.
    w.seconds(0.9);
    EXPECT_EQ(timeScale(), 0) << "the clock waits for the answer";
    EXPECT_EQ(asker->paid, 0);
    w.seconds(0.2);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(asker->paid, c.paid);
    EXPECT_FALSE(bridge->onReward.isSet()) << "a failed video's reward goes with it";
    EXPECT_EQ(bridge->VideosOutstanding(), 0);
  }
}

// Each video pays what was armed when it started, and nothing another video was asked for.
TEST_F(AdBridgeTest, AVideoPaysOnlyWhatWasAskedForWhenItStarted) {
  struct Case {
    const char* what;
    std::function<void()> before;  // what happens to the dialog's offer first
  };
  const Case cases[] = {
      {"declined with Button_No",
       [this] {
         bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());
         press("RewardDialog", "Button_No");
       }},
      {"the dialog closed by something else",
       [this] {
         bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());
         dialogObject("RewardDialog")->setActive(false);
         // The frame runs before the loop looks at onReward, so an offer closed this way has to be
         // disarmed by the end of that frame.
         w.frame();
       }},
      {"its own video failed",
       [this] {
         bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());
         press("RewardDialog", "Button_Yes");
         // A failed ASSERT inside this lambda leaves only the lambda; the loop would go on with
         // its own checks.
         ASSERT_TRUE(host().answer(false));
       }},
      {"offered again while the chest's video plays",
       [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.restart();
    start(Mode::Manual);
    // The case is recognised by the word "chest" in its description, so rewording that text would
    // silently switch the extra steps off.
    const bool offerDuringChest = std::string(c.what).find("chest") != std::string::npos;
    c.before();
    EXPECT_FALSE(bridge->onReward.isSet()) << "nothing left armed";
    bridge->ADShowReward("宝箱激励");  // the chest asks for its video
    // The offer is armed after the chest's video has started. The coming answer must use what was
    // armed at the start, which is nothing, and leave this offer for later.
    if (offerDuringChest) bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());
    ASSERT_TRUE(host().answer(true));
    EXPECT_EQ(asker->paid, 0) << "the chest's video pays nothing of another's";
    EXPECT_EQ(timeScale(), 1);
    if (offerDuringChest) {
      // Traced for this case: the chest's answer leaves paid at 0, agreeing starts a second video
      // with the offer's reward, and its answer brings paid to 1.
      press("RewardDialog", "Button_Yes");  // the offer still open is the next video's
      ASSERT_TRUE(host().answer(true));
      EXPECT_EQ(asker->paid, 1);
    }
    EXPECT_EQ(bridge->VideosOutstanding(), 0);
  }
}

// Two videos outstanding at once: each answer goes to the older one, each pays its own reward.
TEST_F(AdBridgeTest, AnswersGoToTheVideosInTheOrderTheyWereAskedFor) {
  start(Mode::Manual);
  auto* other = w.object("Other")->addComponent<RewardAsker>();
  bridge->ShowRewardPanel("", asker->Reward());
  bridge->ShowRewardPanel("再看一次", other->Reward());  // offered while the first one plays
  press("RewardDialog", "Button_Yes");
  EXPECT_EQ(bridge->VideosOutstanding(), 2);
  // The answers differ on purpose. If the newest video were answered first, the failure would go
  // to other and the payment to asker, the reverse of what is expected below.
  ASSERT_TRUE(host().answer(false));
  ASSERT_TRUE(host().answer(true));
  EXPECT_EQ(asker->paid, 0) << "the first video failed";
  EXPECT_EQ(other->paid, 1);
}

// A host that never answers: after the time-out (real time in the foreground; the background,
// where the host plays its video, does not count) the video is taken as failed and the clock
// runs again. An answer that comes after that pays nothing.
TEST_F(AdBridgeTest, AVideoTheHostNeverAnswersIsTakenAsFailedAfterTheTimeOut) {
  struct Case {
    const char* what;
    float timeout;  // 0: the default
    double away;    // seconds in the background meanwhile
  };
  for (const Case c : {Case{"the default", 0, 0}, Case{"a time-out of 5 s", 5, 0}, Case{"with 300 s away", 0, 300}}) {
    SCOPED_TRACE(c.what);
    w.restart();
    start(Mode::Manual);
    if (c.timeout > 0) bridge->videoAnswerTimeout = c.timeout;
    const double timeout = c.timeout > 0 ? c.timeout : AdEmpty::kDefaultVideoAnswerTimeout;
    // Also pins the default itself at 60 s, so changing the constant has to be a deliberate step
    // here too.
    EXPECT_EQ(timeout, c.timeout > 0 ? c.timeout : 60.0);
    int ends = 0;
    bridge->RewardVideoEndCallback.Add(*asker, [&] { ++ends; });
    bridge->ShowRewardPanel("", asker->Reward());
    w.seconds(timeout / 2, 0.1);
    // The time away falls in the middle of the wait. If either the 300 s in the background or the
    // long frame after it counted, the video would be given up before the "still waiting" check.
    if (c.away > 0) {
      w->notifyPause(true);
      w.seconds(c.away, 0.1);
      w->notifyPause(false);
      w.frame(c.away);  // the first frame back spans the time away
    }
    w.seconds(timeout / 2 - 0.5, 0.1);
    EXPECT_EQ(timeScale(), 0) << "still waiting";
    EXPECT_EQ(bridge->VideosOutstanding(), 1);
    w.seconds(1, 0.1);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_EQ(bridge->VideosOutstanding(), 0);
    EXPECT_EQ(ends, 1) << "ended as every video ends";
    EXPECT_EQ(asker->paid, 0);
    EXPECT_TRUE(loggedExactly("Rewarded video not answered by the host in " + kd::Culture().formatNumber(timeout) +
                              " s; answered as \"fail\""));
    // The host still holds the call it never answered, so it can answer now. The bridge has
    // already closed that video and must not pay for it.
    ASSERT_TRUE(host().answer(true));  // the host wakes up at last
    EXPECT_EQ(asker->paid, 0) << "a late answer pays nothing";
    EXPECT_EQ(timeScale(), 1);
  }
}

// A clock left stopped with no video outstanding runs again at a scene change or a return from
// the background; while a video is outstanding both leave it to the host's answer.
TEST_F(AdBridgeTest, AStoppedClockWithNoVideoRunsAgainAtASceneChangeOrAReturn) {
  struct Case {
    const char* what;
    std::function<void()> happen;
    const char* logged;
  };
  const Case cases[] = {
      {"a scene change",
       [this] {
         ASSERT_TRUE(w->scenes().loadNow((kd::test::testsDir() / "game/ads/fixtures/Start.json").string()));
       },
       "Time scale was 0 with no video playing (scene \"Start\" loaded); set back to 1"},
      {"a return from the background",
       [this] {
         w->notifyPause(true);
         w->notifyPause(false);
       },
       "Time scale was 0 with no video playing (back from the background); set back to 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.restart();
    start(Mode::Manual);
    bridge->ShowRewardPanel("", asker->Reward());
    // First with a video outstanding: neither event may start the clock or log that it did,
    // because the host's answer is still to come.
    c.happen();
    EXPECT_EQ(timeScale(), 0) << "a video is outstanding";
    EXPECT_FALSE(w.logged("with no video playing"));
    ASSERT_TRUE(host().answer(false));
    // The answer has just set the clock running, so it is stopped again by hand to get a stopped
    // clock with no video behind it.
    w->time().timeScale = 0;  // left stopped by anything else
    c.happen();
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(loggedExactly(c.logged));
  }
}

// The tag says ads may be asked for, yet no host is there to take the call. The failure is handled
// inside ShowRewardPanel, so the clock already runs again when it returns, with no frame in
// between.
TEST_F(AdBridgeTest, AVideoThatCannotReachTheHostIsAnsweredAsFailed) {
  start(Mode::None);
  bridge->SetAdTagToTrue();
  bridge->ShowRewardPanel("", asker->Reward());
  EXPECT_EQ(timeScale(), 1) << "the clock does not stay stopped";
  EXPECT_EQ(asker->paid, 0);
  EXPECT_EQ(bridge->VideosOutstanding(), 0);
  EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"}) << "the call was tried";
  EXPECT_TRUE(loggedExactly("ADShowReward did not reach the host; answered as \"fail\""));
  // Well past the second or so the simulated host takes to answer in other tests, so a delayed
  // payment would show.
  w.seconds(3);
  EXPECT_EQ(asker->paid, 0);
}

TEST_F(AdBridgeTest, ALateAnswerAfterTheAskerIsGonePaysNothing) {
  start(Mode::Manual);
  int ends = 0;
  bridge->RewardVideoEndCallback.Add(*asker, [&] { ++ends; });
  bridge->ShowRewardPanel("", asker->Reward());
  // The asker pointer dangles from here on, so the test reads only its own counter and the bridge.
  // Destroying the asker does not end the video: the clock stays stopped until the host answers.
  w->destroyImmediately(asker->gameObject());
  EXPECT_EQ(timeScale(), 0);
  ASSERT_TRUE(host().answer(true));
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(ends, 0) << "the gone asker's callback is not run";
  // The entry added for the asker is gone as well, so callbacks of destroyed owners do not pile up
  // on a bridge that outlives scenes.
  EXPECT_EQ(bridge->RewardVideoEndCallback.Count(), 0u);
  EXPECT_FALSE(bridge->onReward.isSet());
}

TEST_F(AdBridgeTest, AnAnswerWithNoVideoOutstandingOnlyRestartsTheClock) {
  start(Mode::Manual);
  int ends = 0;
  bridge->RewardVideoEndCallback.Add(*asker, [&] { ++ends; });
  bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());  // armed by the dialog...
  press("RewardDialog", "Button_No");                             // ...and declined
  w->time().timeScale = 0;
  // Delivered by object and method name as a host message, because the declined offer never made a
  // call that answer() could reply to.
  w->service<kd::HostMessages>().deliver("AdEmpty", "ReceiveRewardFromAndroid", "Reward");
  EXPECT_EQ(timeScale(), 1);
  // The end callback runs too, although no video was outstanding; only the reward is held back.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(asker->paid, 0);
  EXPECT_FALSE(bridge->onReward.isSet()) << "declined: disarmed";
}

TEST_F(AdBridgeTest, ARewardThatAsksForTheNextVideoKeepsThatOneArmed) {
  start(Mode::Manual);
  // The reward runs while its own video is being answered and arms the next one. The bridge has to
  // let go of the old reward before running it, or clearing up afterwards would wipe out the new
  // one.
  bridge->ShowRewardPanel("", RewardAction(*asker, [this] {
                            ++asker->paid;
                            bridge->ShowRewardPanel("", asker->Reward());  // "another one?"
                          }));
  ASSERT_TRUE(host().answer(true));
  EXPECT_EQ(asker->paid, 1);
  EXPECT_EQ(bridge->VideosOutstanding(), 1) << "the second video is still to be answered";
  // The nested request stops the clock, then the answer being handled finishes and sets it to 1,
  // so the clock runs while the second video is still outstanding.
  EXPECT_EQ(timeScale(), 1) << "the answer came last";
  ASSERT_TRUE(host().answer(true));
  EXPECT_EQ(asker->paid, 2);
}

TEST_F(AdBridgeTest, ARewardThatFailsStillStartsTheClockAgain) {
  start(Mode::Manual);
  // The exception comes out of the middle of the answer. If the clock were started only after a
  // reward that succeeded, the game would stay frozen.
  bridge->ShowRewardPanel("", RewardAction(*asker, [] { throw std::runtime_error("broken reward"); }));
  EXPECT_EQ(timeScale(), 0);
  ASSERT_TRUE(host().answer(true));  // delivered as a host message: its guard logs the error
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(w.logged("broken reward"));
}

TEST_F(AdBridgeTest, TheRewardDialogAsksFirstAndItsButtons) {
  start(Mode::Manual);
  kd::GameObject* dialog = dialogObject("RewardDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->activeSelf());

  bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());
  EXPECT_TRUE(dialog->activeSelf());
  // This text is replaced by a translation, while "再看一次" further down is expected unchanged.
  EXPECT_EQ(dialog->find("Text_Dialog")->get<kd::Text>()->text, "Watch a short video to get this?")
      << "drawn in the player's language";
  EXPECT_EQ(timeScale(), 1) << "nothing stops before the player agrees";
  EXPECT_EQ(calls(), Calls{});

  press("RewardDialog", "Button_No");
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_FALSE(bridge->onReward.isSet()) << "declined";
  EXPECT_EQ(calls(), Calls{});

  // Offered again after a refusal: the same dialog object must open once more with its new text
  // and reward.
  bridge->ShowRewardPanel("再看一次", asker->Reward());
  EXPECT_EQ(dialog->find("Text_Dialog")->get<kd::Text>()->text, "再看一次");
  press("RewardDialog", "Button_Yes");
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(timeScale(), 0);
  EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
  ASSERT_TRUE(host().answer(true));
  EXPECT_EQ(asker->paid, 1);
  EXPECT_EQ(timeScale(), 1);
}

// A child who agreed to a video and did not get it is told so, and nothing unlocks; a video
// nobody was asked about (the chest's) answers without a word.
TEST_F(AdBridgeTest, AFailedVideoTheChildAgreedToIsToldInAFriendlyLine) {
  start(Mode::Manual);
  kd::GameObject* failed = dialogObject("VideoFailedDialog");
  ASSERT_NE(failed, nullptr);
  struct Case {
    const char* how;
    std::function<void()> ask;
    bool watched;
    bool told;
  };
  const Case cases[] = {
      {"dialog, fail", [&] { bridge->ShowRewardPanel("观看视频解锁", asker->Reward()); press("RewardDialog", "Button_Yes"); }, false, true},
      {"dialog, reward", [&] { bridge->ShowRewardPanel("观看视频解锁", asker->Reward()); press("RewardDialog", "Button_Yes"); }, true, false},
      {"no dialog, fail", [&] { bridge->ShowRewardPanel("", asker->Reward()); }, false, true},
      {"chest, fail", [&] { bridge->ADShowReward("宝箱激励"); }, false, false},
      {"loop dialog, fail", [&] { bridge->Btn_YesLoop(); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The asker is shared by all cases, so payments are counted from here and not from zero.
    const int paidBefore = asker->paid;
    c.ask();
    ASSERT_TRUE(host().answer(c.watched));
    EXPECT_EQ(failed->activeSelf(), c.told);
    // A payment is expected only for a watched video whose description starts with "dialog"; "no
    // dialog" and "loop dialog" do not match at position 0. That leaves one paying case, the
    // second.
    EXPECT_EQ(asker->paid - paidBefore, c.watched && std::string(c.how).rfind("dialog", 0) == 0 ? 1 : 0);
    EXPECT_EQ(timeScale(), 1);
    if (c.told) {
      // Closing the line also resets it for the next case; left open, the chest's silent failure
      // would look as if it had been told.
      press("VideoFailedDialog", "Button_Ok");
      EXPECT_FALSE(failed->activeSelf()) << "OK closes the line";
    }
    // Disarms anything left over so that a case cannot pay a reward armed by the one before.
    bridge->onReward = {};
  }
}

TEST_F(AdBridgeTest, TheRewardDialogShowsThePictureOfWhatTheVideoBrings) {
  start(Mode::Manual);
  kd::GameObject* picture = dialogObject("RewardDialog/Picture");
  ASSERT_NE(picture, nullptr);
  bridge->SetRewardPicture(kd::Sprite{"cast_design_3.svg"});
  bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());
  EXPECT_TRUE(picture->activeSelf());
  EXPECT_EQ(picture->get<kd::Image>()->sprite.name, "cast_design_3.svg");
  EXPECT_FALSE(dialogObject("RewardDialog/VideoIcon")->activeSelf()) << "the picture takes the big video sign's place";
  press("RewardDialog", "Button_No");
  // An empty sprite swaps the two signs back. Both flags are checked in both states, because the
  // dialog object is reused and would keep a wrong one from the earlier offer.
  bridge->SetRewardPicture({});
  bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());
  EXPECT_FALSE(picture->activeSelf()) << "no picture: the dialog shows the video sign only";
  EXPECT_TRUE(dialogObject("RewardDialog/VideoIcon")->activeSelf());
}

TEST_F(AdBridgeTest, TheDialogOnlyFormShowsTheTextAndStartsTheVideoAtOnce) {
  start(Mode::Manual);
  // With one argument there is no reward to agree to: the host is called while the dialog is still
  // open, where the form with a reward waits for Button_Yes.
  bridge->ShowRewardPanel(std::string("观看广告增加金币"));
  EXPECT_TRUE(dialogObject("RewardDialog")->activeSelf());
  EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
  ASSERT_TRUE(host().answer(true));
  EXPECT_FALSE(bridge->onReward.isSet());
  EXPECT_EQ(timeScale(), 1);
}

TEST_F(AdBridgeTest, TheLoopDialogAndItsButtons) {
  start(Mode::Manual);
  kd::GameObject* loop = dialogObject("LoopDialog");
  ASSERT_NE(loop, nullptr);
  // In the first scene of the build the host's request is ignored.
  w->scenes().setBuildList({"Start", "Level"});
  // Start stands first in the build list set above, which is what makes the bridge ignore the
  // request here and accept it in Level.
  ASSERT_TRUE(w->scenes().loadNow((kd::test::testsDir() / "game/ads/fixtures/Start.json").string()));
  w->service<kd::HostMessages>().deliver("AdEmpty", "ShowLoopDialog");
  EXPECT_FALSE(loop->activeSelf());
  EXPECT_EQ(calls(), Calls{});
  ASSERT_TRUE(w->scenes().loadNow("Level"));
  ASSERT_EQ(AdEmpty::Instance.get(), bridge) << "the bridge survives the scene loads";
  // The old pointer must not be used after the load, so a new asker is made before the reward is
  // armed below.
  asker = w.object("Asker")->addComponent<RewardAsker>();  // the first one went with its scene

  w->service<kd::HostMessages>().deliver("AdEmpty", "ShowLoopDialog");
  EXPECT_TRUE(loop->activeSelf());
  // Opening the dialog asks for a native ad and declining it for a ChaPing ad, so both buttons and
  // the opening itself leave a trace at the host.
  EXPECT_EQ(calls(), Calls{"ADShowNative()"});
  press("LoopDialog", "Button_No");
  EXPECT_FALSE(loop->activeSelf());
  EXPECT_EQ(calls(), Calls{"ADShowChaPing()"});

  bridge->ShowLoopDialog();
  // Drops the native ad call made by the opening, so that the check after Button_Yes sees the
  // video alone.
  calls();
  // Armed by hand to show that the loop dialog does not pay a reward somebody else left behind.
  bridge->onReward = asker->Reward();
  press("LoopDialog", "Button_Yes");
  EXPECT_FALSE(loop->activeSelf());
  EXPECT_EQ(timeScale(), 0);
  EXPECT_EQ(calls(), Calls{"ADShowReward(Reward)"});
  ASSERT_TRUE(host().answer(true));
  EXPECT_EQ(asker->paid, 0) << "the loop dialog's video replaces the reward with one of no effect";
  EXPECT_EQ(timeScale(), 1);
}

TEST_F(AdBridgeTest, LoadingPanelsShowForFourSecondsOfRealTimeWhileTheClockIsStopped) {
  start(Mode::Manual);
  kd::GameObject* panel = bridge->Loading1.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  // With a time scale of 0, a timer on game time would not advance and the panel would stay up for
  // good.
  w->time().timeScale = 0;
  bridge->Loading(bridge->Loading1);
  EXPECT_TRUE(panel->activeSelf());
  // 3.9 s and then 4.1 s in all, one check on either side of the four seconds.
  w.seconds(3.9);
  EXPECT_TRUE(panel->activeSelf());
  auto* picture = panel->get<kd::Image>();
  // The picture is loaded while the panel shows, so it is checked after the wait and before the
  // panel closes.
  EXPECT_FALSE(picture->sprite.empty()) << "the packaged picture arrived meanwhile";
  EXPECT_EQ(picture->color, (kd::Color{1, 1, 1, 1}));
  w.seconds(0.2);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(bridge->Loading2->activeSelf());
}

TEST_F(AdBridgeTest, ASecondBridgeDestroysItselfAndTheLogGoesOffAtStart) {
  start(Mode::Reward);
  // The log being off stops no text from being kept, which is why the other tests can still search
  // it after start().
  EXPECT_FALSE(kd::Log::enabled());
  kd::Log::info("still kept");
  EXPECT_TRUE(w.logged("still kept")) << "texts are kept while the log is off";
  // The handle turns empty once its object is destroyed. The second bridge logs its text during
  // the load, but the handle is checked only after a frame, when the destruction has been carried
  // out.
  kd::Handle<kd::GameObject> second(w.load(R"({"name":"AdEmpty2","components":[{"type":"AdEmpty"}]})"));
  EXPECT_TRUE(loggedExactly("销毁自身"));
  w.frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(AdEmpty::Instance.get(), bridge);
  BootObjectsGuard::EnsureBootObjects(w.engine());
  EXPECT_EQ(AdEmpty::Instance.get(), bridge) << "the guard builds no second bridge";
}

// Uses a plain world instead of the fixture, whose start() would build the bridge with its
// dialogs. AdTag is set in the data, so the bridge does ask for videos although no host is
// installed.
TEST(AdEmptyContent, ABridgeWithoutDialogsSaysSoAndStopsNothing) {
  TestWorld w;
  w.load(R"({"name":"AdEmpty","components":[{"type":"AdEmpty","AdTag":true}]})");
  AdEmpty* bridge = AdEmpty::Instance.get();
  ASSERT_NE(bridge, nullptr);
  auto* asker = w.object("Asker")->addComponent<RewardAsker>();
  w.clearLog();
  bridge->ShowRewardPanel("观看视频获取奖励", asker->Reward());
  EXPECT_TRUE(w.logged("AdEmpty: no dialog \"AdEmpty/CustomCanvas/Panel/RewardDialog\""));
  // An offer that cannot be shown cannot be accepted either, so its reward must not stay armed for
  // a later video.
  EXPECT_FALSE(bridge->onReward.isSet());
  EXPECT_EQ(w->time().timeScale, 1);
  // Pressed directly, as no dialog is there to hold the button. The request finds no host and
  // fails within the call, so the clock is running when it returns.
  bridge->Btn_Yes();  // a button of a missing dialog still ends with the clock running
  EXPECT_EQ(w->time().timeScale, 1) << "no host: answered as failed";
  bridge->ShowLoopDialog();
  EXPECT_TRUE(w.logged("AdEmpty: no dialog \"AdEmpty/CustomCanvas/Panel/LoopDialog\""));
}

}  // namespace
}  // namespace ads_test
