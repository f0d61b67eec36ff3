/*
 * Builds an engine from fixed options and drives it frame by frame for tests. Log and sound marks
 * are taken when an engine is made, so queries see only what came later. Injected pointer input is
 * fed to the engine and followed by one frame, which lets the engine act on it before the test
 * looks.
 */
#include "support/test_world.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

#include "platform/audio/audio_system.h"
#include "platform/core/content_error.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"

namespace kd::test {

// Process id and counter keep parallel runs and repeated calls apart, as in "kiddoc-test-4242-0".
// Process ids get reused, so a leftover folder is emptied first.
std::filesystem::path uniqueTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path() /
              (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  return base;
}

std::filesystem::path testsDir() { return KIDDOC_TESTS_DIR; }

TestWorld::TestWorld() : TestWorld(Options{}) {}

TestWorld::TestWorld(Options options) : options_(std::move(options)) {
  Log::setEcho(false);
  Log::setEnabled(true);
  // Must come before makeEngine, which copies the path into the config.
  if (options_.withDataDir) dataDir_ = uniqueTempDir("kiddoc-test");
  makeEngine();
}

TestWorld::~TestWorld() {
  // The engine goes before its folder. The error_code overload then keeps a failed removal from
  // throwing out of the destructor.
  engine_.reset();
  if (!dataDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

void TestWorld::makeEngine() {
  EngineConfig config;
  config.dataDir = dataDir_;
  config.picturesDir = picturesDir();
  config.seed = options_.seed;
  config.seeded = true;
  config.now = options_.now;
  config.culture = options_.culture;
  config.headless = true;
  // Destroys the old engine before the new one is built, so a restart never has two on the same
  // data folder.
  engine_.reset();
  engine_ = std::make_unique<Engine>(config);
  logStart_ = Log::size();
  soundMark_ = 0;
}

void TestWorld::restart() { makeEngine(); }

void TestWorld::seconds(double total, double step) {
  // Rounds to the nearest frame count: 0.5 s at 1/60 s is 30 frames, even if the division falls
  // slightly short.
  int n = static_cast<int>(total / step + 0.5);
  frames(n, step);
}

GameObject* TestWorld::load(const nlohmann::json& json, const std::string& file) {
  SceneLoader loader(*engine_);
  if (json.is_object() && !json.contains("objects")) {
    GameObject* o = loader.buildObject(json, nullptr, file);
    engine_->activateTree(*o);
    return o;
  }
  auto roots = loader.buildSceneJson(json, file, engine_->scenes().activeSceneId());
  // Activation runs hooks that may destroy another root, so handles are tested before each use.
  std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
  for (auto& h : handles)
    if (h) engine_->activateTree(*h);
  return roots.empty() ? nullptr : roots.front();
}

GameObject* TestWorld::load(const std::string& text, const std::string& file) {
  return load(nlohmann::json::parse(text), file);
}

bool TestWorld::loadScene(const std::string& relativePath) {
  return engine_->scenes().loadNow((testsDir() / relativePath).string());
}

void TestWorld::pointerDown(Vec2 screen) {
  engine_->service<Input>().feedPointerDown(screen);
  frame();
}

void TestWorld::pointerMove(Vec2 screen) {
  engine_->service<Input>().feedPointerMove(screen);
  frame();
}

void TestWorld::pointerUp(Vec2 screen) {
  engine_->service<Input>().feedPointerUp(screen);
  frame();
}

void TestWorld::tap(Vec2 screen) {
  // Press and release fall in separate frames, so a tap takes two.
  pointerDown(screen);
  pointerUp(screen);
}

std::vector<std::string> TestWorld::soundsStarted() { return engine_->service<AudioSystem>().takeStartedSince(soundMark_); }

bool TestWorld::logged(const std::string& part) const { return Log::contains(part, logStart_); }

void TestWorld::clearLog() { logStart_ = Log::size(); }

}  // namespace kd::test
