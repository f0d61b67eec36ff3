/*
 * Treats spots on the patient with a tool the player holds over them. Set-up picks the targets at
 * random, onTriggerStay takes work off a target for as long as the tool stays on it, and the last
 * completed target leads into RunFinishingSteps, which reports the tool to the level. Tools that
 * act on touch alone go from onTriggerEnter to firstTouch instead. The lists of targets, work
 * left, done flags, pictures and indicators run in parallel, so one index means the same target in
 * each that is filled. Entering or staying on a target does nothing unless the ItemDragScript on
 * the same object says the tool is held.
 */
#include "game/tools/hold_item_over_item.h"

#include <algorithm>

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/tools/finished_target_particle.h"
#include "game/tools/item_drag_script.h"
#include "game/tools/tool_hints.h"
#include "game/tools/tool_targets.h"
#include "platform/core/content_error.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics2d/collider_2d.h"
#include "platform/random/random.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(HoldItemOverItem, "HoldItemOverItem");

// Presses on a tool's pictures reach the tool object.
static const bool kHoldItemTakesPointer = kd::UiPointerRouter::registerHandlerType<HoldItemOverItem>();

namespace {

using tool_targets::moveEntry;
using tool_targets::setActive;

// A rubbing step counts only when the finger moved more than this on "Mouse X" or "Mouse Y"
// since the last frame that ran a step: a window's frames without pointer news in the middle of
// a stroke must not break it.
constexpr float kRubThreshold = 0.02f;
// Fading stops below this alpha, shrinking below this scale.
constexpr float kFadeFloor = 0.5f;
constexpr float kShrinkFloor = 0.3f;

// Gives null both for a holder without children and for a first child without an Animator; the
// caller decides whether that is an error.
kd::Animator* firstChildAnimator(const kd::GameObject& holder) {
  kd::GameObject* child = holder.child(0);
  return child ? child->get<kd::Animator>() : nullptr;
}

}  // namespace

