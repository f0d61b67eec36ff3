#include "platform/animation/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/engine.h"

namespace kd {

KD_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem");

void ParticleSystem::declareFields(FieldList<ParticleSystem>& f) {
  f.setting("startColor", &ParticleSystem::startColor)
      .setting("duration", &ParticleSystem::duration)
      .setting("loop", &ParticleSystem::loop)
      .setting("playOnAwake", &ParticleSystem::playOnAwake)
      .setting("emissionRate", &ParticleSystem::emissionRate)
      .setting("burstCount", &ParticleSystem::burstCount)
      .setting("startSize", &ParticleSystem::startSize)
      .setting("startSpeed", &ParticleSystem::startSpeed)
      .setting("startLifetime", &ParticleSystem::startLifetime)
      .setting("maxParticles", &ParticleSystem::maxParticles)
      .setting("fadeOut", &ParticleSystem::fadeOut)
      .setting("unscaledTime", &ParticleSystem::unscaledTime)
      .setting("sprite", &ParticleSystem::sprite)
      .state("playing", &ParticleSystem::playing_);
}

Random& ParticleSystem::random() {
  if (!random_) random_ = std::make_unique<Random>(engine().service<AnimationSystem>().nextParticleSeed());
  return *random_;
}

void ParticleSystem::onCreated() {
  engine().service<AnimationSystem>().add(*this);
  random();
}

void ParticleSystem::onEnabled() {
  if (playOnAwake) play();
}

void ParticleSystem::onDisabled() { stop(true); }

void ParticleSystem::play() {
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
  emit(burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
  playing_ = false;
  if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
  Vec3 origin = gameObject().position();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    float angle = random().range(0.0f, 6.2831853f);
    Particle p;
    p.position = origin;
    p.velocity = Vec3(std::cos(angle), std::sin(angle), 0) * startSpeed;
    p.size = startSize;
    p.color = startColor;
    p.startAlpha = startColor.a;
    p.lifetime = std::max(startLifetime, 0.0001f);
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt < 0) dt = 0;
  for (auto& p : particles_) {
    p.age += dt;
    p.position = p.position + p.velocity * dt;
    if (fadeOut) p.color.a = p.startAlpha * std::max(0.0f, 1.0f - p.age / p.lifetime);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  // Emission runs to the end of the cycle; a looping effect starts the next one (with its burst).
  float left = dt;
  for (int guard = 0; left > 0 && playing_ && guard < 10000; ++guard) {
    float cycleLeft = std::max(duration, 0.0001f) - cycleTime_;
    float part = std::min(left, cycleLeft);
    emitCarry_ += emissionRate * part;
    int n = static_cast<int>(std::floor(emitCarry_));
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    cycleTime_ += part;
    left -= part;
    if (cycleTime_ >= std::max(duration, 0.0001f)) {
      if (!loop) {
        playing_ = false;
        break;
      }
      cycleTime_ = 0;
      emit(burstCount);
    }
  }
}

}  // namespace kd
