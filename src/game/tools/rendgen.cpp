/*
 * Keeps the bones picture still while the frame around it moves, by giving it the opposite of the
 * frame's offset after each frame. onStart records the start places that SetStartPosition later
 * restores, so it has to run before a reset.
 */
#include "game/tools/rendgen.h"

#include "platform/core/content_error.h"
#include "platform/physics2d/box_collider_2d.h"

KD_REGISTER_COMPONENT(Rendgen, "Rendgen");

void Rendgen::declareFields(kd::FieldList<Rendgen>& f) {
  f.setting("bonesImage", &Rendgen::bonesImage)
      .state("holdingRendgen", &Rendgen::holdingRendgen)
      .setting("mouseOffset", &Rendgen::mouseOffset)
      .state("bonesStartPositionOffset", &Rendgen::bonesStartPositionOffset)
      .state("brokenBoneFound", &Rendgen::brokenBoneFound);
}

void Rendgen::onStart() {
  holdingRendgen = false;
  brokenBoneFound = false;
  returningToStartPosition_ = false;
  if (!bonesImage) throw kd::ContentError(gameObject().path() + ": Rendgen has no bonesImage");
  rendgenStartPosition_ = gameObject().localPosition();
  bonesStartPosition_ = rendgenStartPosition_ * -1.0f;
  bonesStartPositionOffset = bonesImage->localPosition() + rendgenStartPosition_;
  SetStartPosition();
}

void Rendgen::SetStartPosition() {
  brokenBoneFound = false;
  holdingRendgen = false;
  gameObject().setLocalPosition(rendgenStartPosition_);
  if (bonesImage) bonesImage->setLocalPosition(bonesStartPosition_);
  if (auto* collider = get<kd::BoxCollider2D>()) collider->setEnabled(true);
}

void Rendgen::MoveRendgen() {
  if (!bonesImage) return;
  const kd::GameObject* parent = gameObject().parent();
  const kd::Vec3 parentPosition = parent ? parent->localPosition() : kd::Vec3{};
  // A frame at (30, 20) under a parent at (5, 0) puts the bones at (-35, -20), so the three
  // offsets add up to zero. This counts positions only, not a scale or rotation of frame or
  // parent.
  bonesImage->setLocalPosition(gameObject().localPosition() * -1.0f - parentPosition);
}
