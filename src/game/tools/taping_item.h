#pragma once
// The taping tool (plaster, bandage, blanket): dragged onto a spot on the patient, it flies onto
// the spot by itself and is then applied by tapping it a set number of times. Each tap plays the
// tool's taping animation, the last one its final animation. The drag component beside it does
// the moving; this component chooses the spots at set-up, shows the hint panel while the tool is
// in use, locks the other tools while it sits on a spot, and when every spot is taped shows the
// tool's done marker and reports the finished tool to the level controller.
//
// Spots and done flags are parallel lists sharing the spot's index. The tap count and the
// "sitting on a spot" flag start again for every spot, so a tool with several spots can tape
// them one after the other.
//
// Flow: resting -> held (grab) -> flying to a spot (all movement locked) -> on the spot, waiting
// for taps -> tap animation (0.7 s, further taps ignored) -> ... -> taped (sent home, movement
// released) -> finished once every spot is taped (no further grab).
#include <string>
#include <vector>

#include "game/tools/grabbable.h"
#include "game/tools/tool_hints.h"
#include "platform/animation/animator.h"
#include "platform/core/asset_ref.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"

class TapingItem : public kd::Component, public Grabbable {
 public:
  // Candidate spots; the unchosen ones are destroyed at set-up.
  std::vector<kd::Handle<kd::GameObject>> allTargetItems;
  int targetItemsCountMin = 1;
  // Upper bound of the choice, exclusive when it differs from the minimum.
  int targetItemsCountMax = 1;
  // The chosen spots, in the order chosen.
  std::vector<kd::Handle<kd::GameObject>> targetItems;
  // Per spot: taped.
  std::vector<bool> itemsDone;
  // Candidate indicator marks, parallel to allTargetItems; may be empty.
  std::vector<kd::Handle<kd::GameObject>> allIndicatorImagesObjectHolders;
  std::vector<kd::Handle<kd::GameObject>> indicatorImagesObjects;
  // Taps that apply the tool to one spot.
  int tapsNeeded = 1;
  // Taps counted so far on the current spot.
  int tapsOnItem = 0;
  // The tool sits on a spot: a pointer down is a tap.
  bool readyForTapping = false;
  // A tap is accepted now (false while a tap's animation runs).
  bool canTap = true;
  // The hint panel shown while the tool is in use, and the level's button bar hidden meanwhile.
  kd::Handle<kd::GameObject> tutorialObjectHolder;
  kd::Handle<kd::GameObject> buttonsHolder;
  kd::Handle<kd::Image> tutorialImageHolder;
  kd::Sprite thisItemTutorialImage;
  // Check icon; its first child animates "CheckIconVisible", "CheckIconInvis", "CheckIconFinished".
  kd::Handle<kd::GameObject> tutorialCheckImageObjectHolder;
  // The patient looks sad while the tool is held.
  bool thisItemMakesCharacterSad = false;
  // Taps are accepted only when set.
  bool itemAnimatedWhenOverItem = false;
  kd::Handle<kd::Animator> anim;
  // State played on every tap but the last (the last plays "<anim's object>TapingFinal").
  std::string animationName;
  // Play "SmallParticle" after a spot is taped.
  bool playFinishedItemUsingParticle = false;
  // On arrival, play "<spot>Active" on the spot's "AnimationHolder" child.
  bool ObjectAnimateWhenTargetReached = false;
  // The spot being taped.
  kd::Handle<kd::GameObject> activeSceneObject;
  // The tool's done marker (given by the level controller, or its own from the scene).
  kd::Handle<kd::GameObject> finishedUsingItemMarkHolder;
  // 1 s after a spot is taped, hide its "AnimationHolder" child.
  bool hideTargetGraphics = false;
  // The tool has an active (held) and an inactive (resting) look.
  bool swapItemGraphics = false;
  kd::Handle<kd::GameObject> activeItemGraphicsHolder;
  kd::Handle<kd::GameObject> inactiveItemGraphicsHoler;
  // Local scale of the tool while it sits on a spot.
  bool setItemScaleWhenTargetReached = false;
  kd::Vec3 itemReachedScale{1, 1, 1};
  // Sound played on every tap (empty: none).
  std::string itemSound;
  // Tap hint, shown while a tap is expected.
  kd::Handle<kd::GameObject> tappingAnimationHolder;

  // Chooses the spots at random; the unchosen candidates are destroyed.
  void SetItemAwake();
  // True when every spot is taped (no spots counts as finished).
  bool CheckIfAllItemsAreFinished() const;
  // The finger may take the tool while it has work left.
  bool mayBeGrabbed() const override { return !CheckIfAllItemsAreFinished(); }
  // Starts the flight onto `target`; `timeOnPosition` is not used.
  void GoToPositionAndAnimate(kd::GameObject& target, float timeOnPosition);
  // The movement lock: after `time` seconds the drag component of every tool of this tool's row
  // (this one included) and of every outer tool is disabled.
  kd::Sequence DisableMovementForAllItemsAfterTime(float time);
  // The movement release: the same drag components enabled again, each tool sent home.
  void EnableMovementForAllItems();

  // The index of `target` in targetItems, -1 when it is not one of them.
  int indexOfTarget(const kd::GameObject* target) const;
  // The pick indices of the last set-up (each indexes the shrinking candidate list).
  const std::vector<int>& pickIndices() const { return targetIndices_; }

  static void declareFields(kd::FieldList<TapingItem>& f);

  void onPointerDown(const kd::PointerEvent& event) override;
  void onPointerUp(const kd::PointerEvent& event) override;
  void onTriggerEnter(kd::Collider2D& other) override;

 private:
  kd::Sequence GoToTarget(kd::Handle<kd::GameObject> target);
  kd::Sequence Tap();
  void reportFinishedTool();
  tool_hints::Hints hints() const;
  void playOnAnim(const std::string& state) const;

  std::vector<int> targetIndices_;
};
