/*
 * Builds one seeded engine with a fixed clock start on first use, returns that same engine
 * afterwards, and can empty its object tree between inputs.
 */
#include "fuzz_engine.h"

#include <memory>

#include "fuzz_input.h"

namespace kd::fuzz {

Engine& engine() {
  prepareProcess();
  static std::unique_ptr<Engine> instance = [] {
    EngineConfig config;
    config.seed = 1;
    config.seeded = true;
    config.now = "2026-01-05T10:00";
    return std::make_unique<Engine>(config);
  }();
  return *instance;
}

void clearWorld() {
  Engine& e = engine();
  while (!e.roots().empty()) e.destroyImmediately(*e.roots().back());
}

}  // namespace kd::fuzz
