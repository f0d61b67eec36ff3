#pragma once
// The host bridge of the Android build: where a JNI implementation plugs in. The desktop build
// never includes this file; an Android build compiles a jni_host_bridge.cpp next to it and
// installs it at start-up with engine.service<HostService>().setBridge(...).
//
// How each operation is meant to talk to the activity (every step checked; any failure, a
// pending Java exception included, is cleared with ExceptionClear and ends the operation with no
// result, since HostBridge swallows what escapes):
//
//  - The current activity, fetched anew for every call, never cached: SDL's Android glue gives
//    the JNIEnv of this thread (SDL_AndroidGetJNIEnv) and the activity (SDL_AndroidGetActivity,
//    a local reference). A player class holding a static "currentActivity" field is reached the
//    same way: FindClass, GetStaticFieldID(cls, "currentActivity", "Landroid/app/Activity;"),
//    GetStaticObjectField.
//  - doCall(method, argument): GetObjectClass(activity), GetMethodID(cls, method, "()V") or
//    "(Ljava/lang/String;)V" with the argument as NewStringUTF, CallVoidMethod; then
//    DeleteLocalRef on the string, the class and the activity.
//  - doStaticString("platformName"): GetStaticFieldID(cls, "platformName", "Ljava/lang/String;"),
//    GetStaticObjectField, GetStringUTFChars / ReleaseStringUTFChars.
//  - doBoolField("EnableAD"): GetFieldID(cls, "EnableAD", "Z"), GetBooleanField on the activity.
//  - Messages from the activity name a scene object, a method on it and one text argument (see
//    HostMessages). They arrive on the Java thread through a native method, which only queues
//    them (under a mutex); doPump() hands the queue to HostMessages::deliver on the game's
//    thread once a frame.
#if defined(__ANDROID__)
#include <jni.h>

#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/host/host_bridge.h"

namespace kd {

class Engine;

class JniHostBridge final : public HostBridge {
 public:
  explicit JniHostBridge(Engine& engine);
  // Called from the activity's thread (through the native method) with a message for the game.
  void post(std::string objectName, std::string method, std::string argument);

 protected:
  void doCall(std::string_view method, const std::optional<std::string>& argument) override;
  std::optional<std::string> doStaticString(std::string_view field) override;
  std::optional<bool> doBoolField(std::string_view field) override;
  void doPump() override;

 private:
  Engine& engine_;
  std::mutex mutex_;
  std::vector<std::tuple<std::string, std::string, std::string>> inbox_;
};

}  // namespace kd
#endif
