#pragma once
// The test world: an engine with simulated time, a fixed clock, a seeded random source, a
// temporary data folder and the captured log. Objects are built in code or from JSON fixtures.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace kd::test {

class TestWorld {
 public:
  struct Options {
    uint32_t seed = 1;
    std::string now = "2026-01-05T10:00";
    std::string culture = "en-US";
    bool withDataDir = true;
    // A pictures folder (the desktop's gallery) inside the temporary data folder, never the
    // user's own; off, the run has no gallery.
    bool withPicturesDir = false;
  };
  TestWorld();
  explicit TestWorld(Options options);
  ~TestWorld();

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The gallery of a world made withPicturesDir (empty otherwise).
  std::filesystem::path picturesDir() const { return options_.withPicturesDir && !dataDir_.empty() ? dataDir_ / "UserPictures" : std::filesystem::path(); }

  // Frames at a chosen length (default 1/60 s).
  void frame(double seconds = 1.0 / 60.0) { engine_->frame(seconds); }
  void frames(int count, double seconds = 1.0 / 60.0) { engine_->runFrames(count, seconds); }
  void seconds(double total, double step = 1.0 / 60.0);

  GameObject* object(const std::string& name, GameObject* parent = nullptr) { return engine_->createObject(name, parent); }
  // Builds objects from JSON (a scene {"objects": [...]}, a list or one object) and runs their hooks.
  GameObject* load(const nlohmann::json& json, const std::string& fileForErrors = "fixture.json");
  GameObject* load(const std::string& jsonText, const std::string& fileForErrors = "fixture.json");
  GameObject* load(const char* jsonText, const std::string& fileForErrors = "fixture.json") {
    return load(std::string(jsonText), fileForErrors);
  }
  // Loads a fixture file from tests/ (path relative to the tests folder) as the active scene.
  bool loadScene(const std::string& relativePath);

  // Injected pointer input in screen pixels (origin bottom left); each call runs one frame.
  void pointerDown(Vec2 screen);
  void pointerMove(Vec2 screen);
  void pointerUp(Vec2 screen);
  void tap(Vec2 screen);

  // Sounds started since the previous call, by clip name ("ButtonClick").
  std::vector<std::string> soundsStarted();

  // Log texts since the world was created (or since clearLog).
  bool logged(const std::string& part) const;
  size_t logMark() const { return logStart_; }
  void clearLog();

  // Restarts the engine on the same data folder (a new "process").
  void restart();

 private:
  void makeEngine();
  Options options_;
  std::filesystem::path dataDir_;
  std::unique_ptr<Engine> engine_;
  size_t logStart_ = 0;
  size_t soundMark_ = 0;
};

std::filesystem::path uniqueTempDir(const std::string& prefix);
std::filesystem::path testsDir();

}  // namespace kd::test