// The declared names are separate strings, so renaming a member does not change them:
// alreadyWaiting_ and targetIndices_ are declared without their underscore.
void HoldItemOverItem::declareFields(kd::FieldList<HoldItemOverItem>& f) {
  using H = HoldItemOverItem;
  f.setting("allTargetItems", &H::allTargetItems)
      .setting("targetItemsCountMin", &H::targetItemsCountMin)
      .setting("targetItemsCountMax", &H::targetItemsCountMax)
      .state("targetItems", &H::targetItems)
      .setting("progressTime", &H::progressTime)
      .state("progressTimeByItem", &H::progressTimeByItem)
      .state("itemsDone", &H::itemsDone)
      .setting("itemAnimatedWhenOverItem", &H::itemAnimatedWhenOverItem)
      .setting("anim", &H::anim)
      .setting("animationName", &H::animationName)
      .setting("itemParticlePlayWhenOverItem", &H::itemParticlePlayWhenOverItem)
      .setting("itemParticlePlayWhenGrabed", &H::itemParticlePlayWhenGrabed)
      .setting("playAnimationWhenGrabbed", &H::playAnimationWhenGrabbed)
      .setting("grabbedAnimationName", &H::grabbedAnimationName)
      .setting("itemsProgressSpeed", &H::itemsProgressSpeed)
      .setting("fadeout", &H::fadeout)
      .setting("scale", &H::scale)
      .setting("allFadeoutImages", &H::allFadeoutImages)
      .state("fadeoutImages", &H::fadeoutImages)
      .setting("allIndicatorImagesObjectHolders", &H::allIndicatorImagesObjectHolders)
      .state("indicatorImagesObjects", &H::indicatorImagesObjects)
      .setting("justDragToAppropriatePlace", &H::justDragToAppropriatePlace)
      .setting("animateWhenJustDragIsTrue", &H::animateWhenJustDragIsTrue)
      .setting("rub", &H::rub)
      .setting("opensPopup", &H::opensPopup)
      .setting("itemPopup", &H::itemPopup)
      .setting("justOpensPopup", &H::justOpensPopup)
      .setting("tutorialObjectHolder", &H::tutorialObjectHolder)
      .setting("buttonsHolder", &H::buttonsHolder)
      .setting("tutorialImageHolder", &H::tutorialImageHolder)
      .setting("thisItemTutorialImage", &H::thisItemTutorialImage)
      .setting("tutorialCheckImageObjectHolder", &H::tutorialCheckImageObjectHolder)
      .setting("needsWaitTime", &H::needsWaitTime)
      .setting("waitTime", &H::waitTime)
      .state("alreadyWaiting", &H::alreadyWaiting_)
      .setting("subItem", &H::subItem)
      .setting("parentItem", &H::parentItem)
      .state("subItemIndex", &H::subItemIndex)
      .setting("opensPanel", &H::opensPanel)
      .setting("itemPanel", &H::itemPanel)
      .setting("playFinishedItemUsingParticle", &H::playFinishedItemUsingParticle)
      .state("activeSceneObject", &H::activeSceneObject)
      .setting("needSpriteSetAndAnimationPlay", &H::needSpriteSetAndAnimationPlay)
      .setting("spriteThatNeedsToBeSet", &H::spriteThatNeedsToBeSet)
      .setting("hideTargetGraphics", &H::hideTargetGraphics)
      .setting("itemDependsOnThisItem", &H::itemDependsOnThisItem)
      .setting("itemThatDependsOnThisItem", &H::itemThatDependsOnThisItem)
      .setting("itemNeedsToBeDoneBeforeThisOne", &H::itemNeedsToBeDoneBeforeThisOne)
      .setting("itemThatNeedToBeDone", &H::itemThatNeedToBeDone)
      .setting("additionalObjectAppearWhenItemIsActive", &H::additionalObjectAppearWhenItemIsActive)
      .setting("additionalObjectWhenItemActiveAnimated", &H::additionalObjectWhenItemActiveAnimated)
      .setting("additionalObjectAnimator", &H::additionalObjectAnimator)
      .setting("thisItemMakesCharacterSad", &H::thisItemMakesCharacterSad)
      .setting("thisItemOpensMiniGame", &H::thisItemOpensMiniGame)
      .setting("opensAppropriatePanel", &H::opensAppropriatePanel)
      .setting("popupItems", &H::popupItems)
      .setting("soundNeedsToPlayWhenOnTarget", &H::soundNeedsToPlayWhenOnTarget)
      .setting("soundName", &H::soundName)
      .setting("needsToShowClockAnimation", &H::needsToShowClockAnimation)
      .setting("goesToAppropriatePositionAndAnimate", &H::goesToAppropriatePositionAndAnimate)
      .setting("showAdditionalItem", &H::showAdditionalItem)
      .setting("additionalObjectHolder", &H::additionalObjectHolder)
      .setting("graphicsDissappearWhenTargetReached", &H::graphicsDissappearWhenTargetReached)
      .state("targetIndices", &H::targetIndices_)
      .setting("swapItemGraphics", &H::swapItemGraphics)
      .setting("activeItemGraphicsHolder", &H::activeItemGraphicsHolder)
      .setting("inactiveItemGraphicsHoler", &H::inactiveItemGraphicsHoler)
      .setting("finishedUsingItemMarkHolder", &H::finishedUsingItemMarkHolder);
}

// --- set-up ----------------------------------------------------------------------------------

