/*
 * Binds the shared drag movement of DragBody to collider presses, releases, pause notices and
 * frames for one overlay object. A press grabs it, a release or a pause notice lets it go through
 * the same call, and each frame moves it one step. When that step reports true, a hold-over tool
 * on the same object gets its inactive picture back.
 */
#include "game/tools/blacknes_drag_script.h"

#include "game/tools/hold_item_over_item.h"

KD_REGISTER_COMPONENT(BlacknesDragScript, "BlacknesDragScript");

namespace {
// The overlay moves in the plane 70 in front of the camera, and its home lies in that plane too.
constexpr float kHeldDepth = 70;
constexpr float kHomeZ = 70;
}  // namespace

// The held depth and the home z are handed over once here, so the movement code in DragBody needs
// no values of its own for this overlay.
BlacknesDragScript::BlacknesDragScript() : DragBody({kHeldDepth, kHomeZ}) {}

void BlacknesDragScript::declareFields(kd::FieldList<BlacknesDragScript>& f) {
  f.setting("draggingSpeed", &BlacknesDragScript::draggingSpeed)
      .state("isHoldingItem", &BlacknesDragScript::isHoldingItem)
      .setting("startPosition", &BlacknesDragScript::startPosition)
      .setting("offsetVector", &BlacknesDragScript::offsetVector)
      .setting("scaleWhenGrabbed", &BlacknesDragScript::scaleWhenGrabbed)
      .setting("scaleVector", &BlacknesDragScript::scaleVector)
      .setting("returnToStartPosition", &BlacknesDragScript::returnToStartPosition)
      .state("returningToStartPosition", &BlacknesDragScript::returningToStartPosition)
      .state("topLimit", &BlacknesDragScript::topLimit_);
}

void BlacknesDragScript::ItemDragAwake() { takeHomeHere(gameObject()); }

void BlacknesDragScript::onStart() { findTopLine(gameObject(), 1.0f); }

void BlacknesDragScript::onColliderPress() { grab(gameObject()); }

void BlacknesDragScript::onColliderRelease() { OnApplicationPause(false); }

void BlacknesDragScript::onApplicationPause(bool paused) { OnApplicationPause(paused); }

// Both pause directions and the collider release end here, so a hold cannot outlast an
// interruption; the vector is the scale given on letting go.
void BlacknesDragScript::OnApplicationPause(bool) { letGo(gameObject(), {1, 1, 1}); }

void BlacknesDragScript::onFrame() {
  if (!moveOneFrame(gameObject(), engine().time().deltaTime)) return;
  // Only a hold-over tool's looks are swapped back; the scale stays as it is.
  if (auto* hold = get<HoldItemOverItem>(); hold && hold->swapItemGraphics) {
    // Each picture holder is checked on its own, so a tool that has just one of them still gets
    // that one switched.
    if (hold->activeItemGraphicsHolder) hold->activeItemGraphicsHolder->setActive(false);
    if (hold->inactiveItemGraphicsHoler) hold->inactiveItemGraphicsHoler->setActive(true);
  }
}
