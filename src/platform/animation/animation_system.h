#pragma once
// The engine service that advances animators and particle effects once a frame
// (FrameStage::Animation) and keeps the parsed controller files.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/handle.h"

namespace kd {

class Engine;
class Animator;
class ParticleSystem;
struct AnimatorController;

class AnimationSystem {
 public:
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void add(Animator& animator);
  void add(ParticleSystem& particles);

  // The controller file assets/animations/NAME, read once. A missing or broken file is logged
  // once, naming the file, and gives nullptr.
  std::shared_ptr<const AnimatorController> controller(const std::string& name);
  // Defines (or replaces) a controller under a name without a file; throws ContentError.
  void defineController(const std::string& name, const nlohmann::json& json);

  // A seed for one particle effect: follows the engine's seed, and leaves the game's own random
  // sequence untouched however many particles are made.
  std::uint32_t nextParticleSeed();

  // Advances everything by this frame's time (called at FrameStage::Animation).
  void update();

 private:
  Engine& engine_;
  std::vector<Handle<Animator>> animators_;
  std::vector<Handle<ParticleSystem>> particles_;
  int updating_ = 0;  // update() calls under way (a handler may run a frame of its own)
  std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;  // null: failed
  std::uint32_t particleSeeds_ = 0;
};

}  // namespace kd
