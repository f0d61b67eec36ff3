#pragma once
// The hold-over tool: grabbed in the tool row and held over its targets on the patient (cuts,
// splinters, calluses) until each target's work runs out. The drag component beside it does the
// moving; this component chooses the targets at set-up, shows the hint panel while the tool is
// held, works a target off in every physics step the tool's trigger stays on it (plainly held or
// rubbed), fades or shrinks the target's picture, and when every target is done shows the tool's
// done marker and reports the finished tool to the level controller.
//
// Targets, work left and done flags are parallel lists sharing the target's index.
//
// The chaining features of the same component (hold_item_chaining.cpp): just-drag tools that
// complete a target on touch, popups and panels opened through the menu manager, the wait
// sequence, the go-to-target flight, the movement lock of the tool row and its release, and the
// dependent tool's replay of the picks.
//
// A finished tool reports to the level once, whichever of its paths (touch, wait, popup choice,
// sub-item) gets there first; the finishing visuals may repeat.
#include <string>
#include <vector>

#include "game/tools/grabbable.h"
#include "game/tools/tool_hints.h"
#include "platform/animation/animator.h"
#include "platform/core/asset_ref.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"

class HoldItemOverItem : public kd::Component, public Grabbable {
 public:
  // Candidate targets; after set-up the unchosen (destroyed) ones.
  std::vector<kd::Handle<kd::GameObject>> allTargetItems;
  int targetItemsCountMin = 1;
  // Upper bound of the choice, exclusive when it differs from the minimum.
  int targetItemsCountMax = 1;
  // The chosen targets, in the order chosen.
  std::vector<kd::Handle<kd::GameObject>> targetItems;
  // Work each target needs (positive).
  float progressTime = 1;
  // Work left per target.
  std::vector<float> progressTimeByItem;
  std::vector<bool> itemsDone;
  bool itemAnimatedWhenOverItem = false;
  kd::Handle<kd::Animator> anim;
  std::string animationName;
  bool itemParticlePlayWhenOverItem = false;  // no effect
  bool itemParticlePlayWhenGrabed = false;    // not used
  bool playAnimationWhenGrabbed = false;
  std::string grabbedAnimationName;
  // Work done per second of physics time over a target.
  float itemsProgressSpeed = 1;
  bool fadeout = false;
  bool scale = false;
  // Candidate pictures, parallel to allTargetItems (needed with fadeout or scale).
  std::vector<kd::Handle<kd::Image>> allFadeoutImages;
  std::vector<kd::Handle<kd::Image>> fadeoutImages;
  // Candidate indicator marks, parallel to allTargetItems; may be empty.
  std::vector<kd::Handle<kd::GameObject>> allIndicatorImagesObjectHolders;
  std::vector<kd::Handle<kd::GameObject>> indicatorImagesObjects;
  bool justDragToAppropriatePlace = false;
  bool animateWhenJustDragIsTrue = false;
  // Work counts only in steps in which the finger moves right or up.
  bool rub = false;
  bool opensPopup = false;
  kd::Handle<kd::GameObject> itemPopup;
  bool justOpensPopup = false;
  // The hint panel shown while the tool is in use, and the level's button bar hidden meanwhile.
  kd::Handle<kd::GameObject> tutorialObjectHolder;
  kd::Handle<kd::GameObject> buttonsHolder;
  kd::Handle<kd::Image> tutorialImageHolder;
  kd::Sprite thisItemTutorialImage;
  // Check icon; its first child animates "CheckIconVisible", "CheckIconInvis", "CheckIconFinished".
  kd::Handle<kd::GameObject> tutorialCheckImageObjectHolder;
  bool needsWaitTime = false;
  float waitTime = 0;
  bool subItem = false;
  kd::Handle<kd::GameObject> parentItem;
  int subItemIndex = 0;
  bool opensPanel = false;
  kd::Handle<kd::GameObject> itemPanel;
  bool playFinishedItemUsingParticle = false;
  // The target the tool last entered; kept while a popup, panel or wait of the tool is about it
  // (leaving a target clears it only while the tool is held).
  kd::Handle<kd::GameObject> activeSceneObject;
  bool needSpriteSetAndAnimationPlay = false;
  kd::Sprite spriteThatNeedsToBeSet;
  // Hide the target's "AnimationHolder" child when the target is completed.
  bool hideTargetGraphics = false;
  bool itemDependsOnThisItem = false;
  kd::Handle<HoldItemOverItem> itemThatDependsOnThisItem;
  bool itemNeedsToBeDoneBeforeThisOne = false;
  kd::Handle<HoldItemOverItem> itemThatNeedToBeDone;
  bool additionalObjectAppearWhenItemIsActive = false;  // not used
  bool additionalObjectWhenItemActiveAnimated = false;  // not used
  kd::Handle<kd::Animator> additionalObjectAnimator;    // not used
  // The patient looks sad while this tool is held.
  bool thisItemMakesCharacterSad = false;
  bool thisItemOpensMiniGame = false;
  bool opensAppropriatePanel = false;
  std::vector<kd::Handle<kd::GameObject>> popupItems;
  // Play soundName while the tool works on a target.
  bool soundNeedsToPlayWhenOnTarget = false;
  std::string soundName;
  bool needsToShowClockAnimation = false;
  bool goesToAppropriatePositionAndAnimate = false;
  // A companion object shown while the tool is held; its first child animates
  // "<name>Show" and "<name>Hide".
  bool showAdditionalItem = false;
  kd::Handle<kd::GameObject> additionalObjectHolder;
  bool graphicsDissappearWhenTargetReached = false;
  // Active (held) and inactive (resting) looks of the tool.
  bool swapItemGraphics = false;
  kd::Handle<kd::GameObject> activeItemGraphicsHolder;
  kd::Handle<kd::GameObject> inactiveItemGraphicsHoler;
  // The tool's done marker (given by the level controller, or its own from the scene).
  kd::Handle<kd::GameObject> finishedUsingItemMarkHolder;

