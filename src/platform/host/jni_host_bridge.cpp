#include "platform/host/jni_host_bridge.h"

#include "platform/core/engine.h"
#include "platform/host/host_messages.h"
#include "platform/log/log.h"

namespace kd {

namespace {

constexpr const char* kNoArgument = "()V";
constexpr const char* kTextArgument = "(Ljava/lang/String;)V";
constexpr const char* kTextField = "Ljava/lang/String;";
constexpr const char* kBoolField = "Z";

// Ends an operation; HostBridge turns it into "no result".
struct JniFailure {};

// The bridge Java threads post to. Held under its mutex while a message is posted, so a bridge
// being destroyed on the game's thread waits for a post in flight and is never reached after.
std::mutex& installedMutex() {
  static std::mutex m;
  return m;
}
JniHostBridge*& installedBridge() {
  static JniHostBridge* bridge = nullptr;
  return bridge;
}

// A local reference deleted at the end of the scope (DeleteLocalRef is safe with an exception
// pending, so unwinding from a failed step may run it).
class LocalRef {
 public:
  LocalRef(JNIEnv& env, jobject ref) : env_(env), ref_(ref) {}
  ~LocalRef() {
    if (ref_) env_.DeleteLocalRef(ref_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  jobject get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv& env_;
  jobject ref_;
};

// Clears a pending Java exception and ends the operation.
void check(JNIEnv& env) {
  if (env.ExceptionCheck()) {
    env.ExceptionClear();
    throw JniFailure();
  }
}

// Java text as game text; a null string is empty. False when Java could not give the characters.
bool readString(JNIEnv& env, jstring text, std::string& out) {
  out.clear();
  if (!text) return true;
  const char* chars = env.GetStringUTFChars(text, nullptr);
  if (!chars) return false;  // out of memory; the exception stays for Java to see
  out.assign(chars);
  env.ReleaseStringUTFChars(text, chars);
  return true;
}

// The activity's native message method, on whatever Java thread sends. No C++ exception may
// unwind into the Java frames below it: a message that can't be kept (out of memory) is lost.
void JNICALL sendGameMessage(JNIEnv* env, jclass, jstring objectName, jstring method, jstring text) {
  try {
    std::string o, m, t;
    if (!env || !readString(*env, objectName, o) || !readString(*env, method, m) || !readString(*env, text, t))
      return;
    std::lock_guard lock(installedMutex());
    if (JniHostBridge* bridge = installedBridge()) bridge->post(std::move(o), std::move(m), std::move(t));
  } catch (...) {
  }
}

}  // namespace

JniHostBridge::JniHostBridge(Engine& engine, std::unique_ptr<JniActivityProvider> provider)
    : engine_(engine), provider_(std::move(provider)) {
  {
    std::lock_guard lock(installedMutex());
    installedBridge() = this;
  }
  try {
    listening_ = registerMessageMethod();
  } catch (const JniFailure&) {
    listening_ = false;
  }
}

JniHostBridge::~JniHostBridge() {
  std::lock_guard lock(installedMutex());
  if (installedBridge() == this) installedBridge() = nullptr;
}

void JniHostBridge::reportMissing(const char* what, std::string_view name, const char* signature) {
  std::string key = std::string(what) + " " + std::string(name) + " " + signature;
  if (!reported_.insert(key).second) return;
  Log::warning("Host activity has no " + std::string(what) + " \"" + std::string(name) + "\" " + signature);
}

namespace {

JNIEnv& envOf(JniActivityProvider* provider) {
  JNIEnv* env = provider ? provider->env() : nullptr;
  if (!env) throw JniFailure();
  // Whatever left an exception pending, no JNI call below may run over it.
  if (env->ExceptionCheck()) env->ExceptionClear();
  return *env;
}

jobject activityOf(JniActivityProvider& provider, JNIEnv& env) {
  jobject activity = provider.activity(env);
  if (env.ExceptionCheck()) {
    if (activity) env.DeleteLocalRef(activity);
    check(env);
  }
  if (!activity) throw JniFailure();
  return activity;
}

// The JNIEnv, the activity and its class for one operation; the references go with it.
class ActivityAccess {
 public:
  explicit ActivityAccess(JniActivityProvider* provider)
      : env_(envOf(provider)),
        activity_(env_, activityOf(*provider, env_)),
        cls_(env_, env_.GetObjectClass(activity_.get())) {}
  JNIEnv& env() { return env_; }
  jobject activity() const { return activity_.get(); }
  jclass cls() const { return static_cast<jclass>(cls_.get()); }

