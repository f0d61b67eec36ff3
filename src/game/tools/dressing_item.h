#pragma once
// The dressing tool, shared by every patient: brought to the patient's dressing place it dresses
// the patient, but only once the level's last two tools (the first two of the third phase) are
// finished. Until then touching the place makes those tools blink, so the player sees what is
// still to do; so does pressing the dressing while the row is held still (a taping tool waiting
// on the patient for its taps). The hold-over component on the same object is a just-drag tool: it completes the
// place on touch, but only once those two are finished (until then a touch does nothing else).
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"

class DressingItem : public kd::Component {
 public:
  // The patient figure's animation controller (taken at start).
  kd::Handle<kd::Animator> characterAnimator;
  // The dressing picture; its sprite is set per patient by the level controller.
  kd::Handle<kd::Image> itemImageHolder;
  bool alreadyDressed = false;
  // The tools that must be finished first (filled by the level controller); each carries a
  // hold-over or a taping component.
  std::vector<kd::Handle<kd::GameObject>> lastTwoItems;

  // True when no object of lastTwoItems has an unfinished hold-over or taping component.
  bool CheckIfLastTwoItemsAreFinished() const;

  static void declareFields(kd::FieldList<DressingItem>& f);

  // Makes every unfinished one of lastTwoItems blink.
  void PointAtUnfinishedTools();

  void onStart() override;
  void onPointerDown(const kd::PointerEvent& event) override;
  void onTriggerEnter(kd::Collider2D& other) override;
  void onTriggerLeave(kd::Collider2D& other) override;
};
