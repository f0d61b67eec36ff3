#pragma once
// Drag movement of the dark overlay ("BlacknessHolder") that the player moves over the mouth.
// It moves like a tool's drag component but is grabbed by pressing its own 2D collider (always),
// moves in the plane 70 in front of the camera, keeps one world unit below the top line, glides
// to a home at z 70 given in the scene, and goes back to scale 1 when let go.
#include "game/tools/drag_body.h"
#include "platform/core/engine.h"

class BlacknesDragScript : public kd::Component, public DragBody {
 public:
  BlacknesDragScript();

  // Takes the current local position as home and clears the holding and returning flags.
  void ItemDragAwake();
  // Lets the overlay go (pause notice, both directions; the flag is not used).
  void OnApplicationPause(bool pauseStatus);

  static void declareFields(kd::FieldList<BlacknesDragScript>& f);

  void onStart() override;
  void onFrame() override;
  void onColliderPress() override;
  void onColliderRelease() override;
  void onApplicationPause(bool paused) override;
};
