#pragma once
// A sound player on an object. The AudioSystem service plays it through SDL2_mixer (one channel
// per source) or, headless and in tests, through a null backend that keeps time against the clip's
// length. volume, mute and loop are plain fields: the backend reads them every frame.
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"

namespace kd {

class AudioSource : public Component {
 public:
  AudioClipRef clip;  // file name of the clip (see SoundFolders), e.g. "ButtonClick.ogg"
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  static void declareFields(FieldList<AudioSource>& f);

  // Plays the clip from its start; a playing source restarts. A missing clip is logged once
  // (by file name) and nothing plays.
  void play();
  void stop();
  bool isPlaying() const;
  // Seconds played since the last start (wrapped per loop for looping sources); 0 when stopped.
  double playedSeconds() const;
  // Length of the clip in seconds (0 when the clip is missing or not set).
  double clipLength() const;
  // The mixer channel this source plays on; -1 until it is first used.
  int voice() const { return voice_; }

  void onCreated() override;
  void onEnabled() override;  // plays when playOnAwake
  void onDisabled() override;
  void onDestroyed() override;

 private:
  friend class AudioSystem;
  int voice_ = -1;  // the backend's voice for this source, -1 until first used
};

}  // namespace kd
