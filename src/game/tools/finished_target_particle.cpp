#include "game/tools/finished_target_particle.h"

#include "game/audio/sound_manager.h"
#include "platform/animation/particle_system.h"
#include "platform/core/engine.h"

namespace tool_targets {

void PlayFinishedTargetParticle(kd::GameObject* target) {
  SoundManager::PlaySound("SmallParticle");
  kd::GameObject* holder = target ? target->childByName("FinishedParticle") : nullptr;
  auto* effect = holder ? holder->get<kd::ParticleSystem>() : nullptr;
  if (!effect) return;
  if (!holder->activeSelf()) holder->setActive(true);
  // From its start even if the last sparkle is still running.
  effect->stop();
  effect->play();
}

}  // namespace tool_targets
