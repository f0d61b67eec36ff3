#include "platform/audio/mixer_library.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/core/runtime_library.h"

#ifndef KIDDOC_MIXER_LIBRARY
#define KIDDOC_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace kd {

std::string MixerLibrary::fileName() {
  const char* env = std::getenv("KIDDOC_MIXER_LIBRARY");
  return env != nullptr && *env != '\0' ? std::string(env) : std::string(KIDDOC_MIXER_LIBRARY);
}

const MixerLibrary* MixerLibrary::open(std::string* error) {
  static std::mutex guard;
  static std::map<std::string, MixerLibrary> found;  // by file name
  std::lock_guard lock(guard);
  const std::string file = fileName();
  if (auto it = found.find(file); it != found.end()) return &it->second;
  void* object = RuntimeLibrary::open(file, error);
  if (!object) return nullptr;
  MixerLibrary mix;
  std::string missing;
  RuntimeLibrary::find(object, "Mix_OpenAudio", mix.openAudio, missing);
  RuntimeLibrary::find(object, "Mix_CloseAudio", mix.closeAudio, missing);
  RuntimeLibrary::find(object, "Mix_AllocateChannels", mix.allocateChannels, missing);
  RuntimeLibrary::find(object, "Mix_LoadWAV_RW", mix.loadWavRw, missing);
  RuntimeLibrary::find(object, "Mix_FreeChunk", mix.freeChunk, missing);
  RuntimeLibrary::find(object, "Mix_PlayChannelTimed", mix.playChannelTimed, missing);
  RuntimeLibrary::find(object, "Mix_HaltChannel", mix.haltChannel, missing);
  RuntimeLibrary::find(object, "Mix_Volume", mix.volume, missing);
  RuntimeLibrary::find(object, "Mix_Playing", mix.playing, missing);
  if (!missing.empty()) {
    if (error) *error = file + " has no " + missing;
    return nullptr;
  }
  return &(found[file] = mix);
}

}  // namespace kd
