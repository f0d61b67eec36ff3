// The SDL2_mixer output: one mixer channel per audio source, chunks loaded once per file.
#include <SDL.h>

#include <map>

#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer_library.h"
#include "platform/log/log.h"

namespace kd {

namespace {

// open must succeed before clips are loaded or voices reserved, since those calls go through mix_.
// The destructor also runs after a failed open, so opened_ and ownsSubsystem_ record which steps
// it has to undo.
class MixerBackend final : public AudioBackend {
 public:
  bool open(std::string* error) {
    mix_ = MixerLibrary::open(error);
    if (!mix_) return false;
    // Audio may already be running for someone else; only a subsystem started here is shut down by
    // the destructor.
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
    // SDL2_mixer opens with some channels of its own. Asking for 0 drops them, and reserveVoices
    // then adds one per voice.
    channels_ = mix_->allocateChannels(0);
    return true;
  }

  ~MixerBackend() override {
    if (opened_) {
      // Channel -1 means all of them. They must stop before their chunks are freed, and the chunks
      // go before the mixer closes.
      mix_->haltChannel(-1);
      for (auto& [name, chunk] : chunks_)
        if (chunk) mix_->freeChunk(chunk);
      mix_->closeAudio();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool isDevice() const override { return true; }

  void reserveVoices(int count) override {
    // Only grows, as a smaller count would cut off the upper channels.
    if (count > channels_) channels_ = mix_->allocateChannels(count);
  }

  bool loadClip(const std::string& name, const std::filesystem::path& file) override {
    auto it = chunks_.find(name);
    // A failed load is stored as null, so it is neither retried nor logged twice.
    if (it != chunks_.end()) return it->second != nullptr;
    SDL_RWops* stream = SDL_RWFromFile(file.string().c_str(), "rb");
    // The 1 makes the mixer close the stream, even when loading fails.
    Mix_Chunk* chunk = stream ? mix_->loadWavRw(stream, 1) : nullptr;
    if (!chunk) Log::error("Can't load audio clip \"" + name + "\" for the sound device: " + SDL_GetError());
    chunks_[name] = chunk;
    return chunk != nullptr;
  }

  void start(int voice, const std::string& clip, bool loop, float gain) override {
    auto it = chunks_.find(clip);
    if (it == chunks_.end() || !it->second || voice >= channels_) return;
    setGain(voice, gain);
    // The first -1 repeats without end, while 0 plays once; the last argument sets no time limit.
    mix_->playChannelTimed(voice, it->second, loop ? -1 : 0, -1);
  }

  void stop(int voice) override {
    if (voice < channels_) mix_->haltChannel(voice);
  }

  void setGain(int voice, float gain) override {
    // Rounds to the nearest mixer step: 0.7 of 128 is 89.6, which becomes 90.
    if (voice < channels_) mix_->volume(voice, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
  }

  bool voiceSounding(int voice) const override { return voice < channels_ && mix_->playing(voice) != 0; }

 private:
  const MixerLibrary* mix_ = nullptr;
  bool ownsSubsystem_ = false;
  bool opened_ = false;
  int channels_ = 0;
  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerBackend(std::string* error) {
  auto backend = std::make_unique<MixerBackend>();
  if (!backend->open(error)) return nullptr;
  return backend;
}

}  // namespace kd
