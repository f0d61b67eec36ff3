// The level of patient 0 at 720 x 1280: a frame without drawing, a frame drawn with SDL's
// software renderer, a scene load and a screenshot.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_drawer.h"
#include "platform/render/text_renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/scene/scene_manager.h"

namespace {

kd::EngineConfig benchConfig() {
  kd::Log::setEcho(false);
  kd::EngineConfig config;
  config.seeded = true;
  config.seed = 1;
  config.now = "2026-01-05T10:00";
  return config;
}

bool startLevel(kd::Engine& engine, benchmark::State& state) {
  engine.service<kd::Camera>().setScreenSize(720, 1280);
  if (!engine.scenes().loadNow("Level")) {
    state.SkipWithError("the Level scene can't be loaded");
    return false;
  }
  engine.runFrames(2);
  return true;
}

void LevelFrameWithoutRender(benchmark::State& state) {
  kd::Engine engine(benchConfig());
  if (!startLevel(engine, state)) return;
  for (auto _ : state) engine.frame(1.0 / 60.0);
}
BENCHMARK(LevelFrameWithoutRender)->Unit(benchmark::kMicrosecond);

// One engine frame and a whole redraw of the screen into a software frame.
void LevelFrameWithRender(benchmark::State& state) {
  kd::Engine engine(benchConfig());
  if (!startLevel(engine, state)) return;
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    kd::TextureCache textures(renderer, engine);
    kd::TextRenderer texts(renderer);
    kd::SceneDrawer drawer(engine, renderer, textures, texts);
    drawer.draw(720, 1280);  // the art is read once, as a game would before its first frame
    for (auto _ : state) {
      engine.frame(1.0 / 60.0);
      drawer.draw(720, 1280);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(LevelFrameWithRender)->Unit(benchmark::kMillisecond);

// The level's first drawn frame: every picture and font read and made into textures, then drawn.
void LevelFirstDraw(benchmark::State& state) {
  kd::Engine engine(benchConfig());
  if (!startLevel(engine, state)) return;
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  for (auto _ : state) {
    kd::TextureCache textures(renderer, engine);
    kd::TextRenderer texts(renderer);
    kd::SceneDrawer drawer(engine, renderer, textures, texts);
    drawer.draw(720, 1280);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(LevelFirstDraw)->Unit(benchmark::kMillisecond);

void LevelLoad(benchmark::State& state) {
  kd::Engine engine(benchConfig());
  if (!startLevel(engine, state)) return;
  for (auto _ : state) engine.scenes().loadNow("Level");
}
BENCHMARK(LevelLoad)->Unit(benchmark::kMillisecond);

void LevelScreenshot(benchmark::State& state) {
  kd::Engine engine(benchConfig());
  if (!startLevel(engine, state)) return;
  const auto file = std::filesystem::temp_directory_path() / "kiddoc-bench-shot.png";
  auto& renderer = engine.service<kd::Renderer>();
  renderer.saveScreenshot(file);
  for (auto _ : state) renderer.saveScreenshot(file);
  std::filesystem::remove(file);
}
BENCHMARK(LevelScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
