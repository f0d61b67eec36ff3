// The JNI host bridge inside a real Java VM, against the test activity (TestActivity.java).
#include "platform/host/jni_host_bridge.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <map>
#include <thread>

#include "java_vm.h"
#include "platform/host/host_messages.h"
#include "platform/host/host_service.h"
#include "platform/log/log.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

// Hands the bridge the test's activity object (or none), as SDL's glue does on a phone.
class TestActivityProvider final : public JniActivityProvider {
 public:
  explicit TestActivityProvider(jobject activity) : activity_(activity) {}
  JNIEnv* env() override { return &JavaVm::instance().env(); }
  // The caller gets a local reference of its own, so releasing it leaves the test's global
  // reference usable. Null stands for a phone without an activity.
  jobject activity(JNIEnv& env) override { return activity_ ? env.NewLocalRef(activity_) : nullptr; }

 private:
  jobject activity_;  // a global reference owned by the test
};

// One delivered message, stamped by the receiver itself, so that a test can check the frame and
// the thread of the delivery as well as the text.
struct Heard {
  std::string text;
  uint64_t frame = 0;
  std::thread::id thread;
};

// World and activity object are new for each test, but the VM and the activity class with its
// static state outlive it. SetUp therefore puts the static state back to known values. TearDown
// adds two checks to every test: no Java exception is left pending, and the VM has printed no
// warning since SetUp.
class JniHostBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = &JavaVm::instance().env();
    // The VM's output grows over the whole process; this length lets TearDown look only at what
    // was printed during this test.
    vmOutputStart_ = JavaVm::instance().output().size();
    // The test's own references live in this frame; the bridge's must not pile up in it.
    ASSERT_EQ(env_->PushLocalFrame(32), JNI_OK);
    // Called from native code with no Java method on the stack, FindClass uses the system class
    // loader, which searches the class path given to the VM.
    activityClass_ = env_->FindClass("TestActivity");
    ASSERT_NE(activityClass_, nullptr) << "TestActivity.class not on " << KIDDOC_TEST_CLASSES_DIR;
    jmethodID make = env_->GetMethodID(activityClass_, "<init>", "()V");
    jobject local = env_->NewObject(activityClass_, make);
    // A local reference would end with its frame; the global one stays valid for the provider
    // until TearDown deletes it.
    activity_ = env_->NewGlobalRef(local);
    env_->DeleteLocalRef(local);
    // Reading the record also empties it, so this drops calls that an earlier test left behind.
    callStatic("takeCalls", "()Ljava/lang/String;");
    setText("throwFrom", "");
    setText("answerRewardsWith", "Reward");
    setText("setPlatformName", "MI");
  }

  void TearDown() override {
    EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
    // Cleared even when the check above failed, so that one test's exception does not spill over
    // into the JNI calls of the next.
    env_->ExceptionClear();
    // The bridge goes first, because its provider holds activity_ without owning it and the
    // reference is deleted on the next line.
    world_.engine().service<HostService>().setBridge(nullptr);
    env_->DeleteGlobalRef(activity_);
    env_->PopLocalFrame(nullptr);
    const std::string printed = JavaVm::instance().output().substr(vmOutputStart_);
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << "the Java VM's JNI checks complained:\n" << printed;
  }

  // The service takes ownership of the bridge. The returned reference is for use straight away and
  // must not be kept past the next setBridge().
  JniHostBridge& install(jobject activity) {
    auto bridge = std::make_unique<JniHostBridge>(world_.engine(), std::make_unique<TestActivityProvider>(activity));
    JniHostBridge& ref = *bridge;
    world_.engine().service<HostService>().setBridge(std::move(bridge));
    return ref;
  }
  JniHostBridge& install() { return install(activity_); }
  HostBridge& host() { return world_.engine().service<HostService>().bridge(); }

  // Calls a static method of the test activity; a Java exception fails the test.
  std::string callStatic(const char* name, const char* signature, ...) {
    jmethodID id = env_->GetStaticMethodID(activityClass_, name, signature);
    // A failed lookup returns null and leaves NoSuchMethodError pending. ExceptionDescribe prints
    // it and clears it, so the calls that follow start without one.
    if (!id) {
      env_->ExceptionDescribe();
      ADD_FAILURE() << "TestActivity has no " << name << signature;
      return {};
    }
    va_list args;
    // The arguments go to Java unchecked, so they must fit the signature in number and type: a
    // jstring for a String, a jint for an I.
    va_start(args, signature);
    jstring text = nullptr;
    // The end of the signature picks the kind of call. "()Ljava/lang/String;" returns text, while
    // "(Ljava/lang/String;)V" only takes one and is called as void. Other return types are not
    // handled.
    if (std::string_view(signature).ends_with(")Ljava/lang/String;"))
      text = static_cast<jstring>(env_->CallStaticObjectMethodV(activityClass_, id, args));
    else
      env_->CallStaticVoidMethodV(activityClass_, id, args);
    va_end(args);
    if (env_->ExceptionCheck()) {
      env_->ExceptionDescribe();
      ADD_FAILURE() << "TestActivity." << name << " threw";
      return {};
    }
    std::string result;
    if (text) {
      const char* chars = env_->GetStringUTFChars(text, nullptr);
      // Copies the characters, since the pointer is invalid once it is released.
      result = chars;
      env_->ReleaseStringUTFChars(text, chars);
      env_->DeleteLocalRef(text);
    }
    return result;
  }
  void setText(const char* method, const char* text) {
    // A null pointer becomes Java's null, which is a different case from the empty string.
    jstring s = text ? env_->NewStringUTF(text) : nullptr;
    callStatic(method, "(Ljava/lang/String;)V", s);
    if (s) env_->DeleteLocalRef(s);
  }
  std::string takeCalls() { return callStatic("takeCalls", "()Ljava/lang/String;"); }
  void awaitAnswers() { callStatic("awaitAnswers", "()V"); }

  // What the object named `name` hears for `method`, with the frame and the thread it ran on.
  std::vector<Heard>& listen(const std::string& name, const std::string& method) {
    GameObject* o = world_.object(name);
    // A std::map does not move its elements, so the reference held by the receiver and by the test
    // stays valid when another name is added.
    auto& heard = heard_[name + "." + method];
    world_->service<HostMessages>().registerReceiver(*o, method, [this, &heard](const std::string& text) {
      heard.push_back({text, world_->time().frameCount, std::this_thread::get_id()});
    });
    return heard;
  }

  size_t logCount(const std::string& part) const {
    size_t n = 0;
    // Counting starts at the world's mark, which leaves out older entries. Log::at() gives null
    // for an entry that has been trimmed.
    for (size_t i = world_.logMark(); i < Log::size(); ++i)
      if (const LogEntry* e = Log::at(i); e && e->text.find(part) != std::string::npos) ++n;
    return n;
  }

  TestWorld world_;
  JNIEnv* env_ = nullptr;
  jclass activityClass_ = nullptr;
  jobject activity_ = nullptr;
  size_t vmOutputStart_ = 0;
  std::map<std::string, std::vector<Heard>> heard_;
};