void HoldItemOverItem::SetItemAwake() {
  // Stands before the return below so that a tool with a prerequisite is checked as well;
  // requireWaitTime throws for a wait under 0.5 s.
  if (needsWaitTime) requireWaitTime(waitTime);
  // A tool with a prerequisite picks nothing itself. The prerequisite fills its lists in
  // replayPicksOnDependent, so target i of one tool belongs to target i of the other.
  if (itemNeedsToBeDoneBeforeThisOne) return;
  kd::Random& random = engine().random();
  targetIndices_.clear();
  // With equal bounds the count is fixed and no random number is drawn for it.
  int n = targetItemsCountMin;
  if (targetItemsCountMax != targetItemsCountMin) n = random.range(targetItemsCountMin, targetItemsCountMax);

  for (auto& indicator : allIndicatorImagesObjectHolders) setActive(indicator, false);
  progressTimeByItem.clear();
  itemsDone.clear();
  // The dependent's lists are only emptied here. They are filled again when this tool's onStart
  // calls replayPicksOnDependent.
  if (itemDependsOnThisItem) {
    if (HoldItemOverItem* dependent = itemThatDependsOnThisItem.get()) {
      for (auto& indicator : dependent->allIndicatorImagesObjectHolders) setActive(indicator, false);
      dependent->progressTimeByItem.clear();
      dependent->itemsDone.clear();
    } else {
      kd::Log::error(gameObject().path() + ": itemDependsOnThisItem is set but the dependent tool (itemThatDependsOnThisItem) is missing");
    }
  }
  // One popup per candidate spot: the popups follow the picks, so a spot opens its own.
  std::vector<kd::Handle<kd::GameObject>> candidatePopups;
  // The swap leaves popupItems empty, and each pick then adds one entry, so popupItems[i] ends up
  // beside targetItems[i]. Without candidate popups it stays empty.
  candidatePopups.swap(popupItems);

  for (int pick = 0; pick < n; ++pick) {
    // k is a position in the candidate list as it stands at this pick. The same k is used on every
    // parallel list and recorded in sequence, because replayPicksOnDependent repeats exactly these
    // moves on the dependent's lists; another order there would pair the wrong spots.
    const int k = random.range(0, static_cast<int>(allTargetItems.size()));
    const auto at = static_cast<size_t>(k);
    moveEntry(allTargetItems, at, targetItems, "allTargetItems", *this);
    targetIndices_.push_back(k);
    if (!allIndicatorImagesObjectHolders.empty())
      moveEntry(allIndicatorImagesObjectHolders, at, indicatorImagesObjects, "allIndicatorImagesObjectHolders", *this);
    if (fadeout || scale) moveEntry(allFadeoutImages, at, fadeoutImages, "allFadeoutImages", *this);
    if (!candidatePopups.empty()) moveEntry(candidatePopups, at, popupItems, "popupItems", *this);
    progressTimeByItem.push_back(progressTime);
    itemsDone.push_back(false);
  }

  // The unchosen spots disappear from the patient.
  for (auto& candidate : allTargetItems)
    if (candidate) candidate->destroy();
  // When neither fadeout nor scale is set, no picture was moved out of this list, so all the
  // pictures in it are removed together with their objects.
  for (auto& picture : allFadeoutImages)
    if (picture) picture->gameObject().destroy();
}

// Only a sub-item sets itself up on creation. Any other tool relies on a call of SetItemAwake from
// outside, and one with a dependent needs it before onStart, which hands on the recorded picks.
void HoldItemOverItem::onCreated() {
  if (!subItem) return;
  SetItemAwake();
  if (auto* drag = get<ItemDragScript>()) drag->ItemDragAwake();
}

void HoldItemOverItem::onEnabled() {
  // A sub-item tool shown again finished shows its done marker's end state at once.
  if (!subItem || !CheckIfAllItemsAreFinished()) return;
  if (!finishedUsingItemMarkHolder) return;
  showDoneMarkerAtItsEnd();
  startSequence("ShowDoneMarkerAgain", ShowDoneMarkerAgain());
}

void HoldItemOverItem::showDoneMarkerAtItsEnd() const {
  kd::Animator* marker = finishedUsingItemMarkHolder ? finishedUsingItemMarkHolder->get<kd::Animator>() : nullptr;
  // The last two arguments are layer 0 and the start position 1, the end of the animation, so the
  // marker appears finished instead of playing through again.
  if (marker) marker->play("ItemDoneAnimation", 0, 1);
}

kd::Sequence HoldItemOverItem::ShowDoneMarkerAgain() {
  // The marker's own animator starts afresh when the popup around both comes back, and it may
  // be enabled after this tool: the end state goes on again once every object of the popup is
  // back, before the frame is drawn.
  co_await kd::wait::endOfFrame();
  showDoneMarkerAtItsEnd();
}

