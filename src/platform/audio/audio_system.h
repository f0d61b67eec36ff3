#pragma once
// The engine service behind every AudioSource. It keeps each source's voice: whether it plays,
// how long it has played (unscaled frame time, advanced at FrameStage::Input), when a one-shot
// clip has played through and when a looping one wraps. The output is SDL2_mixer with one channel
// per source, or nothing (headless runs, tests, or when the device does not open). Every start
// is recorded, so tests and the script driver can ask which sounds played.
//
// In a window the device opens at the first frame after the first window frame is shown, so the
// mixer and the libraries it brings cost the start nothing; sounds started before that play from
// their start once it is open (the first frame is a few hundredths of a second).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"

namespace kd {

class Engine;
class AudioSource;
class AudioBackend;

struct SoundStart {
  std::string clip;    // "ButtonClick.ogg"
  std::string source;  // path of the source's object
  double time = 0;     // unscaled seconds since the engine started
  std::uint64_t frame = 0;
  bool muted = false;
};

class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // True when sounds go to the SDL2_mixer device.
  bool usingDevice() const;
  // True while the device is still to be opened (a window run before its first shown frame).
  bool devicePending() const { return devicePending_; }
  // True when the device plays `clip` as a stream (long clips: the music), decoded as it plays.
  bool streams(const std::string& clip) const;
  // Voices (mixer channels) made so far: one for every audio source.
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  // Sound starts, oldest first.
  const std::vector<SoundStart>& startedLog() const { return started_; }
  size_t startedMark() const { return started_.size(); }
  // File stems ("ButtonClick") of the clips started since `mark`.
  std::vector<std::string> startedSince(size_t mark) const;
  // The same, and moves `mark` to the end of the log.
  std::vector<std::string> takeStartedSince(size_t& mark) const;

  // Length of a clip (found by SoundFolders) in seconds; 0 when missing (logged once per clip).
  double clipLength(const std::string& clip);

  // Used by AudioSource.
  void attach(AudioSource& source);
  void detach(AudioSource& source);
  void play(AudioSource& source);
  void stop(AudioSource& source);
  bool isPlaying(const AudioSource& source) const;
  double playedSeconds(const AudioSource& source) const;

  // Advances the voices by this frame's unscaled time (called at FrameStage::Input).
  void update();

 private:
  struct Clip {
    bool ok = false;
    double length = 0;
    bool loadedInBackend = false;
  };
  struct Voice {
    Handle<AudioSource> source;
    bool inUse = false;
    bool playing = false;
    double played = 0;
    std::string clip;
    double length = 0;
  };
  Clip* clip(const std::string& name);
  Voice* voiceOf(const AudioSource& source);
  const Voice* voiceOf(const AudioSource& source) const;
  float gainOf(const AudioSource& source) const;
  bool firstFrameShown() const;
  // Opens the mixer and carries the voices already playing over to it.
  void openDevice();

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  std::map<std::string, Clip> clips_;
  std::vector<SoundStart> started_;
  bool devicePending_ = false;
};

}  // namespace kd
