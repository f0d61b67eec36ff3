/*
 * Pulls its object towards the pointer while it is held and glides it home once it is let go. The
 * press and release callbacks only set flags and the scale; onFrame reads the flags and leaves the
 * movement to drag_motion. Release and pause share one handler, which requests the glide. onStart
 * has to take the top line before the first held frame, because its y caps how high the object can
 * be pulled.
 */
#include "game/tools/blacknes_drag_script.h"

#include "game/tools/hold_item_over_item.h"
#include "game/tools/drag_motion.h"

KD_REGISTER_COMPONENT(BlacknesDragScript, "BlacknesDragScript");

namespace {
constexpr float kHeldDepth = 70;
constexpr float kHomeZ = 70;
constexpr float kGlideSlowdown = 1.5f;
}  // namespace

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

void BlacknesDragScript::ItemDragAwake() {
  isHoldingItem = false;
  startPosition = gameObject().localPosition();
  returningToStartPosition = false;
}

void BlacknesDragScript::onStart() {
  // Measured once, so a later move of the line or the camera does not change the limit.
  topLimit_ = drag_motion::topLine(engine(), gameObject(), 1.0f);
}

void BlacknesDragScript::onColliderPress() {
  isHoldingItem = true;
  if (scaleWhenGrabbed) gameObject().setLocalScale(scaleVector);
}

void BlacknesDragScript::onColliderRelease() { OnApplicationPause(false); }

void BlacknesDragScript::onApplicationPause(bool paused) { OnApplicationPause(paused); }

void BlacknesDragScript::OnApplicationPause(bool) {
  isHoldingItem = false;
  // The scale becomes exactly 1, not the value from before the grab, so the object has to rest at
  // scale 1.
  if (scaleWhenGrabbed) gameObject().setLocalScale({1, 1, 1});
  returningToStartPosition = true;
}

void BlacknesDragScript::onFrame() {
  const float dt = engine().time().deltaTime;
  if (isHoldingItem) {
    drag_motion::followPointer(gameObject(), offsetVector, topLimit_.y, kHeldDepth, draggingSpeed * dt);
    return;
  }
  if (!returnToStartPosition || !returningToStartPosition) return;
  // With draggingSpeed 10 and a frame of 0.03 s, the glide covers 10 * 0.03 / 1.5 = 0.2 of the
  // remaining way, against 0.3 when following. The z of startPosition is ignored in favour of
  // kHomeZ.
  if (!drag_motion::glideHome(gameObject(), {startPosition.x, startPosition.y, kHomeZ}, draggingSpeed * dt / kGlideSlowdown))
    return;
  // Clearing the flag ends the glide, so the swap below runs once per return and not on every
  // frame at home.
  returningToStartPosition = false;
  // Only a hold-over tool's looks are swapped back; the scale stays as it is.
  if (auto* hold = get<HoldItemOverItem>(); hold && hold->swapItemGraphics) {
    if (hold->activeItemGraphicsHolder) hold->activeItemGraphicsHolder->setActive(false);
    if (hold->inactiveItemGraphicsHoler) hold->inactiveItemGraphicsHoler->setActive(true);
  }
}
