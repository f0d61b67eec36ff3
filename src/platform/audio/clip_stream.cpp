/*
 * Turns an Ogg Vorbis file into sound in the device's format, piece by piece, as the device asks
 * for it. Opening ties together the file source, the Vorbis decoder and an SDL converter; each
 * fill then drains the converter and decodes more only when it runs dry. Looping rewinds the
 * decoder but keeps the converter, so the passes join without a gap.
 */
#include "platform/audio/clip_stream.h"

#include <algorithm>
#include <cstring>

namespace kd {

namespace {

size_t readSource(void* into, size_t size, size_t count, void* source) {
  return SDL_RWread(static_cast<SDL_RWops*>(source), into, size, count);
}

// Vorbisfile wants 0 or -1, while SDL returns the new position, so any position that isn't
// negative becomes 0.
int seekSource(void* source, ogg_int64_t offset, int whence) {
  const int from = whence == SEEK_CUR ? RW_SEEK_CUR : whence == SEEK_END ? RW_SEEK_END : RW_SEEK_SET;
  return SDL_RWseek(static_cast<SDL_RWops*>(source), offset, from) < 0 ? -1 : 0;
}

long tellSource(void* source) { return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops*>(source))); }

constexpr int kPieceBytes = 4096;  // decoded at a time: a few milliseconds of sound

}  // namespace

std::unique_ptr<ClipStream> ClipStream::open(const std::filesystem::path& file, Format out, bool loop, std::string* error) {
  auto fail = [error](std::string why) -> std::unique_ptr<ClipStream> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  const VorbisLibrary* ov = VorbisLibrary::open(error);
  if (!ov) return nullptr;
  // From here on an early return destroys the half-built stream, and the destructor releases just
  // the parts that were set up.
  std::unique_ptr<ClipStream> stream(new ClipStream());
  stream->ov_ = ov;
  stream->loop_ = loop;
  // Unsigned 8-bit sound rests at 0x80, its middle value; the other formats rest at zero.
  stream->silence_ = out.format == AUDIO_U8 ? 0x80 : 0;
  stream->source_ = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!stream->source_) return fail("can't read " + file.filename().string() + ": " + SDL_GetError());
  // The callbacks leave the source to us (no close callback): it is closed with the stream.
  const ov_callbacks callbacks{readSource, seekSource, nullptr, tellSource};
  if (ov->openCallbacks(stream->source_, &stream->file_, nullptr, 0, callbacks) != 0)
    return fail(file.filename().string() + " is not an Ogg Vorbis file");
  // Set only after a successful open: vorbisfile cleans up after a failed one itself, so the
  // destructor must not clear it again.
  stream->fileOpen_ = true;
  const vorbis_info* info = ov->info(&stream->file_, -1);
  if (!info || info->channels <= 0 || info->rate <= 0) return fail(file.filename().string() + " has no sound in it");
  stream->convert_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate), out.format,
                                        static_cast<Uint8>(out.channels), out.rate);
  if (!stream->convert_) return fail(std::string("can't convert ") + file.filename().string() + ": " + SDL_GetError());
  return stream;
}

ClipStream::~ClipStream() {
  if (convert_) SDL_FreeAudioStream(convert_);
  if (fileOpen_) ov_->clear(&file_);
  if (source_) SDL_RWclose(source_);
}

// True means progress, not that sound is ready: after a rewind or a very small piece the converter
// may still be empty, so fill() asks again.
bool ClipStream::decodeMore() {
  if (ended_) return false;
  char piece[kPieceBytes];
  int section = 0;
  // Two-byte signed samples in the host's byte order, which is the AUDIO_S16SYS input the
  // converter was made for.
  const long got = ov_->read(&file_, piece, kPieceBytes, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
  if (got > 0) {
    decodedSinceStart_ = true;
    if (SDL_AudioStreamPut(convert_, piece, static_cast<int>(got)) == 0) return true;
  } else if (got == 0 && loop_ && decodedSinceStart_ && ov_->pcmSeek(&file_, 0) == 0) {
    // The new pass has to give sound before another rewind is allowed; otherwise an empty clip
    // would keep fill() looping forever on the audio thread.
    decodedSinceStart_ = false;
    return true;
  }
  // The end of a one-shot, a broken file or a loop that gives nothing: what is left plays out.
  ended_ = true;
  // The converter may hold back samples while it waits for more input; flushing makes them
  // available to fill().
  SDL_AudioStreamFlush(convert_);
  return false;
}

void ClipStream::fill(std::uint8_t* out, int bytes) {
  int filled = 0;
  while (filled < bytes) {
    if (SDL_AudioStreamAvailable(convert_) > 0) {
      const int got = SDL_AudioStreamGet(convert_, out + filled, bytes - filled);
      if (got <= 0) break;
      filled += got;
    } else if (!decodeMore() && SDL_AudioStreamAvailable(convert_) == 0) {
      break;
    }
  }
  // With 1000 bytes left of a one-shot and 4096 wanted, the other 3096 become silence, and the
  // stream is marked finished in the same call.
  if (filled < bytes) std::memset(out + filled, silence_, static_cast<size_t>(bytes - filled));
  if (ended_ && SDL_AudioStreamAvailable(convert_) == 0) finished_.store(true, std::memory_order_release);
}

}  // namespace kd
