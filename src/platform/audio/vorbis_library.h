#pragma once
// libvorbisfile opened at run time, like the mixer (MixerLibrary): the music is decoded with it
// as it plays (ClipStream). SDL2_mixer itself is linked with it, so once the mixer is open the
// library is loaded already and opening it costs nothing.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <string>

namespace kd {

struct VorbisLibrary {
  decltype(&ov_open_callbacks) openCallbacks = nullptr;
  decltype(&ov_clear) clear = nullptr;
  decltype(&ov_info) info = nullptr;
  decltype(&ov_read) read = nullptr;
  decltype(&ov_pcm_seek) pcmSeek = nullptr;

  // The library with every function found; null and `error` naming the file when it can't be
  // opened (tried again on the next call).
  static const VorbisLibrary* open(std::string* error);
  // KIDDOC_VORBISFILE_LIBRARY when set, else the build's libvorbisfile.
  static std::string fileName();
};

}  // namespace kd
