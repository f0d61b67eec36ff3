#pragma once
// Where the JNI host bridge gets its Java side from: the JNIEnv of the calling thread and the
// activity that hosts the game. On a phone SDL's Android glue answers both
// (SdlAndroidActivityProvider); a desktop test that starts its own Java VM hands in its own.
#include <jni.h>

namespace kd {

class JniActivityProvider {
 public:
  virtual ~JniActivityProvider() = default;
  // The calling thread's JNIEnv, or nullptr when the thread has none (no Java VM, not attached).
  virtual JNIEnv* env() = 0;
  // A new local reference to the current activity, or nullptr when there is none. The bridge
  // asks anew for every operation (an activity can be recreated) and deletes the reference.
  virtual jobject activity(JNIEnv& env) = 0;
};

}  // namespace kd
