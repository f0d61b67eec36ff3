/*
 * Keeps the timing of every voice itself and uses the backend only to make it heard, so whether a
 * source is playing doesn't depend on a device. A source gets a slot in attach, play starts it,
 * and update, run in each frame's Input stage, adds unscaled time and loops or ends it. The slot
 * number is also the backend's voice number and is stored in the source, so a slot in use must not
 * move. Work begins on the null backend; once a frame has been presented, the device takes over.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_info.h"
#include "platform/audio/sound_folders.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kd {

namespace {
// Frame lengths are floats: a clip counts as played through within a microsecond of its end.
constexpr double kEndTolerance = 1e-6;
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {
  // A headless engine never has a device pending and so stays on the null backend.
  devicePending_ = !engine_.config().headless;
  // The stage captures this, so the system must stay at its address while the engine runs its
  // stages.
  engine_.addStage(FrameStage::Input, [this] { update(); });
}

bool AudioSystem::firstFrameShown() const { return engine_.framesPresented() > 0; }

void AudioSystem::openDevice() {
  // Cleared before the attempt, so a device that fails to open is not tried again every frame.
  devicePending_ = false;
  std::string error;
  std::unique_ptr<AudioBackend> device = makeMixerBackend(&error);
  if (!device) {
    Log::warning("Can't open the sound device (" + error + "); sounds are silent");
    return;
  }
  backend_ = std::move(device);
  backend_->reserveVoices(static_cast<int>(voices_.size()));
  // What the null backend accepted means nothing to the device, so each clip has to be loaded
  // again before it starts.
  for (auto& [name, c] : clips_) c.loadedInBackend = false;
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    AudioSource* s = v.source.get();
    if (!v.inUse || !v.playing || !s) continue;
    Clip* c = clip(v.clip);
    if (!c->loadedInBackend) c->loadedInBackend = backend_->loadClip(v.clip, SoundFolders::fileFor(v.clip));
    if (c->loadedInBackend) backend_->start(static_cast<int>(i), v.clip, s->loop, gainOf(*s));
  }
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::usingDevice() const { return backend_->isDevice(); }

bool AudioSystem::streams(const std::string& clip) const { return backend_->streams(clip); }

// The mark is a count of starts already seen. Names come back without folder or extension:
// "ButtonClick.ogg" gives "ButtonClick".
std::vector<std::string> AudioSystem::startedSince(size_t mark) const {
  std::vector<std::string> out;
  for (size_t i = mark; i < started_.size(); ++i) out.push_back(std::filesystem::path(started_[i].clip).stem().string());
  return out;
}

// Moves the caller's mark to the end but leaves the log whole, so several readers can each keep
// their own mark.
std::vector<std::string> AudioSystem::takeStartedSince(size_t& mark) const {
  auto out = startedSince(mark);
  mark = started_.size();
  return out;
}

// Never returns null. A failed read is remembered too, with ok left false, so each name is read
// and its error logged once.
AudioSystem::Clip* AudioSystem::clip(const std::string& name) {
  auto [it, fresh] = clips_.try_emplace(name);
  Clip& c = it->second;
  if (fresh) {
    std::string error;
    auto info = readClipInfo(SoundFolders::fileFor(name), &error);
    if (info) {
      c.ok = true;
      c.length = info->seconds();
    } else {
      Log::error("Can't load audio clip \"" + name + "\": " + error);
    }
  }
  return &c;
}

double AudioSystem::clipLength(const std::string& name) {
  if (name.empty()) return 0;
  Clip* c = clip(name);
  return c->ok ? c->length : 0;
}

// The stored number counts only if its slot is in use and points back to this source; otherwise
// the result is null.
AudioSystem::Voice* AudioSystem::voiceOf(const AudioSource& source) {
  int v = source.voice_;
  if (v < 0 || v >= static_cast<int>(voices_.size()) || !voices_[v].inUse || voices_[v].source.get() != &source) return nullptr;
  return &voices_[v];
}

const AudioSystem::Voice* AudioSystem::voiceOf(const AudioSource& source) const {
  return const_cast<AudioSystem*>(this)->voiceOf(source);
}

// Muting only silences: the voice keeps its timing. A volume of 1.5 plays as 1.
float AudioSystem::gainOf(const AudioSource& source) const { return source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f); }

void AudioSystem::attach(AudioSource& source) {
  if (voiceOf(source)) return;
  // Takes the lowest free slot, so with 0 and 2 in use the next is 1; the list grows only when all
  // are taken.
  size_t slot = 0;
  while (slot < voices_.size() && voices_[slot].inUse) ++slot;
  if (slot == voices_.size()) {
    voices_.emplace_back();
    backend_->reserveVoices(static_cast<int>(voices_.size()));
  }
  voices_[slot] = Voice{};
  voices_[slot].source = &source;
  voices_[slot].inUse = true;
  source.voice_ = static_cast<int>(slot);
}

void AudioSystem::detach(AudioSource& source) {
  Voice* v = voiceOf(source);
  if (!v) return;
  if (v->playing) backend_->stop(source.voice_);
  *v = Voice{};
  source.voice_ = -1;
}

void AudioSystem::play(AudioSource& source) {
  attach(source);
  Voice* v = voiceOf(source);
  int index = source.voice_;
  // The old sound stops before the clip is checked, so a source whose clip is now empty or broken
  // falls silent.
  if (v->playing) {
    backend_->stop(index);
    v->playing = false;
  }
  const std::string& name = source.clip.name;
  if (name.empty()) return;
  Clip* c = clip(name);
  if (!c->ok) return;
  if (!c->loadedInBackend) c->loadedInBackend = backend_->loadClip(name, SoundFolders::fileFor(name));
  v->playing = true;
  v->played = 0;
  v->clip = name;
  v->length = c->length;
  // If the backend can't load the clip, the voice still counts as playing and runs through its
  // length unheard.
  if (c->loadedInBackend) backend_->start(index, name, source.loop, gainOf(source));
  started_.push_back({name, source.gameObject().path(), engine_.time().unscaledTime, engine_.time().frameCount, source.mute});
}

// The source keeps its slot for the next play; detach is what gives it back.
void AudioSystem::stop(AudioSource& source) {
  Voice* v = voiceOf(source);
  if (!v || !v->playing) return;
  backend_->stop(source.voice_);
  v->playing = false;
  v->played = 0;
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
  const Voice* v = voiceOf(source);
  return v && v->playing;
}

double AudioSystem::playedSeconds(const AudioSource& source) const {
  const Voice* v = voiceOf(source);
  return v && v->playing ? v->played : 0.0;
}

void AudioSystem::update() {
  if (devicePending_ && firstFrameShown()) openDevice();
  double dt = engine_.time().unscaledDeltaTime;
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.inUse) continue;
    AudioSource* s = v.source.get();
    int index = static_cast<int>(i);
    // The source is gone without a detach, so its slot is silenced and freed here.
    if (!s) {
      if (v.playing) backend_->stop(index);
      v = Voice{};
      continue;
    }
    if (!v.playing) continue;
    backend_->setGain(index, gainOf(*s));
    v.played += dt;
    // With a length of 0.5, a voice at 0.4999995 has ended.
    if (v.played + kEndTolerance < v.length) continue;
    // A length of 0 takes the other branch, which also keeps fmod from dividing by zero.
    if (s->loop && v.length > 0) {
      // Keeps the overshoot: 4.5 seconds into a 2 second clip becomes 0.5. A remainder within the
      // tolerance of the end becomes 0.
      v.played = std::fmod(v.played, v.length);
      if (v.played + kEndTolerance >= v.length) v.played = 0;
      // Looping switched on while a one-shot played: the device has finished, start it again.
      if (backend_->isDevice() && !backend_->voiceSounding(index)) backend_->start(index, v.clip, true, gainOf(*s));
    } else {
      // Needed even at the natural end: if looping was switched off during play, the device would
      // otherwise go on repeating.
      backend_->stop(index);
      v.playing = false;
      v.played = 0;
    }
  }
}

}  // namespace kd