TEST_F(JniHostBridgeTest, EachHostOperationReachesItsJavaMethodWithItsArgument) {
  ASSERT_TRUE(install().listening());
  struct Case {
    const char* method;
    std::optional<std::string> argument;
    const char* recorded;
  };
  const Case cases[] = {
      {"ADShowKaiPing", {}, "ADShowKaiPing()"},
      {"ADShowBanner", {}, "ADShowBanner()"},
      {"ADShowReward", "Reward", "ADShowReward(Reward)"},
      {"ADShowReward", "宝箱激励", "ADShowReward(宝箱激励)"},
      {"ADShowNative", {}, "ADShowNative()"},
      {"ADShowNative_IntervalTime", {}, "ADShowNative_IntervalTime()"},
      {"ADShowNative_IntervalNumber", {}, "ADShowNative_IntervalNumber()"},
      {"ADShowChaPing", {}, "ADShowChaPing()"},
      {"ADShowQuit", {}, "ADShowQuit()"},
      {"MoreExciting", {}, "MoreExciting()"},
      {"ADShowMobileType", {}, "ADShowMobileType()"},
      {"YinSiZhengCe", {}, "YinSiZhengCe()"},
      {"CloseAD", {}, "CloseAD()"},
      {"OpenAD", {}, "OpenAD()"},
      {"SignOutOnlyAccount", {}, "SignOutOnlyAccount()"},
      {"DisableShowBanner", {}, "DisableShowBanner()"},
      {"EnableShowBanner", {}, "EnableShowBanner()"},
      {"DestroyNativeAd", {}, "DestroyNativeAd()"},
  };
  // Each one many times over: a local reference kept per call would pass the frame's capacity
  // and the VM's checks would say so.
  constexpr int kRepeats = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    std::string expected;
    for (int i = 0; i < kRepeats; ++i) {
      // Whether there is an argument picks the overload, and with it the Java signature that the
      // bridge looks for.
      EXPECT_TRUE(c.argument ? host().callVoid(c.method, *c.argument) : host().callVoid(c.method));
      // The separator goes before each entry except the first, as in the activity's record: 40
      // calls make 40 lines with no line break after the last.
      expected += (i ? "\n" : "") + std::string(c.recorded);
    }
    EXPECT_EQ(takeCalls(), expected);
  }
  // The reward requests above are answered from Java threads; waiting here keeps those answers
  // from running on into the rest of the test.
  awaitAnswers();

  struct Read {
    const char* platformName;
    std::optional<std::string> expected;
  };
  // A null field must read as no value, not as an empty string. The last case leaves the static
  // field null, and the next SetUp sets it again.
  const Read reads[] = {{"MI", "MI"}, {"OPPO", "OPPO"}, {"VIVO", "VIVO"}, {nullptr, std::nullopt}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.platformName ? r.platformName : "null");
    setText("setPlatformName", r.platformName);
    for (int i = 0; i < kRepeats; ++i) EXPECT_EQ(host().staticString("platformName"), r.expected);
  }

  jfieldID enableAd = env_->GetFieldID(activityClass_, "EnableAD", "Z");
  // EnableAD is an instance field, so it is set on the very object the bridge reads. Trying both
  // values rules out a fixed answer.
  for (bool value : {true, false}) {
    env_->SetBooleanField(activity_, enableAd, value ? JNI_TRUE : JNI_FALSE);
    for (int i = 0; i < kRepeats; ++i) EXPECT_EQ(host().boolField("EnableAD"), value);
  }
}

