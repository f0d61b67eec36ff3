#pragma once
// A particle effect: emits particles from its object's world position (or anywhere in a box
// around it) in random directions within a cone, moves them in world space under gravity and
// lets them die after their lifetime. The renderer draws `particles()`, each turned by its
// rotation. Simulated by the AnimationSystem once a frame, with its own random source seeded
// from the engine's seed. The optional settings draw random numbers only when they are used, so
// an effect that does not use them gives the same particles as before they existed.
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
  float startSize = 0;
  float rotation = 0;  // degrees
  float spin = 0;      // degrees per second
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
  // Directions: within `spread` degrees around `direction` (0: right, 90: up); 360 is all round.
  float direction = 90;
  float spread = 360;
  float gravity = 0;          // world units per second squared, downwards
  Vec2 emitterSize{0, 0};     // world units; particles start anywhere in this box
  float speedVariation = 0;   // 0..1: each speed is startSpeed x (1 - up to this)
  float sizeVariation = 0;    // 0..1: each size is startSize x (1 - up to this)
  float endSizeFactor = 1;    // a particle's size at the end of its life, as a share of its start
  float spinSpeed = 0;        // degrees per second, each particle turns up to this either way
  std::vector<Color> colors;  // when given, each particle takes one of them instead of startColor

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
