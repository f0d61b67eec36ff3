/*
 * Lets animation clips call methods of the SceneObjectEvents component on their object, to remove
 * scene objects or play sounds. The handlers are registered by name during static initialisation,
 * before a clip can fire them.
 */
#include "game/menus/scene_object_events.h"

#include "platform/animation/animator.h"

KD_REGISTER_COMPONENT(SceneObjectEvents, "SceneObjectEvents");

namespace {

const bool kEvents = [] {
  using Handler = void (SceneObjectEvents::*)();
  // The strings are the lookup keys for animation events and must match them letter for letter,
  // including the capital L in "PLayLoadingTextJumpSound".
  const struct {
    const char* name;
    Handler handler;
  } events[] = {{"DestroySceneObject", &SceneObjectEvents::DestroySceneObject},
                {"DestroyParentSceneObject", &SceneObjectEvents::DestroyParentSceneObject},
                {"PlayMouthBacteriaJumpSound", &SceneObjectEvents::PlayMouthBacteriaJumpSound},
                {"PlayBacteriaSquashedSound", &SceneObjectEvents::PlayBacteriaSquashedSound},
                {"PlayLoadingSwooshSound", &SceneObjectEvents::PlayLoadingSwooshSound},
                {"PlayLoadingTextComeSound", &SceneObjectEvents::PlayLoadingTextComeSound},
                {"PLayLoadingTextJumpSound", &SceneObjectEvents::PLayLoadingTextJumpSound}};
  for (const auto& e : events) {
    // Captured by value below, because the table is gone by the time an event fires.
    Handler handler = e.handler;
    kd::AnimationEvents::registerHandler("SceneObjectEvents", e.name,
                                         [handler](kd::Component& c) { (static_cast<SceneObjectEvents&>(c).*handler)(); });
  }
  return true;
}();

}  // namespace

void SceneObjectEvents::DestroySceneObject() { gameObject().destroy(); }

void SceneObjectEvents::DestroyParentSceneObject() {
  // Destroying the parent takes this object with it; a root object has no parent and stays.
  if (kd::GameObject* parent = gameObject().parent()) parent->destroy();
}