  // Chooses the targets at random; the unchosen candidates and their pictures are destroyed.
  // Does nothing for a tool with a prerequisite (it gets its targets from the prerequisite).
  void SetItemAwake();
  // True when every target is done (no targets counts as finished).
  bool CheckIfAllItemsAreFinished() const;
  // The finger may take the tool while it has work left.
  bool mayBeGrabbed() const override { return !CheckIfAllItemsAreFinished(); }
  // Lets the tool go: the drag component glides it home, the hint panel gives way to the buttons.
  void StopHoldingItem();

  // A choice of the popup the tool opened was taken: the spot the touch marked is settled.
  void ChoiceTaken() { spotAwaitingChoice_ = -1; }
  // The spot whose touch opened a choice popup that has not been answered yet (-1: none).
  int spotAwaitingChoice() const { return spotAwaitingChoice_; }

  // True when any of popupItems is active.
  bool CheckIfAppropriatePanelIsOpened() const;
  // True when the prerequisite tool has completed `target` (the entry at this tool's index of it).
  bool CheckIfNeededItemIsFinishedForCurrentObject(const kd::GameObject& target) const;
  // For a sub-item tool that finished: records the parent's target being treated in subItemIndex;
  // true (with "BigParticle" and the popup's finish button shown) when every sibling sub-item
  // tool is finished.
  bool CheckIfAllSubitemsAreDone();

  // The finishing steps: check icon, release, done marker, a sub-item's completion of its parent's
  // target, and the report to the level (at most once per tool). The wait sequence passes
  // `fromWait`: a finished third phase then also makes the patient happy.
  void RunFinishingSteps(bool fromWait = false);
  bool reportedToLevel() const { return reported_; }

  // Chaining: the target animation, the wait sequence, the movement lock and release, and the
  // go-to-target flight.
  void SetSpriteForImageHolderAndPlayAnimation();
  void WaitForItemToFinishWorking(float time);
  kd::Sequence WaitForItemToFinish(float time);
  kd::Sequence DisableMovementForAllItemsAfterTime(float time);
  void EnableMovementForAllItems();
  void GoToPositionAndAnimate(kd::GameObject& target, float timeOnPosition);

  // The index of `target` in targetItems, -1 when it is not one of them.
  int indexOfTarget(const kd::GameObject* target) const;
  bool alreadyWaiting() const { return alreadyWaiting_; }
  // The pick indices of the last set-up (each indexes the shrinking candidate list).
  const std::vector<int>& pickIndices() const { return targetIndices_; }

  static void declareFields(kd::FieldList<HoldItemOverItem>& f);

  void onCreated() override;
  void onEnabled() override;
  void onStart() override;
  void onPointerDown(const kd::PointerEvent& event) override;
  void onPointerUp(const kd::PointerEvent& event) override;
  void onApplicationPause(bool paused) override;
  void onTriggerEnter(kd::Collider2D& other) override;
  void onTriggerStay(kd::Collider2D& other) override;
  void onTriggerLeave(kd::Collider2D& other) override;

 private:
  void completeTarget(size_t index, kd::GameObject& target);
  // The target's indicator ring shows the share of its work still to do.
  void showWorkLeftOnRing(size_t index);
  // Target entry of a just-drag tool (first touch) and the reopening of a treated spot's popup.
  void firstTouch(size_t index, kd::GameObject& target);
  void reopenPopup(size_t index);
  bool dressingAllowsTouch() const;
  // The popup a touch on target `index` opens (content error when it is missing).
  kd::GameObject& popupFor(size_t index, bool logChoice) const;
  // Shows through the level's menu manager; on success the tool watches it until it closes.
  bool showThroughMenu(kd::GameObject& popup);
  kd::Sequence WatchOpenedPopup(kd::Handle<kd::GameObject> popup);
  kd::Sequence ShowDoneMarkerAgain();
  void showDoneMarkerAtItsEnd() const;
  // A spot the touch marked done while `popup` offers choices for this tool waits for one.
  void awaitChoiceFor(const kd::GameObject& popup, int spot);
  bool offersChoicesForThisTool(const kd::GameObject& popup) const;
  // Where `target` lies in the tool's own parent.
  kd::Vec2 placeOf(const kd::GameObject& target) const;
  kd::Sequence ClearTrayMark();
  kd::Sequence FlyToTarget(kd::Handle<kd::GameObject> target);
  void startMovementLock(float delay);
  // The drag component lets the tool go: not held, glide home.
  void dropTool();
  void replayPicksOnDependent();
  void requireWaitTime(float time) const;
  void blinkPrerequisite() const;
  void playOnCompanion(const char* suffix) const;
  tool_hints::Hints hints() const;

  bool alreadyWaiting_ = false;
  std::vector<int> targetIndices_;
  bool reported_ = false;
  int waitsRunning_ = 0;
  int locksPending_ = 0;
  int spotAwaitingChoice_ = -1;
};