void HoldItemOverItem::onStart() {
  // targetIndices_ must hold the picks by now: with an empty list the dependent would get no
  // targets and lose all its candidate spots.
  if (itemDependsOnThisItem) replayPicksOnDependent();
  if (swapItemGraphics) {
    setActive(activeItemGraphicsHolder, false);
    setActive(inactiveItemGraphicsHoler, true);
  }
}

// --- queries ---------------------------------------------------------------------------------

bool HoldItemOverItem::CheckIfAllItemsAreFinished() const { return tool_targets::allDone(itemsDone); }

int HoldItemOverItem::indexOfTarget(const kd::GameObject* target) const { return tool_targets::indexOf(targetItems, target); }

tool_hints::Hints HoldItemOverItem::hints() const {
  return {gameObject(), indicatorImagesObjects, itemsDone, tutorialObjectHolder, buttonsHolder, tutorialImageHolder,
          thisItemTutorialImage, tutorialCheckImageObjectHolder};
}

bool HoldItemOverItem::CheckIfAppropriatePanelIsOpened() const {
  return std::any_of(popupItems.begin(), popupItems.end(),
                     [](const kd::Handle<kd::GameObject>& popup) { return popup && popup->activeSelf(); });
}

// Applies this tool's own target index to the prerequisite's done list, which works because both
// tools took their picks in the same sequence. An index outside that list means the two do not
// match and throws, rather than counting as "not done".
bool HoldItemOverItem::CheckIfNeededItemIsFinishedForCurrentObject(const kd::GameObject& target) const {
  if (!itemThatNeedToBeDone)
    throw kd::ContentError(gameObject().path() + ": itemNeedsToBeDoneBeforeThisOne without itemThatNeedToBeDone");
  const int i = indexOfTarget(&target);
  const auto& done = itemThatNeedToBeDone->itemsDone;
  if (i < 0 || static_cast<size_t>(i) >= done.size())
    throw kd::ContentError(gameObject().path() + ": the prerequisite tool has no target at index " + std::to_string(i));
  return done[static_cast<size_t>(i)];
}

// Does more than answer: it stores in subItemIndex which of the parent's targets is being treated,
// and on success plays a sound and shows the popup's finish button. RunFinishingSteps reads
// subItemIndex right after the call.
bool HoldItemOverItem::CheckIfAllSubitemsAreDone() {
  HoldItemOverItem* parentTool = parentItem ? parentItem->get<HoldItemOverItem>() : nullptr;
  if (!parentTool) throw kd::ContentError(gameObject().path() + ": parentItem is not a hold-over tool");
  subItemIndex = parentTool->indexOfTarget(parentTool->activeSceneObject.get());
  kd::GameObject* holder = gameObject().parent();
  if (!holder) return false;
  // This tool is among the children too, so its own targets must be marked done before the call.
  // Children without a hold-over component are passed over.
  for (const auto& sibling : holder->children())
    if (auto* tool = sibling->get<HoldItemOverItem>(); tool && !tool->CheckIfAllItemsAreFinished()) return false;
  SoundManager::PlaySound("BigParticle");
  // The expected layout is popup, holder, tool: the popup is the tool's grandparent, and the
  // finish button is the second child of the popup's "Button" object.
  kd::GameObject* popup = holder->parent();
  kd::GameObject* buttons = popup ? popup->childByName("Button") : nullptr;
  kd::GameObject* finishButton = buttons ? buttons->child(1) : nullptr;
  if (!finishButton) throw kd::ContentError(gameObject().path() + ": the popup has no finish button under \"Button\"");
  finishButton->setActive(true);
  return true;
}

// --- grab and release ------------------------------------------------------------------------

