#pragma once
// Drag movement of a treatment tool. While the finger holds the tool it follows the finger
// smoothly, never above the top line of the screen ("Canvas/TopLimit"); let go, it glides back to
// its home in the tool row. Whether the tool may be grabbed is asked of the components beside it
// that answer it (Grabbable: hold-over and taping tools only while unfinished, potion and bone
// pieces always); with none that agrees the finger does not take it.
//
// The level controller and the tools lock movement by disabling this component: disabled, it
// gets no pointer events and no frame calls, and the tool stays where it is.
#include "platform/core/engine.h"

class ItemDragScript : public kd::Component {
 public:
  // Each frame the tool covers the fraction draggingSpeed x frame time of its way (clamped 0..1).
  float draggingSpeed = 10;
  // True while the finger holds the tool; other components set it to drop a tool or to fly it.
  bool isHoldingItem = false;
  // Home: the local position when ItemDragAwake ran (x and y are used).
  kd::Vec3 startPosition;
  // Added to the finger's screen point (pixels), so the tool sits beside the finger.
  kd::Vec3 offsetVector;
  bool scaleWhenGrabbed = false;
  kd::Vec3 scaleVector{1, 1, 1};
  bool returnToStartPosition = true;
  // True while the glide home is due or under way.
  bool returningToStartPosition = false;

  // Takes the current local position as home and the current scale as the resting scale.
  void ItemDragAwake();
  // Lets the tool go: not held, resting scale, glide home. The application pause notice lands
  // here (both directions); the hold-over tool calls it to drop itself. The flag is not used.
  void OnApplicationPause(bool pauseStatus);

  // Top line as a screen point (only y is used).
  kd::Vec3 topLimitPoint() const { return topLimit_; }
  kd::Vec3 originalScale() const { return originalScale_; }

  static void declareFields(kd::FieldList<ItemDragScript>& f);

  void onStart() override;
  void onFrame() override;
  void onPointerDown(const kd::PointerEvent& event) override;
  void onPointerUp(const kd::PointerEvent& event) override;
  void onApplicationPause(bool paused) override;

 private:
  bool canBeGrabbed() const;
  void swapGraphicsBack();

  kd::Vec3 originalScale_{1, 1, 1};
  kd::Vec3 topLimit_;
};
