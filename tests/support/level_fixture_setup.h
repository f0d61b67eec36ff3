#pragma once
// For test scenes without the full level layout: does at creation what the layout
// does for the tools it places. Sits beside the LevelManager; for every listed tool it runs the
// hold-over tool's set-up, then its drag component's home capture, and gives it the marker of the
// same index (when one is listed); it also hands the patient's animation controller to the level
// controller.
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"

class LevelFixtureSetup : public kd::Component {
 public:
  // Hold-over tools, set up in this order.
  std::vector<kd::Handle<kd::GameObject>> tools;
  // Done markers, parallel to `tools`; a missing or null entry keeps the tool's own marker.
  std::vector<kd::Handle<kd::GameObject>> markers;
  // Becomes the level controller's characterAnimator.
  kd::Handle<kd::Animator> patientAnimator;

  static void declareFields(kd::FieldList<LevelFixtureSetup>& f);

  void onCreated() override;
};
