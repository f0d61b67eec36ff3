#pragma once
// Drag movement of a treatment tool. While the finger holds the tool it follows the finger
// smoothly, never above the top line of the screen ("Canvas/TopLimit"); let go, it glides back to
// its home in the tool row. Whether the tool may be grabbed is asked of the components beside it
// that answer it (Grabbable: hold-over and taping tools only while unfinished, potion and bone
// pieces always); with none that agrees the finger does not take it.
//
// The level controller and the tools lock movement by disabling this component: disabled, it
// gets no pointer events and no frame calls, and the tool stays where it is.
#include "game/tools/drag_body.h"
#include "platform/core/engine.h"

class ItemDragScript : public kd::Component, public DragBody {
 public:
  ItemDragScript();

  // Takes the current local position as home and the current scale as the resting scale.
  void ItemDragAwake();
  // Lets the tool go: not held, resting scale, glide home. The application pause notice lands
  // here (both directions); the hold-over tool calls it to drop itself. The flag is not used.
  void OnApplicationPause(bool pauseStatus);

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
};
