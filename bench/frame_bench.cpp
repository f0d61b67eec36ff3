// One frame of a scene with many objects, each with a component that has a frame hook and a
// running sequence. Reports the time per frame and per object.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace {

class Spinner : public kd::Component {
 public:
  float angle = 0;
  int ticks = 0;
  void onFrame() override { angle += 90.0f * engine().time().deltaTime; }
  kd::Sequence tick() {
    for (;;) {
      ++ticks;
      co_await kd::wait::frame();
    }
  }
};
KD_REGISTER_COMPONENT(Spinner, "BenchSpinner");

void FrameWithObjects(benchmark::State& state) {
  kd::Log::setEcho(false);
  kd::EngineConfig config;
  config.seeded = true;
  config.now = "2026-01-05T10:00";
  kd::Engine engine(config);
  const int count = static_cast<int>(state.range(0));
  auto* root = engine.createObject("Root");
  for (int i = 0; i < count; ++i) {
    auto* o = engine.createObject("Object" + std::to_string(i), root);
    auto* s = o->addComponent<Spinner>();
    s->startSequence("tick", s->tick());
  }
  engine.frame(1.0 / 60.0);
  for (auto _ : state) engine.frame(1.0 / 60.0);
  state.counters["objects"] = count;
  state.counters["per_object_ns"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithObjects)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
