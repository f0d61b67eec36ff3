/*
 * Fills a table of SDL2_mixer function pointers from the library opened at run time, so callers
 * reach the mixer through the table and not through linked symbols. RuntimeLibrary does the
 * opening; this code supplies the file name and the symbol for each field.
 */
#include "platform/audio/mixer_library.h"

#include "platform/core/runtime_library.h"

#ifndef KIDDOC_MIXER_LIBRARY
#define KIDDOC_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace kd {

std::string MixerLibrary::fileName() {
  return RuntimeLibrary::fileName("KIDDOC_MIXER_LIBRARY", KIDDOC_MIXER_LIBRARY);
}

const MixerLibrary* MixerLibrary::open(std::string* error) {
  // A function added to MixerLibrary needs a line here too: without one its pointer stays null and
  // calling it crashes. The strings are the library's exported C names and must match them
  // exactly.
  return RuntimeLibrary::functions<MixerLibrary>(fileName(), error, [](void* object, MixerLibrary& mix, std::string& missing) {
    RuntimeLibrary::find(object, "Mix_OpenAudio", mix.openAudio, missing);
    RuntimeLibrary::find(object, "Mix_CloseAudio", mix.closeAudio, missing);
    RuntimeLibrary::find(object, "Mix_AllocateChannels", mix.allocateChannels, missing);
    RuntimeLibrary::find(object, "Mix_LoadWAV_RW", mix.loadWavRw, missing);
    RuntimeLibrary::find(object, "Mix_FreeChunk", mix.freeChunk, missing);
    RuntimeLibrary::find(object, "Mix_PlayChannelTimed", mix.playChannelTimed, missing);
    RuntimeLibrary::find(object, "Mix_HaltChannel", mix.haltChannel, missing);
    RuntimeLibrary::find(object, "Mix_Volume", mix.volume, missing);
    RuntimeLibrary::find(object, "Mix_Playing", mix.playing, missing);
    RuntimeLibrary::find(object, "Mix_QuerySpec", mix.querySpec, missing);
    RuntimeLibrary::find(object, "Mix_QuickLoad_RAW", mix.quickLoadRaw, missing);
    RuntimeLibrary::find(object, "Mix_RegisterEffect", mix.registerEffect, missing);
  });
}

}  // namespace kd
