/*
 * Moves a dragged object one frame at a time, choosing between following the pointer and gliding
 * home. grab and letGo set the two flags that carry this choice into moveOneFrame, and
 * takeHomeHere and findTopLine have to run first because the movement reads the home and the top
 * line they store.
 */
#include "game/tools/drag_body.h"

#include "game/tools/drag_motion.h"

namespace {
// The glide home is this much slower than the follow.
constexpr float kGlideSlowdown = 1.5f;
}  // namespace

void DragBody::takeHomeHere(const kd::GameObject& object) {
  isHoldingItem = false;
  startPosition = object.localPosition();
  returningToStartPosition = false;
}

void DragBody::findTopLine(const kd::GameObject& object, float worldUnitsLower) {
  topLimit_ = drag_motion::topLine(object.engine(), object, worldUnitsLower);
}

void DragBody::grab(kd::GameObject& object) {
  isHoldingItem = true;
  if (scaleWhenGrabbed) object.setLocalScale(scaleVector);
}

void DragBody::letGo(kd::GameObject& object, kd::Vec3 restingScale) {
  isHoldingItem = false;
  if (scaleWhenGrabbed) object.setLocalScale(restingScale);
  returningToStartPosition = true;
}

bool DragBody::moveOneFrame(kd::GameObject& object, float frameSeconds) {
  // Holding wins: a held object never glides in the same frame.
  if (isHoldingItem) {
    drag_motion::followPointer(object, offsetVector, topLimit_.y, plane_.heldDepth, draggingSpeed * frameSeconds);
    return false;
  }
  if (!returnToStartPosition || !returningToStartPosition) return false;
  const kd::Vec3 home{startPosition.x, startPosition.y, plane_.homeZ};
  // With draggingSpeed 10 and a frame of 0.02 s, following covers 0.2 of the way, but this glide
  // only 0.2 / 1.5, about 0.13.
  if (!drag_motion::glideHome(object, home, draggingSpeed * frameSeconds / kGlideSlowdown)) return false;
  returningToStartPosition = false;
  return true;
}