TEST_F(JniHostBridgeTest, RewardAnsweredFromAJavaThreadPaysOnceOnTheGameThreadTheFrameAfterItArrives) {
  install();
  auto& heard = listen("AdEmpty", "ReceiveRewardFromAndroid");
  struct Case {
    const char* answer;
  };
  for (const Case& c : {Case{"Reward"}, Case{"fail"}}) {
    SCOPED_TRACE(c.answer);
    heard.clear();
    // Both cases ask for "Reward"; this setting alone decides what the activity answers, so a
    // failure takes the same path as a payout.
    setText("answerRewardsWith", c.answer);
    world_.frame();
    ASSERT_TRUE(host().callVoid("ADShowReward", "Reward"));
    awaitAnswers();  // the answer is in the bridge's inbox now
    EXPECT_TRUE(heard.empty()) << "delivered on the Java thread, outside the game's frame";
    // Taken after the answer has arrived: if the count is 7 here, the delivery must carry frame 8.
    // Five frames are run so that a repeated delivery would show up as a second entry.
    const uint64_t arrivedAfter = world_->time().frameCount;
    world_.frames(5);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].text, c.answer);
    EXPECT_EQ(heard[0].frame, arrivedAfter + 1);
    EXPECT_EQ(heard[0].thread, std::this_thread::get_id());
  }
  EXPECT_TRUE(world_.logged("Host message: AdEmpty.ReceiveRewardFromAndroid(Reward)"));
}

