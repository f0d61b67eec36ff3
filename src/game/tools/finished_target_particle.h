#pragma once
// A finished target's sparkle: the sound "SmallParticle" and, when the target's scene gives it a
// child "FinishedParticle" with a particle effect, that effect played from its start. The look
// of the sparkle is the spot's data (the spot prefabs carry one); a spot without it only sounds.
namespace kd {
class GameObject;
}

namespace tool_targets {

void PlayFinishedTargetParticle(kd::GameObject* target);

}  // namespace tool_targets
