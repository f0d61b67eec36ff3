#pragma once
// The X-ray frame: a window moved over the patient that shows the bones beneath it. The bones
// picture inside the frame is kept at the origin of the frame's grandparent after every frame,
// so the bones stay put on the patient whatever the frame does.
#include "platform/core/engine.h"

class Rendgen : public kd::Component {
 public:
  kd::Handle<kd::GameObject> bonesImage;
  bool holdingRendgen = false;     // cleared at start and reset; nothing reads it
  kd::Vec3 mouseOffset;            // nothing reads it
  kd::Vec3 bonesStartPositionOffset;
  bool brokenBoneFound = false;    // cleared at start and reset; nothing reads it

  // Frame and bones back to their start places; the frame's own trigger on.
  void SetStartPosition();
  // Keeps the bones at the origin of the frame's grandparent.
  void MoveRendgen();

  static void declareFields(kd::FieldList<Rendgen>& f);

  void onStart() override;
  void onAfterFrame() override { MoveRendgen(); }

 private:
  kd::Vec3 rendgenStartPosition_;
  kd::Vec3 bonesStartPosition_;
  bool returningToStartPosition_ = false;
};
