#pragma once
// The Java side of a phone build, as SDL's Android glue gives it: the JNIEnv SDL attached to the
// game's thread and SDL's activity. Built only for Android.
#include "platform/host/jni_activity_provider.h"

namespace kd {

class SdlAndroidActivityProvider final : public JniActivityProvider {
 public:
  JNIEnv* env() override;
  jobject activity(JNIEnv& env) override;
};

}  // namespace kd