void HoldItemOverItem::onPointerDown(const kd::PointerEvent&) {
  auto* drag = get<ItemDragScript>();
  // When the drag component is off or no work is left, the press gives no hints, no animation and
  // no companion.
  if (!drag || !drag->enabled() || CheckIfAllItemsAreFinished()) return;

  tool_hints::showOnGrab(hints());
  if (playAnimationWhenGrabbed && anim) anim->play(grabbedAnimationName);
  // A tool that does not make the patient sad still plays "CharacterIdle", so a grab replaces
  // whatever the previous tool had set. Once allItemsDone is true the patient is left alone.
  if (!LevelManager::allItemsDone) tool_hints::playOnPatient(thisItemMakesCharacterSad ? "CharacterSad" : "CharacterIdle");
  if (showAdditionalItem) playOnCompanion("Show");
  tool_hints::bringSpotsForward(targetItems);

  if (swapItemGraphics) {
    setActive(activeItemGraphicsHolder, true);
    setActive(inactiveItemGraphicsHoler, false);
  }
}

void HoldItemOverItem::onPointerUp(const kd::PointerEvent&) { StopHoldingItem(); }

// The flag is ignored, so pausing and resuming both let go of the tool.
void HoldItemOverItem::onApplicationPause(bool) { StopHoldingItem(); }

// Runs on release, on an application pause and from RunFinishingSteps. It can therefore run twice
// for one grab, first when the work is finished and again when the finger lifts, and its steps
// have to bear that.
void HoldItemOverItem::StopHoldingItem() {
  auto* drag = get<ItemDragScript>();
  if (!drag || !drag->enabled()) return;
  drag->OnApplicationPause(false);

  // "Item7" keeps showing the marks of its unfinished targets.
  const bool keepOpenMarks = gameObject().name() == "Item7";
  for (size_t i = 0; i < indicatorImagesObjects.size(); ++i)
    setActive(indicatorImagesObjects[i], keepOpenMarks && i < itemsDone.size() && !itemsDone[i]);

  // While a popup, panel or wait carries the tool's business on, the hint panel stays.
  auto inactive = [](const kd::Handle<kd::GameObject>& o) { return !o || !o->activeSelf(); };
  // Each line below can only add a reason to hide the panel; none takes one back. Take a tool with
  // needsWaitTime and no popup: while its wait runs, every condition is false and the panel stays
  // until WaitForItemToFinish hides it. If the tool is let go before a wait has begun,
  // alreadyWaiting_ is false and the panel goes at once.
  bool hidePanel = !(needsWaitTime || opensPopup);
  hidePanel = hidePanel || (CheckIfAllItemsAreFinished() && itemPopup && !itemPopup->activeSelf());
  hidePanel = hidePanel || (opensPopup && !opensAppropriatePanel && inactive(itemPopup) && !goesToAppropriatePositionAndAnimate);
  hidePanel = hidePanel || (needsWaitTime && !alreadyWaiting_);
  hidePanel = hidePanel || (goesToAppropriatePositionAndAnimate && drag->returnToStartPosition);
  hidePanel = hidePanel || (opensPopup && opensAppropriatePanel && !CheckIfAppropriatePanelIsOpened() &&
                            !goesToAppropriatePositionAndAnimate);
  if (hidePanel) tool_hints::hidePanel(hints());

  if (playAnimationWhenGrabbed && anim) anim->play(gameObject().name() + "Idle");
  if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) tool_hints::playOnPatient("CharacterIdle");
  // During a running wait the companion stays in view; WaitForItemToFinish plays its "Hide" at the
  // end.
  if (showAdditionalItem && !(needsWaitTime && alreadyWaiting_)) playOnCompanion("Hide");
}

// --- over a target ---------------------------------------------------------------------------

