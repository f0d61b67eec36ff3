#pragma once
// An Ogg Vorbis clip decoded as it plays, in the sound device's format: the menu and level music
// are a minute each, 11 MiB apiece decoded whole, and a few hundred KiB as a stream. Looping, it
// goes on from the clip's start without a gap; once a one-shot has played through it gives
// silence and counts as finished.
//
// Made on the main thread, filled on the audio thread: nothing but `finished` is shared.
#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/vorbis_library.h"

namespace kd {

class ClipStream {
 public:
  struct Format {
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 2;
    int rate = 44100;
  };
  // Null and `error` set when the file can't be read as Ogg Vorbis (or libvorbisfile is missing).
  static std::unique_ptr<ClipStream> open(const std::filesystem::path& file, Format out, bool loop, std::string* error);
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  // The next `bytes` of sound into `out`.
  void fill(std::uint8_t* out, int bytes);
  bool finished() const { return finished_.load(std::memory_order_acquire); }

 private:
  ClipStream() = default;
  // Decodes a piece more into the converter; false once there is nothing more to decode.
  bool decodeMore();

  const VorbisLibrary* ov_ = nullptr;
  OggVorbis_File file_{};
  bool fileOpen_ = false;
  SDL_RWops* source_ = nullptr;
  SDL_AudioStream* convert_ = nullptr;
  bool loop_ = false;
  bool ended_ = false;  // decoded to the end and not looping (or the file broke off)
  bool decodedSinceStart_ = false;  // a pass over the clip gave sound: a loop of nothing ends
  std::uint8_t silence_ = 0;
  std::atomic<bool> finished_{false};
};

}  // namespace kd
