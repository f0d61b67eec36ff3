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
    o->addComponent<kd::BoxCollider2D>()->setSize({0.5f, 0.5f});
    o->addComponent<StayCounter>();
  }
  for (int i = 0; i < moving; ++i) {
    kd::GameObject* o = engine.createObject("Moving");
    o->addComponent<kd::BoxCollider2D>()->setSize({0.3f, 0.3f});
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
BENCHMARK(BM_TriggerStep)->Args({200, 50})->Args({200, 1800})->Unit(benchmark::kMicrosecond);

// The same scene standing still: the cost of a step when nothing moves.
void BM_TriggerStepIdle(benchmark::State& state) {
  kd::Engine engine;
  for (int i = 0; i < 250; ++i) {
    kd::GameObject* o = engine.createObject("Box");
    o->setLocalPosition({-3.0f + 0.03f * static_cast<float>(i), 0.1f * static_cast<float>(i % 7), 0});
    o->addComponent<kd::BoxCollider2D>()->setSize({0.3f, 0.3f});
  }
  for (auto _ : state) engine.frame(0.02);
  state.counters["touching"] = static_cast<double>(engine.service<kd::Physics2D>().touchingPairCount());
}
BENCHMARK(BM_TriggerStepIdle)->Unit(benchmark::kMicrosecond);

// 2,000 boxes on a grid, none touching, and one box dragged across them, as a tool is over a
// scene: the cost of the colliders that did not move.
void BM_TriggerStepOneMoving(benchmark::State& state) {
  kd::Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    kd::GameObject* o = engine.createObject("Box");
    o->setLocalPosition({0.5f * static_cast<float>(i % 50), 0.5f * static_cast<float>(i / 50), 0});
    o->addComponent<kd::BoxCollider2D>()->setSize({0.4f, 0.4f});
  }
  kd::GameObject* tool = engine.createObject("Tool");
  tool->addComponent<kd::BoxCollider2D>()->setSize({0.3f, 0.3f});
  tool->addComponent<StayCounter>();
  double t = 0;
  for (auto _ : state) {
    t += 0.02;
    tool->setLocalPosition({12.0f + 10.0f * static_cast<float>(std::sin(t)), 10.0f + 8.0f * static_cast<float>(std::cos(t)), 0});
    engine.frame(0.02);
  }
  state.counters["bodies"] = static_cast<double>(engine.service<kd::Physics2D>().bodyCount());
}
BENCHMARK(BM_TriggerStepOneMoving)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
