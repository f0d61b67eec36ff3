// Animation controllers (assets/animations/*.json): read, then every state played and advanced
// over a few frames of different lengths, so the controller's numbers meet the animator's clock.
#include <nlohmann/json.hpp>

#include "fuzz_engine.h"
#include "fuzz_input.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/content_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::Engine& engine = kd::fuzz::engine();
  // The last argument, false, turns a syntax error into a discarded value instead of an exception.
  const auto json = nlohmann::json::parse(kd::fuzz::text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  kd::AnimatorController controller;
  try {
    // This copy only supplies the state and parameter names used below; the animator gets the same
    // JSON through the animation system. Content the parser rejects ends here, before the world is
    // touched.
    controller = kd::AnimatorController::parse(json, "Fuzz.json");
  } catch (const kd::ContentError&) {
    return 0;
  }
  engine.service<kd::AnimationSystem>().defineController("fuzz.json", json);
  kd::GameObject* object = engine.createObject("Animated");
  engine.createObject("Panel", object);
  auto* animator = object->addComponent<kd::Animator>();
  animator->setController(kd::ControllerRef{"fuzz.json"});
  // Four layers at most, which limits the time one input can take.
  for (size_t layer = 0; layer < controller.layers.size() && layer < 4; ++layer)
    for (const auto& state : controller.layers[layer].states) {
      animator->play(state.name, static_cast<int>(layer));
      // No time at all, one 60 Hz frame, half a second, and a jump long enough to pass the end of
      // a short clip.
      for (float dt : {0.0f, 1.0f / 60.0f, 0.5f, 7.0f}) animator->advance(dt);
    }
  for (const auto& parameter : controller.parameters) {
    // The opposite of its default, so that conditions on the parameter see a change in the next
    // advance.
    animator->setBool(parameter.name, !parameter.defaultValue);
    animator->advance(1.0f / 60.0f);
  }
  kd::fuzz::clearWorld();
  return 0;
}
