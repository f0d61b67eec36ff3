#pragma once
// A bone piece of the X-ray puzzle, or the gap a piece belongs in (same boneIndex). A piece takes
// the finger through the UI; its trigger is on only while it is held, so it can click into a gap
// only while the child drags it there. Released anywhere but its gap it floats back to exactly
// where it lay; matched, it settles into its gap and never moves again.
#include "game/tools/grabbable.h"
#include "platform/core/engine.h"

class BonePartScript : public kd::Component, public Grabbable {
 public:
  int boneIndex = 0;
  bool boneMatched = false;
  // Local position at start.
  kd::Vec3 startPosition;
  bool holdingThisPart = false;
  // A small picture of the piece, hidden once it is matched.
  kd::Handle<kd::GameObject> smallImageObject;
  // A piece (true) or a gap (false).
  bool part = false;

  // A released piece closer than this (canvas pixels) to where it lay is put there at once.
  static constexpr float kSnapDistance = 2;
  // A settling piece closer than this to its gap is put in it.
  static constexpr float kSettleDistance = 0.02f;

  void ReturnToStartPosition();
  // The finger may always take a piece; a matched one holds still because it settles with its drag
  // component switched off.
  bool mayBeGrabbed() const override { return true; }
  // Puts the piece back at rest: not held, trigger off, in its gap when matched, else where it
  // lay. The puzzle does this when its panel is shown again.
  void PutAtRest();
  // Where a matched piece sits (its gap's local position).
  kd::Vec3 matchedPosition() const { return matchedPosition_; }

  static void declareFields(kd::FieldList<BonePartScript>& f);

  void onStart() override;
  void onPointerDown(const kd::PointerEvent& event) override;
  void onPointerUp(const kd::PointerEvent& event) override;
  void onTriggerEnter(kd::Collider2D& other) override;

 private:
  kd::Sequence ReturnSequence();
  kd::Sequence SettleSequence(kd::Vec3 goal);
  void setTrigger(bool on);

  kd::Vec3 matchedPosition_;
};