void HoldItemOverItem::onTriggerEnter(kd::Collider2D& other) {
  auto* drag = get<ItemDragScript>();
  if (!drag || !drag->isHoldingItem) return;
  kd::GameObject& target = other.gameObject();
  const int i = indexOfTarget(&target);
  if (i < 0 || static_cast<size_t>(i) >= itemsDone.size()) return;
  target.setAsLastSibling();
  if (itemNeedsToBeDoneBeforeThisOne && !CheckIfNeededItemIsFinishedForCurrentObject(target)) {
    blinkPrerequisite();
    return;
  }
  // Set only after the prerequisite check, so a refused spot does not become the active one. The
  // wait, the target animation and a sub-item looking for its parent's target all read this
  // handle.
  activeSceneObject = &target;
  const auto index = static_cast<size_t>(i);
  // A tool with a prerequisite has already passed its check above, so the dressing is asked only
  // for tools without one. For a tool that carries no DressingItem, dressingAllowsTouch is true.
  const bool prerequisiteOrDressingAllows = itemNeedsToBeDoneBeforeThisOne || dressingAllowsTouch();
  // An open spot gets its first touch. A done spot reacts again only for a tool that just opens a
  // popup and has no mini-game, and then the popup is shown once more without changing the done
  // flag.
  if (!itemsDone[index] && justDragToAppropriatePlace && prerequisiteOrDressingAllows)
    firstTouch(index, target);
  else if (itemsDone[index] && justDragToAppropriatePlace && justOpensPopup && !thisItemOpensMiniGame)
    reopenPopup(index);
  // The done flag is read again because firstTouch may have set it a moment ago; a spot completed
  // by the touch must not start the working animation.
  if (index < itemsDone.size() && !itemsDone[index] && itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate && anim)
    anim->play(animationName);
}

void HoldItemOverItem::onTriggerStay(kd::Collider2D& other) {
  auto* drag = get<ItemDragScript>();
  // Just-drag tools do their job in onTriggerEnter, so staying on a target adds nothing for them.
  if (!drag || !drag->isHoldingItem || justDragToAppropriatePlace) return;
  if (rub) {
    const auto& input = engine().service<kd::Input>();
    if (!(input.stepAxis("Mouse X") > kRubThreshold || input.stepAxis("Mouse Y") > kRubThreshold)) return;
  }
  kd::GameObject& target = other.gameObject();
  const int found = indexOfTarget(&target);
  if (found < 0) return;
  // Asked at every step and not only on entering, so if the prerequisite gets done while this tool
  // rests on the spot, work can begin without leaving it first.
  if (itemNeedsToBeDoneBeforeThisOne && !CheckIfNeededItemIsFinishedForCurrentObject(target)) {
    blinkPrerequisite();
    if (rub) {
      const kd::Animator* prerequisiteAnim = itemThatNeedToBeDone->anim.get();
      kd::Log::info("It's " + (prerequisiteAnim ? prerequisiteAnim->currentStateName() : std::string()));
    }
    return;
  }
  const auto i = static_cast<size_t>(found);
  if (i >= itemsDone.size() || i >= progressTimeByItem.size() || itemsDone[i]) return;

  // With itemsProgressSpeed 1, progressTime 2 and a frame of 0.02 s, each step takes 0.02 off the
  // work left, so the target needs about 100 steps. A speed of 2 halves that.
  const float work = itemsProgressSpeed * engine().time().deltaTime;
  progressTimeByItem[i] -= work;
  if (fadeout || scale) {
    kd::Image* picture = i < fadeoutImages.size() ? fadeoutImages[i].get() : nullptr;
    // A tool that fades or shrinks must have a picture for each target it treats, otherwise its
    // first step on that target throws.
    if (!picture) throw kd::ContentError(gameObject().path() + ": target " + std::to_string(i) + " has no picture");
    // The share of the whole work done in this step: 0.02 of 2 gives 0.01. Fading from alpha 1
    // then stops just under 0.5 after about 51 of the 100 steps, and shrinking from scale 1 just
    // under 0.3 after about 71. The rest of the work changes only the ring.
    const float rate = work / progressTime;
    if (fadeout && picture->color.a >= kFadeFloor) picture->color.a -= rate;
    if (scale) {
      kd::GameObject& p = picture->gameObject();
      if (p.localScale().x >= kShrinkFloor) p.setLocalScale(p.localScale() - kd::Vec3{rate, rate, 0});
    }
  }

  showWorkLeftOnRing(i);

  if (progressTimeByItem[i] <= 0) {
    // Returning here matters: completeTarget has just stopped the tool's sound, and the lines
    // below would start it again.
    completeTarget(i, target);
    return;
  }
  if (soundNeedsToPlayWhenOnTarget && SoundManager::soundOn == 1 && !SoundManager::IsSoundPlaying(soundName))
    SoundManager::PlaySound(soundName);
}

