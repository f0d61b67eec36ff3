/*
 * Emits particles and moves them, with random numbers from a generator of the component's own.
 * play starts a cycle with its burst; simulate then ages and moves the living particles, removes
 * the dead and emits what is due for the time that passed. Both emit through the same function,
 * which enforces the particle limit. Stopping ends the emission, while particles already alive go
 * on as long as simulate is called.
 */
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
      .setting("direction", &ParticleSystem::direction)
      .setting("spread", &ParticleSystem::spread)
      .setting("gravity", &ParticleSystem::gravity)
      .setting("emitterSize", &ParticleSystem::emitterSize)
      .setting("speedVariation", &ParticleSystem::speedVariation)
      .setting("sizeVariation", &ParticleSystem::sizeVariation)
      .setting("endSizeFactor", &ParticleSystem::endSizeFactor)
      .setting("spinSpeed", &ParticleSystem::spinSpeed)
      .setting("colors", &ParticleSystem::colors)
      .state("playing", &ParticleSystem::playing_);
}

// Created on first use, so an emit that comes before onCreated still has a generator.
Random& ParticleSystem::random() {
  if (!random_) random_ = std::make_unique<Random>(engine().service<AnimationSystem>().nextParticleSeed());
  return *random_;
}

void ParticleSystem::onCreated() {
  engine().service<AnimationSystem>().add(*this);
  // Takes the seed now, so it depends on the order of creation and not on which effect emits
  // first.
  random();
}

void ParticleSystem::onEnabled() {
  if (playOnAwake) play();
}

// Clearing also resets playing_, so enabling the object again can start a fresh cycle through
// playOnAwake.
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

namespace {
constexpr float kDegrees = 0.017453293f;
}  // namespace

// Particles above maxParticles are dropped, not emitted later. The order of the random draws
// matters: moving one changes the look of an effect for a given seed.
void ParticleSystem::emit(int count) {
  const Vec3 origin = gameObject().position();
  const bool allRound = spread >= 360;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // A direction of 90 with a spread of 30 gives angles from 75 to 105 degrees, converted to
    // radians.
    const float angle = allRound ? random().range(0.0f, 6.2831853f)
                                 : (direction + random().range(-0.5f, 0.5f) * std::max(spread, 0.0f)) * kDegrees;
    Particle p;
    p.position = origin;
    if (emitterSize.x > 0) p.position.x += random().range(-0.5f, 0.5f) * emitterSize.x;
    if (emitterSize.y > 0) p.position.y += random().range(-0.5f, 0.5f) * emitterSize.y;
    float speed = startSpeed;
    // Variation can only slow a particle down: a startSpeed of 4 with a variation of 0.25 gives
    // speeds from 3 to 4.
    if (speedVariation > 0) speed *= 1 - random().range(0.0f, std::min(speedVariation, 1.0f));
    p.velocity = Vec3(std::cos(angle), std::sin(angle), 0) * speed;
    p.size = startSize;
    if (sizeVariation > 0) p.size *= 1 - random().range(0.0f, std::min(sizeVariation, 1.0f));
    p.startSize = p.size;
    p.color = startColor;
    if (!colors.empty()) p.color = colors[static_cast<size_t>(random().range(0, static_cast<int>(colors.size())))];
    p.startAlpha = p.color.a;
    if (spinSpeed != 0) {
      p.rotation = random().range(0.0f, 360.0f);
      p.spin = random().range(-spinSpeed, spinSpeed);
    }
    // Keeps the lifetime above zero, because simulate divides by it.
    p.lifetime = std::max(startLifetime, 0.0001f);
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt < 0) dt = 0;
  const bool resize = endSizeFactor != 1;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
    const float life = std::min(1.0f, p.age / p.lifetime);
    if (fadeOut) p.color.a = p.startAlpha * (1.0f - life);
    // With an endSizeFactor of 0.5, a particle halfway through its life has 0.75 of its starting
    // size.
    if (resize) p.size = p.startSize * (1.0f + (endSizeFactor - 1.0f) * life);
  }
  // Removing the dead before emitting makes room under maxParticles for new ones.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  // Emission runs to the end of the cycle; a looping effect starts the next one (with its burst).
  float left = dt;
  // Splits the step at cycle ends: with a duration of 1, cycleTime_ at 0.9 and a step of 0.25, 0.1
  // finishes this cycle and 0.15 goes to the next. The guard limits the passes when cycles are
  // tiny.
  for (int guard = 0; left > 0 && playing_ && guard < 10000; ++guard) {
    float cycleLeft = std::max(duration, 0.0001f) - cycleTime_;
    float part = std::min(left, cycleLeft);
    // The fraction is carried over, or low rates would never emit: 10 per second at 0.016 s adds
    // 0.16 a frame, so the seventh frame reaches 1.12, emits one and keeps 0.12.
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
