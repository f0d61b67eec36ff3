#include "platform/animation/animation_system.h"

#include <algorithm>
#include <fstream>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/particle_system.h"
#include "platform/core/content_error.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/file_reader.h"

namespace kd {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  engine_.addStage(FrameStage::Animation, [this] { update(); });
}

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::add(Animator& animator) {
  // A second registration is ignored; otherwise the animator would advance twice a frame.
  for (auto& h : animators_)
    if (h == &animator) return;
  animators_.emplace_back(&animator);
}

void AnimationSystem::add(ParticleSystem& particles) {
  for (auto& h : particles_)
    if (h == &particles) return;
  particles_.emplace_back(&particles);
}

std::shared_ptr<const AnimatorController> AnimationSystem::controller(const std::string& name) {
  // The entry found may be null: a file that failed is neither read nor logged again.
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  std::shared_ptr<const AnimatorController> made;
  std::string file = "animations/" + name;
  std::string error;
  auto text = readContentFile(AssetPaths::resolve(file), error);
  if (!text) {
    Log::error("Can't read animation controller " + file + ": " + error);
  } else {
    try {
      nlohmann::json json = nlohmann::json::parse(*text);
      made = std::make_shared<const AnimatorController>(AnimatorController::parse(json, file));
    } catch (const nlohmann::json::exception& e) {
      Log::error("Can't read animation controller " + file + ": " + e.what());
    } catch (const ContentError& e) {
      Log::error(std::string("Can't read animation controller ") + e.what());
    }
  }
  // Stored even when null, which is what stops the retries.
  controllers_[name] = made;
  return made;
}

void AnimationSystem::defineController(const std::string& name, const nlohmann::json& json) {
  // Parsing runs before the assignment, so an error leaves the old entry in place. Animators
  // already loaded keep the controller they hold.
  controllers_[name] = std::make_shared<const AnimatorController>(AnimatorController::parse(json, name));
}

std::uint32_t AnimationSystem::nextParticleSeed() {
  // A fixed odd multiplier spreads consecutive effects over the seed space.
  return engine_.config().seed * 2654435761u + 0x9e3779b9u * ++particleSeeds_;
}

void AnimationSystem::update() {
  const Time& t = engine_.time();
  // Handlers and tracks may create or destroy animated objects: the ones there at the start are
  // walked (new ones only append; a destroyed one reads empty), and the list is tidied only once
  // no walk is under way. No copy of the list, whose handles would cost two atomic counts each.
  ++updating_;
  const size_t animatorCount = animators_.size();
  for (size_t i = 0; i < animatorCount; ++i) {
    Animator* a = animators_[i].get();
    if (!a || !a->started() || !a->isActiveAndEnabled()) continue;
    float dt = a->updateMode() == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime;
    guardedCall(a, "animation", [&] { a->advance(dt); });
  }
  const size_t particleCount = particles_.size();
  for (size_t i = 0; i < particleCount; ++i) {
    ParticleSystem* p = particles_[i].get();
    if (!p || !p->isActiveAndEnabled()) continue;
    float dt = p->unscaledTime ? t.unscaledDeltaTime : t.deltaTime;
    guardedCall(p, "particles", [&] { p->simulate(dt); });
  }
  if (--updating_ > 0) return;
  std::erase_if(animators_, [](const Handle<Animator>& h) { return h.empty(); });
  std::erase_if(particles_, [](const Handle<ParticleSystem>& h) { return h.empty(); });
}

}  // namespace kd
