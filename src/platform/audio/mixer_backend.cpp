// The SDL2_mixer output: one mixer channel per audio source. Short clips are loaded once per file
// as chunks, decoded whole; long ones (the music) are decoded as they play (ClipStream): their
// channel plays a looping chunk of silence whose sound an effect on the channel replaces with the
// stream's, so the channel's volume, halting and playing state work for them as for any chunk,
// and two pieces can sound at once while one fades out and the next begins.
#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_info.h"
#include "platform/audio/clip_stream.h"
#include "platform/audio/mixer_library.h"
#include "platform/audio/vorbis_library.h"
#include "platform/log/log.h"

namespace kd {

namespace {

// A clip longer than this plays as a stream: decoded whole, a second of it is 172 KiB.
constexpr double kStreamedSeconds = 5.0;

bool isOgg(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ogg";
}

// What the effect of a streaming channel holds; deleted when the channel stops.
struct StreamEffect {
  std::shared_ptr<ClipStream> stream;
};

void fillFromStream(int /*channel*/, void* sound, int bytes, void* effect) {
  static_cast<StreamEffect*>(effect)->stream->fill(static_cast<std::uint8_t*>(sound), bytes);
}

void streamDone(int /*channel*/, void* effect) { delete static_cast<StreamEffect*>(effect); }

class MixerBackend final : public AudioBackend {
 public:
  bool open(std::string* error) {
    mix_ = MixerLibrary::open(error);
    if (!mix_) return false;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
      }
      ownsSubsystem_ = true;
    }
    if (mix_->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    opened_ = true;
    channels_ = mix_->allocateChannels(0);
    streams_.resize(static_cast<size_t>(channels_));
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (mix_->querySpec(&rate, &format, &channels) != 0) format_ = {format, channels, rate};
    // Its sound is replaced by the stream's: only its length matters (a whole number of frames).
    silence_.assign(16384, format == AUDIO_U8 ? 0x80 : 0);
    silentLoop_ = mix_->quickLoadRaw(silence_.data(), static_cast<Uint32>(silence_.size()));
    return true;
  }

  ~MixerBackend() override {
    if (opened_) {
      mix_->haltChannel(-1);  // ends the streams' effects too
      for (auto& [name, chunk] : chunks_)
        if (chunk) mix_->freeChunk(chunk);
      if (silentLoop_) mix_->freeChunk(silentLoop_);
      mix_->closeAudio();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool isDevice() const override { return true; }

  void reserveVoices(int count) override {
    if (count > channels_) channels_ = mix_->allocateChannels(count);
    if (static_cast<int>(streams_.size()) < channels_) streams_.resize(static_cast<size_t>(channels_));
  }

  bool loadClip(const std::string& name, const std::filesystem::path& file) override {
    if (streamed_.contains(name)) return true;
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second != nullptr;
    // Without libvorbisfile (a mixer built with another Ogg decoder) a long clip is a chunk as well.
    if (silentLoop_ && isOgg(file) && VorbisLibrary::open(nullptr)) {
      auto info = readClipInfo(file);
      if (info && info->seconds() > kStreamedSeconds) {
        streamed_[name] = file;
        return true;
      }
    }
    SDL_RWops* stream = SDL_RWFromFile(file.string().c_str(), "rb");
    Mix_Chunk* chunk = stream ? mix_->loadWavRw(stream, 1) : nullptr;
    if (!chunk) Log::error("Can't load audio clip \"" + name + "\" for the sound device: " + SDL_GetError());
    chunks_[name] = chunk;
    return chunk != nullptr;
  }

  void start(int voice, const std::string& clip, bool loop, float gain) override {
    if (voice >= channels_) return;
    if (auto s = streamed_.find(clip); s != streamed_.end()) {
      startStream(voice, clip, s->second, loop, gain);
      return;
    }
    auto it = chunks_.find(clip);
    if (it == chunks_.end() || !it->second) return;
    setGain(voice, gain);
    streams_[static_cast<size_t>(voice)].reset();
    mix_->playChannelTimed(voice, it->second, loop ? -1 : 0, -1);
  }

  void stop(int voice) override {
    if (voice >= channels_) return;
    mix_->haltChannel(voice);
    streams_[static_cast<size_t>(voice)].reset();
  }

  void setGain(int voice, float gain) override {
    // Rounds to the nearest mixer step: 0.7 of 128 is 89.6, which becomes 90.
    if (voice < channels_) mix_->volume(voice, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
  }

  bool voiceSounding(int voice) const override {
    if (voice >= channels_ || mix_->playing(voice) == 0) return false;
    const auto& stream = streams_[static_cast<size_t>(voice)];
    return !stream || !stream->finished();
  }

  bool streams(const std::string& clip) const override { return streamed_.contains(clip); }

 private:
  void startStream(int voice, const std::string& clip, const std::filesystem::path& file, bool loop, float gain) {
    std::string error;
    std::shared_ptr<ClipStream> stream = ClipStream::open(file, format_, loop, &error);
    if (!stream) {
      if (reported_.insert(clip).second) Log::error("Can't play audio clip \"" + clip + "\" on the sound device: " + error);
      return;
    }
    setGain(voice, gain);
    // Starting the channel ends what it played before, and that sound's effect with it.
    if (mix_->playChannelTimed(voice, silentLoop_, -1, -1) < 0) return;
    auto* effect = new StreamEffect{stream};
    if (mix_->registerEffect(voice, fillFromStream, streamDone, effect) == 0) {
      delete effect;
      mix_->haltChannel(voice);
      if (reported_.insert(clip).second) Log::error("Can't play audio clip \"" + clip + "\" on the sound device: " + SDL_GetError());
      return;
    }
    streams_[static_cast<size_t>(voice)] = std::move(stream);
  }

  const MixerLibrary* mix_ = nullptr;
  bool ownsSubsystem_ = false;
  bool opened_ = false;
  int channels_ = 0;
  ClipStream::Format format_;
  std::vector<std::uint8_t> silence_;
  Mix_Chunk* silentLoop_ = nullptr;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, std::filesystem::path> streamed_;
  std::vector<std::shared_ptr<ClipStream>> streams_;  // by voice, while it plays a stream
  std::set<std::string> reported_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerBackend(std::string* error) {
  auto backend = std::make_unique<MixerBackend>();
  if (!backend->open(error)) return nullptr;
  return backend;
}

}  // namespace kd