void HoldItemOverItem::showWorkLeftOnRing(size_t i) {
  // The picture stops fading halfway, so the ring tells the rest: it winds down with the work
  // left, and a child sees the spot is still being treated.
  kd::GameObject* ring = i < indicatorImagesObjects.size() ? indicatorImagesObjects[i].get() : nullptr;
  kd::Image* picture = ring ? ring->get<kd::Image>() : nullptr;
  // The ring is optional. A target without an indicator, or one whose indicator has no Image, is
  // treated without this display.
  if (!picture) return;
  picture->imageType = kd::ImageType::Filled;
  picture->fillMethod = kd::FillMethod::Radial360;
  // With 0.5 of 2 left the ring is a quarter full. The last step can take the work left below
  // zero, which the clamp turns into an empty ring.
  picture->fillAmount = std::clamp(progressTimeByItem[i] / progressTime, 0.0f, 1.0f);
}

void HoldItemOverItem::completeTarget(size_t i, kd::GameObject& target) {
  // Has to come before the check at the end, which would otherwise still find this target open. It
  // also makes onTriggerStay skip the target from now on.
  itemsDone[i] = true;
  if (!indicatorImagesObjects.empty() && i < indicatorImagesObjects.size()) setActive(indicatorImagesObjects[i], false);
  if (itemAnimatedWhenOverItem && anim) anim->play(gameObject().name() + "Idle");
  if (fadeout || scale) {
    if (kd::Image* picture = i < fadeoutImages.size() ? fadeoutImages[i].get() : nullptr) {
      // The shrunken picture gets its full size back and is hidden through its alpha instead, so
      // scale-only tools end with an invisible picture as well.
      if (scale) picture->gameObject().setLocalScale({1, 1, 1});
      picture->color.a = 0;
    }
  }
  if (playFinishedItemUsingParticle) tool_targets::PlayFinishedTargetParticle(&target);
  if (soundNeedsToPlayWhenOnTarget) SoundManager::StopSound(soundName);
  // Only a plainly held tool with a prerequisite and a rubbing tool without one hide the
  // target's graphics.
  if (hideTargetGraphics && rub != itemNeedsToBeDoneBeforeThisOne)
    if (kd::GameObject* graphics = target.childByName("AnimationHolder")) graphics->setActive(false);
  if (CheckIfAllItemsAreFinished()) RunFinishingSteps();
}

