#pragma once
// A particle effect: emits particles from its object's world position in random directions,
// moves them in world space and lets them die after their lifetime. The renderer draws
// `particles()`. Simulated by the AnimationSystem once a frame, with its own random source
// seeded from the engine's seed.
#include <memory>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/random/random.h"

namespace kd {

struct Particle {
  Vec3 position;  // world
  Vec3 velocity;  // world units per second
  float size = 0;  // world units
  Color color;
  float startAlpha = 1;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Component {
 public:
  Color startColor{1, 1, 1, 1};
  float duration = 5;        // seconds of emission per cycle
  bool loop = true;          // emits cycle after cycle until stopped
  bool playOnAwake = true;   // plays whenever the object becomes active
  float emissionRate = 10;   // particles per second
  int burstCount = 0;        // particles emitted at once at the start of each cycle
  float startSize = 0.1f;
  float startSpeed = 1;
  float startLifetime = 1;
  int maxParticles = 1000;
  bool fadeOut = false;       // alpha falls to 0 over each particle's life
  bool unscaledTime = false;  // keeps running while the time scale is 0
  Sprite sprite;

  static void declareFields(FieldList<ParticleSystem>& f);

  // Starts emitting from the start of a cycle; a playing effect keeps playing.
  void play();
  // Stops emitting; living particles run out unless `clear`.
  void stop(bool clear = false);
  bool isPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  // Tints particles emitted from now on.
  void setStartColor(Color color) { startColor = color; }
  void clear() { particles_.clear(); }
  // Emits `count` particles now.
  void emit(int count);
  const std::vector<Particle>& particles() const { return particles_; }

  void simulate(float deltaSeconds);

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;

 private:
  Random& random();
  std::vector<Particle> particles_;
  std::unique_ptr<Random> random_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
};

}  // namespace kd
