#pragma once
// What both drag components are made of: the settings and state that steer a dragged object, and
// its movement in one frame. While the finger holds it the object follows the finger below the
// top line; let go, it glides home, 1.5 times slower, and lands there within 0.2. The two drags
// differ only in where they move (the plane they follow the finger in, the depth of their home)
// and in what they do around a grab and a landing, which stays with each of them.
//
// The fields are the components' own fields (other components and the scenes name them on the
// drag component), so each drag component derives from the body rather than holding one.
#include "platform/core/engine.h"

class DragBody {
 public:
  // Each frame the object covers the fraction draggingSpeed x frame time of its way (clamped 0..1).
  float draggingSpeed = 10;
  // True while the finger holds the object; other components set it to drop a tool or to fly it.
  bool isHoldingItem = false;
  // Home in the parent's space (x and y are used).
  kd::Vec3 startPosition;
  // Added to the finger's screen point (pixels), so the object sits beside the finger.
  kd::Vec3 offsetVector;
  bool scaleWhenGrabbed = false;
  kd::Vec3 scaleVector{1, 1, 1};
  bool returnToStartPosition = true;
  // True while the glide home is due or under way.
  bool returningToStartPosition = false;

  // Top line as a screen point (only y is used).
  kd::Vec3 topLimitPoint() const { return topLimit_; }

 protected:
  // Where a drag moves: the depth in front of the camera of the plane the held object follows
  // the finger in, and the z of its home in the parent's space.
  struct Plane {
    float heldDepth;
    float homeZ;
  };
  explicit DragBody(Plane plane) : plane_(plane) {}

  // The current local position becomes home; nothing is held or on its way home.
  void takeHomeHere(const kd::GameObject& object);
  // The top line lies `worldUnitsLower` below "Canvas/TopLimit" (content error without it).
  void findTopLine(const kd::GameObject& object, float worldUnitsLower);
  void grab(kd::GameObject& object);
  // Not held, `restingScale` again when it grew while held, and the glide home is due.
  void letGo(kd::GameObject& object, kd::Vec3 restingScale);
  // One frame of following or of the glide home; true in the frame the object lands home.
  bool moveOneFrame(kd::GameObject& object, float frameSeconds);

  kd::Vec3 topLimit_;

 private:
  Plane plane_;
};