// Plays the signs of a finished tool, works out whose completion counts and reports it to the
// level. It expects this tool's targets to be marked done already. fromWait is true only when the
// call comes from the end of a wait, and only then can the patient be made happy below.
void HoldItemOverItem::RunFinishingSteps(bool fromWait) {
  tool_hints::playOnCheckIcon(hints(), "CheckIconFinished");
  StopHoldingItem();
  tool_hints::playOnDoneMarker(gameObject(), finishedUsingItemMarkHolder, "finishedUsingItemMarkHolder");

  // The tool whose completion counts: this one, or for a sub-item its parent once the parent is
  // finished.
  HoldItemOverItem* counted = this;
  // A sub-item is not reported itself. counted stays null, and nothing is reported, until all
  // tools beside it are finished and the parent's own target has been marked.
  if (subItem) {
    counted = nullptr;
    if (CheckIfAllSubitemsAreDone()) {
      auto* parentTool = parentItem ? parentItem->get<HoldItemOverItem>() : nullptr;
      if (!parentTool) throw kd::ContentError(gameObject().path() + ": parentItem has no hold-over tool");
      // With a single target, subItemIndex is 0 while the parent is treating it and negative when
      // the parent has no active target; the next check turns the negative case into an error.
      if (parentTool->targetItems.size() != 1)
        throw kd::ContentError(gameObject().path() + ": the parent tool of a sub-item must have exactly one target, it has " +
                               std::to_string(parentTool->targetItems.size()));
      if (subItemIndex < 0 || static_cast<size_t>(subItemIndex) >= parentTool->itemsDone.size())
        throw kd::ContentError(gameObject().path() + ": the parent tool is not treating one of its targets");
      parentTool->itemsDone[static_cast<size_t>(subItemIndex)] = true;
      if (parentTool->CheckIfAllItemsAreFinished()) {
        tool_hints::playOnDoneMarker(gameObject(), parentTool->finishedUsingItemMarkHolder, "the parent's finishedUsingItemMarkHolder");
        counted = parentTool;
      }
    }
  }
  // The report comes last (a sub-item has already marked its parent's target) and only once.
  if (!counted || counted->reported_) return;
  LevelManager* level = LevelManager::levelManager.get();
  if (!level) throw kd::ContentError(gameObject().path() + ": no level controller to report the finished tool to");
  // Set before the level is called, so that a further call of this method for the same tool stops
  // at the check above and the tool is counted once.
  counted->reported_ = true;
  level->CountFinishedItem();
  const bool phaseFinished = level->ShowNextPhaseButtonIfPhaseIsFinished();
  // Phases count from 0. With four phaseQuests the last phase is 3, so phase 2 can pass the
  // condition below; with three, phase 2 is itself the last and cannot. The size is cast before
  // the subtraction, so an empty list gives -1 instead of wrapping round.
  const bool lastPhase = level->currentPhase >= static_cast<int>(level->phaseQuests.size()) - 1;
  if (fromWait && phaseFinished && !lastPhase && level->currentPhase == 2) {
    tool_hints::playOnPatient("CharacterHappy");
    LevelManager::allItemsDone = true;
  }
}

void HoldItemOverItem::onTriggerLeave(kd::Collider2D& other) {
  // Unlike entering and staying, leaving does not ask whether the tool is held: a tool that was
  // just let go must also return to idle and fall silent.
  if (indexOfTarget(&other.gameObject()) < 0) return;
  if (itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate) {
    if (anim) anim->play(gameObject().name() + "Idle");
    // A tool dropped by its popup, panel or wait keeps the target its business is about.
    auto* drag = get<ItemDragScript>();
    if (drag && drag->isHoldingItem) activeSceneObject.reset();
  }
  // Ends the blinking that blinkPrerequisite may have started. The idle state is named after the
  // prerequisite's object, so "Item3" plays "Item3Idle".
  if (itemNeedsToBeDoneBeforeThisOne && itemThatNeedToBeDone && itemThatNeedToBeDone->anim)
    itemThatNeedToBeDone->anim->play(itemThatNeedToBeDone->gameObject().name() + "Idle");
  if (soundNeedsToPlayWhenOnTarget && SoundManager::IsSoundPlaying(soundName)) SoundManager::StopSound(soundName);
}

// --- animation helpers -----------------------------------------------------------------------

void HoldItemOverItem::blinkPrerequisite() const {
  kd::Animator* prerequisiteAnim = itemThatNeedToBeDone ? itemThatNeedToBeDone->anim.get() : nullptr;
  // onTriggerStay calls this again and again while the tool rests on a blocked spot. Without the
  // state check each call would start the blink over and it would never get past its beginning.
  if (prerequisiteAnim && !prerequisiteAnim->isInState("ItemBlinking")) prerequisiteAnim->play("ItemBlinking");
}

void HoldItemOverItem::playOnCompanion(const char* suffix) const {
  // The animator sits on the holder's first child, but the state is named after the holder itself:
  // a holder called "Lamp" plays "LampShow" and "LampHide". A tool with showAdditionalItem set
  // must have such a child, or its grab throws.
  kd::Animator* companion = additionalObjectHolder ? firstChildAnimator(*additionalObjectHolder) : nullptr;
  if (!companion) throw kd::ContentError(gameObject().path() + ": the companion object (additionalObjectHolder) has no animated first child");
  companion->play(additionalObjectHolder->name() + suffix);
}