TEST_F(JniHostBridgeTest, AJavaMethodThatThrowsLeavesNoPendingExceptionAndTheGameGoesOn) {
  install();
  auto& heard = listen("AdEmpty", "ReceiveRewardFromAndroid");
  struct Case {
    const char* method;
    std::optional<std::string> argument;
  };
  for (const Case& c : {Case{"ADShowBanner", {}}, Case{"ADShowReward", "Reward"}}) {
    SCOPED_TRACE(c.method);
    setText("throwFrom", c.method);
    // Repeated, because a throw must not leave anything behind that changes the next call.
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(c.argument ? host().callVoid(c.method, *c.argument) : host().callVoid(c.method));
      EXPECT_FALSE(env_->ExceptionCheck());
    }
    world_.frames(2);
    setText("throwFrom", "");
    // Empties the record, so that the comparison after the loop sees only its own call.
    takeCalls();
  }
  // Later calls, reads and answers all work.
  EXPECT_TRUE(host().callVoid("ADShowKaiPing"));
  EXPECT_EQ(takeCalls(), "ADShowKaiPing()");
  EXPECT_EQ(host().staticString("platformName"), "MI");
  // Only the answer to the next request may count towards the single delivery expected below.
  heard.clear();
  ASSERT_TRUE(host().callVoid("ADShowReward", "Reward"));
  awaitAnswers();
  world_.frame();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].text, "Reward");
}

TEST_F(JniHostBridgeTest, AMissingMethodOrFieldIsLoggedOnceAndEndsTheOperation) {
  install();
  struct Case {
    const char* what;
    std::function<bool(HostBridge&)> tryIt;  // true when the operation gave a result
    const char* logged;
  };
  // A method is looked up by name and signature together, and the signature follows from the call:
  // a text argument gives (Ljava/lang/String;)V, none gives ()V. A right name with the wrong
  // argument is thus a missing method. Names are case-sensitive, so "EnableAd" does not find
  // EnableAD.
  const Case cases[] = {
      {"unknown method", [](HostBridge& h) { return h.callVoid("ADShowSplash"); },
       "Host activity has no method \"ADShowSplash\" ()V"},
      {"method without a text argument", [](HostBridge& h) { return h.callVoid("ADShowBanner", "Top"); },
       "Host activity has no method \"ADShowBanner\" (Ljava/lang/String;)V"},
      {"method that takes one", [](HostBridge& h) { return h.callVoid("ADShowReward"); },
       "Host activity has no method \"ADShowReward\" ()V"},
      {"unknown static field", [](HostBridge& h) { return h.staticString("storeName").has_value(); },
       "Host activity has no static field \"storeName\" Ljava/lang/String;"},
      {"field read as the wrong kind", [](HostBridge& h) { return h.boolField("platformName").has_value(); },
       "Host activity has no field \"platformName\" Z"},
      {"unknown field", [](HostBridge& h) { return h.boolField("EnableAd").has_value(); },
       "Host activity has no field \"EnableAd\" Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(c.tryIt(host()));
      // A failed JNI lookup raises a Java error, which the bridge has to clear before it returns.
      EXPECT_FALSE(env_->ExceptionCheck());
    }
    // Five tries but one log entry, so an operation repeated during play does not flood the log.
    EXPECT_EQ(logCount(c.logged), 1u);
  }
  EXPECT_EQ(takeCalls(), "") << "no call reached the activity";
  // The failed lookup of ADShowBanner with a text must not block the form without one.
  EXPECT_TRUE(host().callVoid("ADShowBanner"));
}

TEST_F(JniHostBridgeTest, AThousandMessagesFromSeveralJavaThreadsAllArriveInOrderPerThread) {
  install();
  auto& heard = listen("Counter", "Count");
  constexpr int kThreads = 8;
  constexpr int kEach = 125;
  // The two strings are not released here; they belong to the local frame that TearDown pops.
  callStatic("flood", "(Ljava/lang/String;Ljava/lang/String;II)V", env_->NewStringUTF("Counter"),
             env_->NewStringUTF("Count"), jint{kThreads}, jint{kEach});
  EXPECT_TRUE(heard.empty());
  world_.frame();
  // All 8 * 125 = 1000 messages come out in a single frame, so delivery has no limit per frame
  // below that.
  ASSERT_EQ(heard.size(), size_t{kThreads * kEach});
  // The index expected next from each thread. Messages of different threads may mix freely; only
  // the order within one thread is checked.
  std::vector<int> next(kThreads, 0);
  for (const Heard& h : heard) {
    const auto colon = h.text.find(':');
    ASSERT_NE(colon, std::string::npos) << h.text;
    // A text has the form thread:index, so "3:17" is message 17 of thread 3.
    const int thread = std::stoi(h.text.substr(0, colon));
    const int index = std::stoi(h.text.substr(colon + 1));
    // Both bounds are asserted, not just expected, because the number indexes next below.
    ASSERT_GE(thread, 0);
    ASSERT_LT(thread, kThreads);
    EXPECT_EQ(index, next[thread]) << "thread " << thread << " out of order";
    // Set from the index received rather than counted up, so one lost message gives one failure
    // and not one for each message after it.
    next[thread] = index + 1;
    EXPECT_EQ(h.thread, std::this_thread::get_id());
  }
  // Each thread counts from 0 to 124, so 125 is the next index when nothing is missing at the end.
  EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
  world_.frames(3);
  EXPECT_EQ(heard.size(), size_t{kThreads * kEach}) << "each message once";
}

