#pragma once
// A potion of the magic potion game: a bottle on the shelf (`potion` true) that the child drags
// into the blender, or an entry of the mission board (`potion` false) that shows a wanted potion.
//
// A shelf potion dropped into the blender ("BlenderImage") glides to the pouring spot, tips and
// pours, tells the game which potion went in, and goes back to the shelf. Pick-ups and pours are
// refused while a pour sequence or a restart of the board is under way (the game's flags).
#include "game/tools/grabbable.h"
#include "platform/core/engine.h"

class PotionScript : public kd::Component, public Grabbable {
 public:
  int potionIndex = 0;
  bool potion = false;
  bool potionUsed = false;
  kd::Vec3 startPosition;
  bool holdingThisPotion = false;
  float startSpeed = 0;
  bool pouring = false;

  // The automatic maker pours this potion: glide to the pouring spot, pour, go home.
  void GoToPouringPositionAndPour();
  // A stepped return to the shelf at the game's potionsReturningSpeed (scaled by the screen's
  // density). The drag component brings a released potion home, so nothing in the game calls it;
  // a scene may bind it ("PotionScript.ReturnToStartPosition").
  void ReturnToStartPosition();
  // The finger may always take a bottle; while a pour is under way the game stops it moving
  // instead (its drag speed goes to 0).
  bool mayBeGrabbed() const override { return true; }

  static void declareFields(kd::FieldList<PotionScript>& f);

  void onStart() override;
  void onEnabled() override;
  void onPointerDown(const kd::PointerEvent& event) override;
  void onPointerUp(const kd::PointerEvent& event) override;
  void onTriggerEnter(kd::Collider2D& other) override;

 private:
  kd::Sequence PourSequence();
  kd::Sequence ReturnSequence();
  void setTrigger(bool on);
  void letGo();
  bool started_ = false;
};
