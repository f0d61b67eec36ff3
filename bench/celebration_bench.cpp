// One frame of the real level scene (render excluded), at rest and while the end-of-level
// celebration runs (confetti, shower, burst and the gathered stars, once its emission has
// reached its steady number of particles). The counters give the particles alive and the frame's
// share of a 60 Hz frame (16.7 ms) in percent.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/level/level_manager.h"
#include "platform/animation/particle_system.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<kd::Engine> levelEngine() {
  kd::Log::setEcho(false);
  kd::EngineConfig config;
  config.seeded = true;
  config.seed = 1;
  config.now = "2026-01-05T10:00";
  auto engine = std::make_unique<kd::Engine>(config);
  engine->scenes().loadBuildList();
  if (!engine->scenes().loadNow("Level")) return nullptr;
  engine->runFrames(60, kFrame);
  return engine;
}

size_t particlesAlive(kd::Engine& engine) {
  size_t n = 0;
  for (auto* effect : engine.findAllComponents<kd::ParticleSystem>()) n += effect->particles().size();
  return n;
}

void report(benchmark::State& state, kd::Engine& engine) {
  state.counters["particles"] = static_cast<double>(particlesAlive(engine));
  state.counters["share_of_60Hz_percent"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame / 100.0,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LevelFrameAtRest(benchmark::State& state) {
  auto engine = levelEngine();
  if (!engine) {
    state.SkipWithError("the level scene did not load");
    return;
  }
  for (auto _ : state) engine->frame(kFrame);
  report(state, *engine);
}
BENCHMARK(LevelFrameAtRest)->Unit(benchmark::kMicrosecond);

void LevelFrameCelebrating(benchmark::State& state) {
  auto engine = levelEngine();
  LevelManager* level = engine ? LevelManager::levelManager.get() : nullptr;
  if (!level) {
    state.SkipWithError("the level scene did not load");
    return;
  }
  // Every phase finished: the celebration starts in this frame; three seconds later the confetti
  // has as many pieces alive as it makes.
  level->phaseQuestsCompleted = level->phaseQuests;
  engine->runFrames(180, kFrame);
  for (auto _ : state) engine->frame(kFrame);
  report(state, *engine);
}
BENCHMARK(LevelFrameCelebrating)->Unit(benchmark::kMicrosecond);

}  // namespace