TEST_F(JniHostBridgeTest, MessageTextsArriveAsTheActivitySentThem) {
  install();
  auto& heard = listen("ChestManager", "SetEnableAD");
  struct Case {
    const char* sent;  // nullptr: Java's null
    const char* arrives;
  };
  // Java's null arrives as an empty text. NewStringUTF expects modified UTF-8, which equals plain
  // UTF-8 for the characters used here.
  const Case cases[] = {{"true", "true"}, {"", ""}, {nullptr, ""}, {"观看广告解锁角色", "观看广告解锁角色"}};
  for (const auto& c : cases) {
    jstring target = env_->NewStringUTF("ChestManager");
    jstring method = env_->NewStringUTF("SetEnableAD");
    jstring text = c.sent ? env_->NewStringUTF(c.sent) : nullptr;
    callStatic("sendGameMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", target, method, text);
    for (jstring ref : {target, method, text})
      if (ref) env_->DeleteLocalRef(ref);
  }
  world_.frame();
  // All the cases were sent before this one frame, so the texts are compared by position, in the
  // order of sending.
  ASSERT_EQ(heard.size(), std::size(cases));
  for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i].text, cases[i].arrives) << i;
}

TEST_F(JniHostBridgeTest, WithoutAUsableActivityEveryOperationEndsWithNoResult) {
  // No activity at all, and an object whose class declares none of the activity's methods nor the
  // native message method.
  jclass plainClass = env_->FindClass("TestActivity$NotAnActivity");
  ASSERT_NE(plainClass, nullptr);
  jobject plain = env_->NewGlobalRef(env_->NewObject(plainClass, env_->GetMethodID(plainClass, "<init>", "()V")));
  struct Case {
    const char* what;
    jobject activity;
    bool listening;
  };
  for (const Case& c : {Case{"no activity", nullptr, false}, Case{"not an activity", plain, false}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(install(c.activity).listening(), c.listening);
    // Binding a native method that the class does not declare raises NoSuchMethodError, so
    // install() must not leave that pending.
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_FALSE(host().callVoid("ADShowBanner"));
    EXPECT_FALSE(host().callVoid("ADShowReward", "Reward"));
    EXPECT_EQ(host().staticString("platformName"), std::nullopt);
    EXPECT_EQ(host().boolField("EnableAD"), std::nullopt);
    EXPECT_FALSE(env_->ExceptionCheck());
    world_.frame();
  }
  // Counted over both cases together: with no activity there is no class that could lack the
  // method.
  EXPECT_EQ(logCount("Host activity has no native method \"sendGameMessage\""), 1u);
  env_->DeleteGlobalRef(plain);
}

TEST_F(JniHostBridgeTest, MessagesSentWhileNoBridgeIsInstalledAreDropped) {
  install();
  auto& heard = listen("Counter", "Count");
  // Java can still call the native method, but the call finds no bridge to take the message.
  world_->service<HostService>().setBridge(nullptr);  // the native method stays registered
  callStatic("flood", "(Ljava/lang/String;Ljava/lang/String;II)V", env_->NewStringUTF("Counter"),
             env_->NewStringUTF("Count"), jint{4}, jint{25});
  // The new bridge must start with an empty inbox: none of the 4 * 25 = 100 messages may have been
  // kept for it.
  install();
  world_.frames(2);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace kd::test
