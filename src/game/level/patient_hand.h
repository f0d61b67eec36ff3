#pragma once
// A patient's hand that the hand button turns over, so its back can be treated. The hand's
// animator is the level controller's `handAnimator` ("FrontToBackTurn" shows the back,
// "BackToFrontTurn" the front); the button calls the controller's turn. The button shows only in
// the phase `buttonPhase` (counted from 0). A child who brings `turningTool` onto the palm
// before finding the button sees the hand turn over by itself, so the back can always be reached.
// The hand belongs to the patient whose tool `turningTool` is: once that tool is gone (the level
// removes the other patients' tools), the hand and its button go too; when the level leaves the
// tool unbuilt, they are not built either.
#include "platform/core/engine.h"
#include <vector>

#include "platform/physics2d/collider_2d.h"
#include "platform/scene/scene_plan.h"
#include "platform/ui/image.h"

class PatientHand : public kd::Component {
 public:
  int buttonPhase = 2;
  kd::Handle<kd::GameObject> button;
  kd::Handle<kd::GameObject> turningTool;
  // The hand's pictures take the colour of the patient figure's "Body" picture, which the
  // patient's mood tints (unwell at first).
  std::vector<kd::Handle<kd::Image>> pictures;

  static void declareFields(kd::FieldList<PatientHand>& f);
  static void PlanSceneBuild(const kd::Engine& engine, kd::ScenePlan& plan, const std::string& objectPath);

  // The hand shows its back: its turn to the back is the animator's current state.
  bool showsBack() const;

  // The hand starts at rest with its palm to the front: the end of the turn to the front.
  void onStart() override;
  void onAfterFrame() override;
  void onTriggerEnter(kd::Collider2D& other) override;
};
