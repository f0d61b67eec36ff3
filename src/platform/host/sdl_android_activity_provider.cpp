#include "platform/host/sdl_android_activity_provider.h"

#include <SDL_system.h>

namespace kd {

JNIEnv* SdlAndroidActivityProvider::env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }

// SDL hands out a new local reference each time, which is what the bridge deletes.
jobject SdlAndroidActivityProvider::activity(JNIEnv&) { return static_cast<jobject>(SDL_AndroidGetActivity()); }

}  // namespace kd
