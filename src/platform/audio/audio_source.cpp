/*
 * Connects an audio source component to the AudioSystem, which does the playing and answers the
 * questions about it. The component attaches itself when created, stops when disabled and detaches
 * when destroyed.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kd {

KD_REGISTER_COMPONENT(AudioSource, "AudioSource");

void AudioSource::declareFields(FieldList<AudioSource>& f) {
  f.setting("clip", &AudioSource::clip)
      .setting("volume", &AudioSource::volume)
      .setting("mute", &AudioSource::mute)
      .setting("loop", &AudioSource::loop)
      .setting("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::onCreated() { engine().service<AudioSystem>().attach(*this); }

void AudioSource::onEnabled() {
  if (playOnAwake) play();
}

void AudioSource::onDisabled() {
  // There may be no AudioSystem at this point; then there is nothing to stop.
  if (auto* audio = engine().serviceIfCreated<AudioSystem>()) audio->stop(*this);
}

void AudioSource::onDestroyed() {
  if (auto* audio = engine().serviceIfCreated<AudioSystem>()) audio->detach(*this);
}

void AudioSource::play() {
  // onDisabled stops the sound, so one started while disabled would miss that stop. The request is
  // dropped, not kept for later.
  if (!isActiveAndEnabled()) {
    Log::warning("AudioSource on " + gameObject().path() + ": can't play while disabled");
    return;
  }
  engine().service<AudioSystem>().play(*this);
}

void AudioSource::stop() {
  if (auto* audio = engine().serviceIfCreated<AudioSystem>()) audio->stop(*this);
}

bool AudioSource::isPlaying() const {
  auto* audio = engine().serviceIfCreated<AudioSystem>();
  // Without an AudioSystem the answer is false.
  return audio && audio->isPlaying(*this);
}

double AudioSource::playedSeconds() const {
  auto* audio = engine().serviceIfCreated<AudioSystem>();
  return audio ? audio->playedSeconds(*this) : 0.0;
}

double AudioSource::clipLength() const { return engine().service<AudioSystem>().clipLength(clip.name); }

}  // namespace kd
