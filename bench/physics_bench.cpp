// The trigger step with a typical worst case of the game and more: 200 moving trigger boxes
// over 50 that stay put. Each iteration moves every moving box a little and runs one frame of
// one physics step (sync, Box2D overlap update, notices).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/physics_world_2d.h"

namespace {

class StayCounter : public kd::Component {
 public:
  long stays = 0;
  void onTriggerStay(kd::Collider2D&) override { ++stays; }
};

void BM_TriggerStep(benchmark::State& state) {
  kd::EngineConfig config;
  config.seed = 1;
  config.seeded = true;
  kd::Engine engine(config);
  const int moving = static_cast<int>(state.range(0));
  const int fixed = static_cast<int>(state.range(1));
  std::vector<kd::GameObject*> movers;
  for (int i = 0; i < fixed; ++i) {
    kd::GameObject* o = engine.createObject("Fixed");
    o->setLocalPosition({-3.0f + 0.6f * static_cast<float>(i % 10), -5.0f + 2.0f * static_cast<float>(i / 10), 0});
    o->addComponent<kd::BoxCollider2D>()->size = {0.5f, 0.5f};
    o->addComponent<StayCounter>();
  }
  for (int i = 0; i < moving; ++i) {
    kd::GameObject* o = engine.createObject("Moving");
    o->addComponent<kd::BoxCollider2D>()->size = {0.3f, 0.3f};
    movers.push_back(o);
  }
  double t = 0;
  for (auto _ : state) {
    t += 0.02;
    for (size_t i = 0; i < movers.size(); ++i) {
      float phase = static_cast<float>(i) * 0.37f + static_cast<float>(t);
      movers[i]->setLocalPosition({3.2f * std::sin(phase), 6.0f * std::cos(phase * 0.7f), 0});
    }
    engine.frame(0.02);
  }
  auto& physics = engine.service<kd::Physics2D>();
  state.counters["bodies"] = static_cast<double>(physics.bodyCount());
  state.counters["touching"] = static_cast<double>(physics.touchingPairCount());
}
BENCHMARK(BM_TriggerStep)->Args({200, 50})->Unit(benchmark::kMicrosecond);

// The same scene standing still: the cost of a step when nothing moves.
void BM_TriggerStepIdle(benchmark::State& state) {
  kd::Engine engine;
  for (int i = 0; i < 250; ++i) {
    kd::GameObject* o = engine.createObject("Box");
    o->setLocalPosition({-3.0f + 0.03f * static_cast<float>(i), 0.1f * static_cast<float>(i % 7), 0});
    o->addComponent<kd::BoxCollider2D>()->size = {0.3f, 0.3f};
  }
  for (auto _ : state) engine.frame(0.02);
  state.counters["touching"] = static_cast<double>(engine.service<kd::Physics2D>().touchingPairCount());
}
BENCHMARK(BM_TriggerStepIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
