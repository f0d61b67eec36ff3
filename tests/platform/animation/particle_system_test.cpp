/*
 * Steps a particle effect through engine frames of a chosen length and compares the live particles
 * with values worked out by hand. The effect helper loads the object from JSON, so playing on
 * awake and an opening burst have already happened when it returns. After that the tests advance
 * time with frame or frames and read particles() again.
 */
#include "platform/animation/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

// An effect at (1, 2) that emits one particle per 0.1 s frame.
ParticleSystem* effect(TestWorld& w, const char* extra = "") {
  // The extra text is pasted after the last property, so it must begin with a comma to keep the
  // JSON valid.
  std::string json = std::string(R"({"name": "Puff", "position": [1, 2], "components": [{"type": "ParticleSystem",
      "emissionRate": 10, "startSpeed": 2, "startLifetime": 0.55, "startSize": 0.3, "startColor": [0, 1, 0, 1])") +
                     extra + "}]}";
  return w.load(json)->get<ParticleSystem>();
}

TEST(ParticleSystem, PlaysOnAwakeEmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
  TestWorld w;
  auto* p = effect(w);
  EXPECT_TRUE(p->isPlaying());
  w.frames(3, 0.1);
  ASSERT_EQ(p->particles().size(), 3u);
  const Particle& first = p->particles().front();
  EXPECT_NEAR(distance(first.position, {1, 2, 0}), 2 * first.age, 1e-4) << "moves at startSpeed from the object";
  EXPECT_EQ(first.size, 0.3f);
  EXPECT_EQ(first.color, (Color{0, 1, 0, 1}));
  // After 13 frames the particles aged about 0, 0.1 and so on up to 0.5 s are still under 0.55 s,
  // which makes six; the next older one, at 0.6 s, has gone.
  w.frames(10, 0.1);
  EXPECT_EQ(p->particles().size(), 6u) << "0.55 s of life at one particle per 0.1 s";
  for (auto& q : p->particles()) EXPECT_LT(q.age, 0.55f);
}

TEST(ParticleSystem, StopEndsEmissionAndALoneCycleEndsByItself) {
  TestWorld w;
  auto* p = effect(w);
  w.frames(2, 0.1);
  p->stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->isAlive());
  // Six frames are 0.6 s, so even a particle born just before the stop outlives its 0.55 s.
  w.frames(6, 0.1);
  EXPECT_FALSE(p->isAlive()) << "the last particles ran out";

  auto* once = effect(w, R"(, "loop": false, "duration": 0.3, "burstCount": 4)");
  EXPECT_EQ(once->particles().size(), 4u) << "the burst comes at the start";
  w.frames(3, 0.1);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->particles().size(), 7u);
  // Playing again keeps the 7 live particles and adds a new burst of 4, giving 11.
  once->play();
  EXPECT_EQ(once->particles().size(), 11u);
  once->stop(true);
  EXPECT_TRUE(once->particles().empty());
}

TEST(ParticleSystem, StartColourTintsOnlyNewParticles) {
  TestWorld w;
  auto* p = effect(w);
  w.frame(0.1);
  p->setStartColor({1, 0, 0, 1});
  w.frame(0.1);
  ASSERT_EQ(p->particles().size(), 2u);
  EXPECT_EQ(p->particles()[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(p->particles()[1].color, (Color{1, 0, 0, 1}));
}

TEST(ParticleSystem, StandsStillAtTimeScaleZeroAndLeavesTheGameRandomAlone) {
  float before = 0;
  {
    // An untouched world supplies the expected first random value; a particle drawing from the
    // game's source would shift the sequence.
    TestWorld fresh;
    before = fresh->random().value();
  }
  TestWorld w;
  auto* p = effect(w, R"(, "playOnAwake": false)");
  EXPECT_FALSE(p->isPlaying());
  p->play();
  w.frames(3, 0.1);
  EXPECT_EQ(w->random().value(), before) << "particles draw from their own source";
  // This is a copy, so it keeps the state from before time stopped.
  auto snapshot = p->particles();
  w->time().timeScale = 0;
  w.frames(5, 0.1);
  ASSERT_EQ(p->particles().size(), snapshot.size());
  EXPECT_EQ(p->particles().back().position, snapshot.back().position);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameDirections) {
  auto run = [] {
    TestWorld w;
    auto* p = effect(w);
    w.frames(4, 0.1);
    std::vector<Vec3> out;
    for (auto& q : p->particles()) out.push_back(q.velocity);
    return out;
  };
  auto a = run();
  EXPECT_EQ(a, run());
  ASSERT_GE(a.size(), 2u);
  EXPECT_NE(a[0], a[1]) << "directions are random";
}

TEST(ParticleSystem, AConeBoxGravitySpinAndPaletteShapeABurst) {
  TestWorld w;
  // The spread reaches 30 degrees to each side of straight down, so sideways speed is at most 2 *
  // sin 30 = 1. The box spans x from -1 to 3, and its zero height keeps y at 2. Sizes run from 0.3
  // * 0.5 = 0.15 to 0.3.
  auto* p = effect(w, R"(, "emissionRate": 0, "burstCount": 40, "playOnAwake": true, "loop": false,
      "direction": -90, "spread": 60, "emitterSize": [4, 0], "gravity": 10, "spinSpeed": 90,
      "sizeVariation": 0.5, "endSizeFactor": 0, "colors": ["#ff0000ff", "#0000ffff"])");
  ASSERT_EQ(p->particles().size(), 40u);
  bool red = false, blue = false;
  for (const Particle& q : p->particles()) {
    EXPECT_LE(std::abs(q.position.x - 1), 2.0001f) << "starts inside the box";
    EXPECT_EQ(q.position.y, 2);
    EXPECT_LT(q.velocity.y, 0) << "within 30 degrees of straight down";
    EXPECT_LE(std::abs(q.velocity.x), 2 * 0.5001f);
    EXPECT_GE(q.size, 0.15f);
    EXPECT_LE(q.size, 0.3f);
    EXPECT_LE(std::abs(q.spin), 90);
    red = red || q.color == Color{1, 0, 0, 1};
    blue = blue || q.color == Color{0, 0, 1, 1};
    EXPECT_TRUE(q.color == (Color{1, 0, 0, 1}) || q.color == (Color{0, 0, 1, 1}));
  }
  EXPECT_TRUE(red && blue) << "both colours of the palette";
  // Copied because the frame changes the particle in place; 0.25 s is within its lifetime, so the
  // front one is still the same.
  const Particle before = p->particles().front();
  w.frame(0.25);
  const Particle& after = p->particles().front();
  EXPECT_NEAR(after.velocity.y, before.velocity.y - 2.5f, 1e-4) << "gravity pulls down";
  EXPECT_NEAR(after.rotation, before.rotation + before.spin * 0.25f, 1e-3);
  EXPECT_NEAR(after.size, before.startSize * (1 - 0.25f / 0.55f), 1e-4) << "shrinks towards endSizeFactor";
}

}  // namespace
}  // namespace kd::test