 private:
  JNIEnv& env_;
  LocalRef activity_;
  LocalRef cls_;
};

}  // namespace

void JniHostBridge::missing(JNIEnv& env, const char* what, std::string_view name, const char* signature) {
  env.ExceptionClear();
  reportMissing(what, name, signature);
  throw JniFailure();
}

void JniHostBridge::doCall(std::string_view method, const std::optional<std::string>& argument) {
  ActivityAccess a(provider_.get());
  JNIEnv& env = a.env();
  const std::string name(method);
  const char* signature = argument ? kTextArgument : kNoArgument;
  jmethodID id = env.GetMethodID(a.cls(), name.c_str(), signature);
  if (!id) missing(env, "method", name, signature);
  if (!argument) {
    env.CallVoidMethod(a.activity(), id);
    check(env);
    return;
  }
  LocalRef text(env, env.NewStringUTF(argument->c_str()));
  check(env);
  if (!text) throw JniFailure();
  env.CallVoidMethod(a.activity(), id, text.get());
  check(env);
}

std::optional<std::string> JniHostBridge::doStaticString(std::string_view field) {
  ActivityAccess a(provider_.get());
  JNIEnv& env = a.env();
  const std::string name(field);
  jfieldID id = env.GetStaticFieldID(a.cls(), name.c_str(), kTextField);
  if (!id) missing(env, "static field", name, kTextField);
  LocalRef value(env, env.GetStaticObjectField(a.cls(), id));
  check(env);
  if (!value) return std::nullopt;
  std::string text;
  if (!readString(env, static_cast<jstring>(value.get()), text)) check(env);
  return text;
}

std::optional<bool> JniHostBridge::doBoolField(std::string_view field) {
  ActivityAccess a(provider_.get());
  JNIEnv& env = a.env();
  const std::string name(field);
  jfieldID id = env.GetFieldID(a.cls(), name.c_str(), kBoolField);
  if (!id) missing(env, "field", name, kBoolField);
  const jboolean value = env.GetBooleanField(a.activity(), id);
  check(env);
  return value == JNI_TRUE;
}

bool JniHostBridge::registerMessageMethod() {
  ActivityAccess a(provider_.get());
  JNIEnv& env = a.env();
  const JNINativeMethod method{const_cast<char*>(kMessageMethod), const_cast<char*>(kMessageSignature),
                               reinterpret_cast<void*>(&sendGameMessage)};
  if (env.RegisterNatives(a.cls(), &method, 1) != JNI_OK) {
    env.ExceptionClear();
    reportMissing("native method", kMessageMethod, kMessageSignature);
    return false;
  }
  return true;
}

void JniHostBridge::post(std::string objectName, std::string method, std::string argument) {
  std::lock_guard lock(mutex_);
  inbox_.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

void JniHostBridge::doPump() {
  std::vector<Message> arrived;
  {
    std::lock_guard lock(mutex_);
    arrived.swap(inbox_);
  }
  auto& messages = engine_.service<HostMessages>();
  for (const Message& m : arrived) {
    Log::info("Host message: " + m.objectName + "." + m.method + "(" + m.argument + ")");
    messages.deliver(m.objectName, m.method, m.argument);
  }
}

}  // namespace kd
