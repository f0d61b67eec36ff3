#pragma once
// SDL2_mixer opened at run time rather than linked: its decoders pull in a dozen libraries
// (fluidsynth, glib, jack, opus, vorbis, modplug, ...) the game never plays, and loading them
// before the first frame delays it. The library is opened once, the first time sound is wanted
// on a device, and kept until the process ends.
#include <SDL_mixer.h>

#include <string>

namespace kd {

struct MixerLibrary {
  decltype(&Mix_OpenAudio) openAudio = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_Volume) volume = nullptr;
  decltype(&Mix_Playing) playing = nullptr;
  decltype(&Mix_QuerySpec) querySpec = nullptr;
  decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
  decltype(&Mix_RegisterEffect) registerEffect = nullptr;

  // The library with every function found; null and `error` naming the file when it can't be
  // opened (tried again on the next call).
  static const MixerLibrary* open(std::string* error);
  // The file opened: KIDDOC_MIXER_LIBRARY when set (tests point it at a missing file), else the
  // build's SDL2_mixer.
  static std::string fileName();
};

}  // namespace kd
