// Prefab files (assets/prefabs/*.json): one object tree, built as an instance is, fields read.
#include <nlohmann/json.hpp>

#include "fuzz_engine.h"
#include "fuzz_input.h"
#include "platform/core/content_error.h"
#include "platform/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::Engine& engine = kd::fuzz::engine();
  // Text that is not JSON gives a discarded value here, not an exception, and the input ends
  // before any object is made.
  const auto json = nlohmann::json::parse(kd::fuzz::text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  try {
    kd::SceneLoader loader(engine);
    kd::GameObject* parent = engine.createObject("Holder");
    loader.buildObject(json, parent, "Fuzz.json");
  } catch (const kd::ContentError&) {
  }
  // Reached after a built tree and after a ContentError alike, so the next input does not meet
  // this one's objects.
  kd::fuzz::clearWorld();
  return 0;
}
