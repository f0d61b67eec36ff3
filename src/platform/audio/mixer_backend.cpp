// The SDL2_mixer output: one mixer channel per audio source, chunks loaded once per file.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>

#include "platform/audio/audio_backend.h"
#include "platform/log/log.h"

namespace kd {

namespace {

class MixerBackend final : public AudioBackend {
 public:
  bool open(std::string* error) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
      }
      ownsSubsystem_ = true;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      if (error) *error = Mix_GetError();
      return false;
    }
    opened_ = true;
    channels_ = Mix_AllocateChannels(0);
    return true;
  }

  ~MixerBackend() override {
    if (opened_) {
      Mix_HaltChannel(-1);
      for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
      Mix_CloseAudio();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool isDevice() const override { return true; }

  void reserveVoices(int count) override {
    if (count > channels_) channels_ = Mix_AllocateChannels(count);
  }

  bool loadClip(const std::string& name, const std::filesystem::path& file) override {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second != nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) Log::error("Can't load audio clip \"" + name + "\" for the sound device: " + Mix_GetError());
    chunks_[name] = chunk;
    return chunk != nullptr;
  }

  void start(int voice, const std::string& clip, bool loop, float gain) override {
    auto it = chunks_.find(clip);
    if (it == chunks_.end() || !it->second || voice >= channels_) return;
    setGain(voice, gain);
    Mix_PlayChannel(voice, it->second, loop ? -1 : 0);
  }

  void stop(int voice) override {
    if (voice < channels_) Mix_HaltChannel(voice);
  }

  void setGain(int voice, float gain) override {
    if (voice < channels_) Mix_Volume(voice, static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
  }

  bool voiceSounding(int voice) const override { return voice < channels_ && Mix_Playing(voice) != 0; }

 private:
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
