#pragma once
// The host bridge of the Android build, over JNI. Built wherever jni.h is at hand (a phone build,
// or a desktop with a JDK, where a test runs it inside a Java VM); install it at start-up with
// engine.service<HostService>().setBridge(...).
//
// Every operation asks the provider for this thread's JNIEnv and for the current activity (a new
// local reference each time, never cached: the activity can be recreated), checks every JNI step,
// and deletes every local reference it made. A failure, a pending Java exception included, is
// cleared with ExceptionClear and ends the operation with no result (HostBridge swallows what
// escapes), so no exception is ever left pending for the next JNI call.
//
//  - doCall(method, argument): GetMethodID on the activity's class with "()V", or with
//    "(Ljava/lang/String;)V" and the argument as a Java string; then CallVoidMethod.
//  - doStaticString("platformName"): the static "Ljava/lang/String;" field of the activity's
//    class; a null value reads as nothing.
//  - doBoolField("EnableAD"): the "Z" field of the activity object.
//  - A method or field the activity doesn't have is logged once (a warning naming it and its
//    signature) and ends that operation each time it is asked for.
//
// Messages from the activity travel the other way on a Java thread (the activity's UI thread, or
// any other): the activity declares
//     static native void sendGameMessage(String objectName, String method, String text);
// which the bridge registers on the activity's class when it is made. The native method does
// nothing but append the message to the installed bridge's inbox under a mutex; on the game's
// thread doPump() (once a frame, in the input stage) takes the whole inbox and hands each message
// to HostMessages::deliver in the order it arrived. Messages sent while no bridge is installed
// are dropped.
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/host/host_bridge.h"
#include "platform/host/jni_activity_provider.h"

namespace kd {

class Engine;

class JniHostBridge final : public HostBridge {
 public:
  // The name and signature the activity declares its message method with.
  static constexpr const char* kMessageMethod = "sendGameMessage";
  static constexpr const char* kMessageSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

  JniHostBridge(Engine& engine, std::unique_ptr<JniActivityProvider> provider);
  ~JniHostBridge() override;
  JniHostBridge(const JniHostBridge&) = delete;
  JniHostBridge& operator=(const JniHostBridge&) = delete;

  // Any thread: queues a message for the game's thread.
  void post(std::string objectName, std::string method, std::string argument);
  // True when the activity's class took the native message method at construction.
  bool listening() const { return listening_; }

 protected:
  void doCall(std::string_view method, const std::optional<std::string>& argument) override;
  std::optional<std::string> doStaticString(std::string_view field) override;
  std::optional<bool> doBoolField(std::string_view field) override;
  void doPump() override;

 private:
  struct Message {
    std::string objectName;
    std::string method;
    std::string argument;
  };
  bool registerMessageMethod();
  // Logs a missing method or field the first time it is met.
  void reportMissing(const char* what, std::string_view name, const char* signature);
  // Clears the lookup's exception, reports the name and ends the operation.
  [[noreturn]] void missing(JNIEnv& env, const char* what, std::string_view name, const char* signature);

  Engine& engine_;
  std::unique_ptr<JniActivityProvider> provider_;
  bool listening_ = false;
  std::set<std::string> reported_;
  std::mutex mutex_;
  std::vector<Message> inbox_;
};

}  // namespace kd
