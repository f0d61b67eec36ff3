#pragma once
// What the AudioSystem asks of a sound output. The system itself keeps every voice's timing
// (started, seconds played, looping, ended) so both outputs behave the same; an output only makes
// the sound heard. Voice numbers are SDL_mixer channel numbers.
#include <filesystem>
#include <memory>
#include <string>

namespace kd {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool isDevice() const = 0;
  // Makes voices 0 .. count-1 usable.
  virtual void reserveVoices(int count) = 0;
  // Prepares a clip for playing; false when the output can't use it.
  virtual bool loadClip(const std::string& name, const std::filesystem::path& file) = 0;
  virtual void start(int voice, const std::string& clip, bool loop, float gain) = 0;
  virtual void stop(int voice) = 0;
  virtual void setGain(int voice, float gain) = 0;
  virtual bool voiceSounding(int voice) const = 0;
  // True when `clip` (loaded) is decoded as it plays rather than held decoded whole.
  virtual bool streams(const std::string& /*clip*/) const { return false; }
};

// No device: nothing is heard (headless runs and tests).
class NullAudioBackend final : public AudioBackend {
 public:
  bool isDevice() const override { return false; }
  void reserveVoices(int) override {}
  bool loadClip(const std::string&, const std::filesystem::path&) override { return true; }
  void start(int, const std::string&, bool, float) override {}
  void stop(int) override {}
  void setGain(int, float) override {}
  bool voiceSounding(int) const override { return false; }
};

// SDL2_mixer on the default device; nullptr and `error` set when the device does not open.
std::unique_ptr<AudioBackend> makeMixerBackend(std::string* error);

}  // namespace kd
