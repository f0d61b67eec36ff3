#pragma once
// A germ in the patient's mouth. It can be squashed only while the lens ("BlacknessHolder") lies
// over it; then it shows brightly and wiggles, elsewhere it stays dim in the dark mouth. A tap on
// a lit germ squashes it and the counter goes down; the last one needed wins the game.
//
// Layout: the germ object (tag "Bacteria") under the game's root, its child 0 the animated holder
// ("MouthBacteriaJump", "MouthBacteriaSquashed"), the holder's child 0 this body with its trigger.
#include "platform/core/engine.h"
#include "platform/core/asset_ref.h"

class Bacteria : public kd::Component {
 public:
  bool alreadySquashed = false;
  bool visible = false;
  // The splat a squashed germ leaves, in its own colour.
  kd::Sprite squashedSprite;

  void BacteriaClicked();
  // Shows and keeps the germ squashed (also for the game's final squash).
  void Squashed();

  static void declareFields(kd::FieldList<Bacteria>& f) {
    f.state("alreadySquashed", &Bacteria::alreadySquashed)
        .state("visible", &Bacteria::visible)
        .setting("squashedSprite", &Bacteria::squashedSprite);
  }

  void onCreated() override;
  void onTriggerEnter(kd::Collider2D& other) override;
  void onTriggerLeave(kd::Collider2D& other) override;
  void onColliderPress() override;

 private:
  void showLit(bool lit);
};
