// The trigger step over many copies of the level's trigger shapes: every collider of patient 0's
// level (its targets, tools and the rest) copied side by side `copies` times, each copy with a
// tool resting on one of its shapes (a pair that stays touching), and `moving` tools that listen
// to stays swept across the copies. A step should cost what the moving tools touch, not what
// merely lies still.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/circle_collider_2d.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/scene/scene_manager.h"

namespace {

class StayCounter : public kd::Component {
 public:
  long stays = 0;
  void onTriggerStay(kd::Collider2D&) override { ++stays; }
};

struct Shape {
  bool circle = false;
  kd::Vec2 centre, size;
  float radius = 0;
};

void collectShapes(const kd::GameObject& object, std::vector<Shape>& shapes) {
  if (object.activeInHierarchy())
    for (const auto& c : object.components()) {
      const auto* collider = dynamic_cast<const kd::Collider2D*>(c.get());
      if (!collider || !collider->isActiveAndEnabled()) continue;
      const kd::ColliderShape& world = collider->worldShape();
      if (world.kind == kd::ColliderShape::Kind::None) continue;
      const kd::Bounds2D bounds = world.bounds();
      shapes.push_back({world.kind == kd::ColliderShape::Kind::Circle, bounds.center(), bounds.size(), world.radius});
    }
  for (const auto& child : object.children()) collectShapes(*child, shapes);
}

// The level's trigger shapes in world units, read from the loaded scene.
std::vector<Shape> levelShapes() {
  kd::Log::setEcho(false);
  kd::EngineConfig config;
  config.seeded = true;
  config.seed = 1;
  config.now = "2026-01-05T10:00";
  kd::Engine engine(config);
  engine.service<kd::Camera>().setScreenSize(720, 1280);
  std::vector<Shape> shapes;
  if (!engine.scenes().loadNow("Level")) return shapes;
  engine.runFrames(2);
  for (const auto& root : engine.roots()) collectShapes(*root, shapes);
  return shapes;
}

kd::GameObject* place(kd::Engine& engine, const Shape& shape, kd::Vec2 at) {
  kd::GameObject* o = engine.createObject("Copy");
  o->setLocalPosition({at.x, at.y, 0});
  if (shape.circle)
    o->addComponent<kd::CircleCollider2D>()->setRadius(shape.radius);
  else
    o->addComponent<kd::BoxCollider2D>()->setSize(shape.size);
  return o;
}

void TriggerStepLevelCopies(benchmark::State& state) {
  static const std::vector<Shape> shapes = levelShapes();
  if (shapes.empty()) {
    state.SkipWithError("the Level scene has no trigger shapes");
    return;
  }
  const int copies = static_cast<int>(state.range(0));
  const int moving = static_cast<int>(state.range(1));
  kd::Engine engine;
  float width = 0;
  for (const Shape& s : shapes) width = std::max(width, 2 * (std::fabs(s.centre.x) + s.size.x));
  const float pitch = width + 1;
  for (int k = 0; k < copies; ++k) {
    const kd::Vec2 shift{pitch * static_cast<float>(k), 0};
    for (const Shape& s : shapes) place(engine, s, s.centre + shift);
    // A tool put down over the copy's first shape.
    place(engine, {false, {}, {0.3f, 0.3f}, 0}, shapes.front().centre + shift);
  }
  std::vector<kd::GameObject*> tools;
  for (int i = 0; i < moving; ++i) {
    kd::GameObject* tool = place(engine, {false, {}, {0.3f, 0.3f}, 0}, {});
    tool->addComponent<StayCounter>();
    tools.push_back(tool);
  }
  double t = 0;
  for (auto _ : state) {
    t += 0.02;
    for (size_t i = 0; i < tools.size(); ++i) {
      // Each tool sweeps over its own copy, as a held tool goes over a patient.
      const auto phase = static_cast<float>(t + 0.37 * static_cast<double>(i));
      const kd::Vec2 home = shapes[i % shapes.size()].centre + kd::Vec2{pitch * static_cast<float>(i % static_cast<size_t>(copies)), 0};
      tools[i]->setLocalPosition({home.x + 0.5f * std::sin(phase), home.y + 0.5f * std::cos(phase * 0.7f), 0});
    }
    engine.frame(0.02);
  }
  const auto& physics = engine.service<kd::Physics2D>();
  state.counters["bodies"] = static_cast<double>(physics.bodyCount());
  state.counters["touching"] = static_cast<double>(physics.touchingPairCount());
}
BENCHMARK(TriggerStepLevelCopies)
    ->ArgNames({"copies", "moving"})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({100, 10})
    ->Args({100, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
