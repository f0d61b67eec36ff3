// Scene files (assets/scenes/*.json): parsed and built with every field read, as a scene load
// does before any hook runs. Prefabs a scene names come from assets/prefabs.
#include <nlohmann/json.hpp>

#include "fuzz_engine.h"
#include "fuzz_input.h"
#include "platform/core/content_error.h"
#include "platform/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::Engine& engine = kd::fuzz::engine();
  const auto json = nlohmann::json::parse(kd::fuzz::text(data, size), nullptr, false);
  if (json.is_discarded()) return 0;
  try {
    kd::SceneLoader loader(engine);
    loader.buildSceneJson(json, "Fuzz.json", 1);
  } catch (const kd::ContentError&) {
  }
  kd::fuzz::clearWorld();
  return 0;
}
