/*
 * Carries a dragged tool through its work on randomly chosen spots. Touching an open spot while
 * held starts a flight that locks the tool row and ends with readyForTapping set; from then on
 * presses run Tap instead of a grab. The last tap marks the spot done, clears the tap state,
 * reports the tool if no spot is left, and then releases the row. SetItemAwake must run first,
 * since it fills the spot and done lists that the other steps index together. The drag component's
 * hold and return flags are shared with the flight.
 */
#include "game/tools/taping_item.h"

#include <algorithm>
#include <optional>

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/tools/finished_target_particle.h"
#include "game/tools/item_drag_script.h"
#include "game/tools/tool_flight.h"
#include "game/tools/tool_hints.h"
#include "game/tools/tool_row.h"
#include "game/tools/tool_targets.h"
#include "platform/core/content_error.h"
#include "platform/log/log.h"
#include "platform/physics2d/collider_2d.h"
#include "platform/random/random.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(TapingItem, "TapingItem");

// Taps reach the tool even while its drag component is locked.
static const bool kTapingItemTakesPointer = kd::UiPointerRouter::registerHandlerType<TapingItem>(kd::PointerRoles::Press);

namespace {

using tool_targets::moveEntry;
using tool_targets::setActive;

// Length of one tap's animation; taps meanwhile are ignored.
constexpr double kTapSeconds = 0.7;
// After the last tap the spot's graphics go this much later (with hideTargetGraphics).
constexpr double kHideTargetSeconds = 1.0;
// The flight onto a spot goes at most this many world units a step; then the tool snaps onto the
// spot.
constexpr float kFlightStep = 0.2f;

}  // namespace

void TapingItem::declareFields(kd::FieldList<TapingItem>& f) {
  using T = TapingItem;
  f.setting("allTargetItems", &T::allTargetItems)
      .setting("targetItemsCountMin", &T::targetItemsCountMin)
      .setting("targetItemsCountMax", &T::targetItemsCountMax)
      .state("targetItems", &T::targetItems)
      .state("itemsDone", &T::itemsDone)
      .state("targetIndices", &T::targetIndices_)
      .setting("allIndicatorImagesObjectHolders", &T::allIndicatorImagesObjectHolders)
      .state("indicatorImagesObjects", &T::indicatorImagesObjects)
      .setting("tapsNeeded", &T::tapsNeeded)
      .state("tapsOnItem", &T::tapsOnItem)
      .state("readyForTapping", &T::readyForTapping)
      .state("canTap", &T::canTap)
      .setting("tutorialObjectHolder", &T::tutorialObjectHolder)
      .setting("buttonsHolder", &T::buttonsHolder)
      .setting("tutorialImageHolder", &T::tutorialImageHolder)
      .setting("thisItemTutorialImage", &T::thisItemTutorialImage)
      .setting("tutorialCheckImageObjectHolder", &T::tutorialCheckImageObjectHolder)
      .setting("thisItemMakesCharacterSad", &T::thisItemMakesCharacterSad)
      .setting("itemAnimatedWhenOverItem", &T::itemAnimatedWhenOverItem)
      .setting("anim", &T::anim)
      .setting("animationName", &T::animationName)
      .setting("playFinishedItemUsingParticle", &T::playFinishedItemUsingParticle)
      .setting("ObjectAnimateWhenTargetReached", &T::ObjectAnimateWhenTargetReached)
      .state("activeSceneObject", &T::activeSceneObject)
      .setting("finishedUsingItemMarkHolder", &T::finishedUsingItemMarkHolder)
      .setting("hideTargetGraphics", &T::hideTargetGraphics)
      .setting("swapItemGraphics", &T::swapItemGraphics)
      .setting("activeItemGraphicsHolder", &T::activeItemGraphicsHolder)
      .setting("inactiveItemGraphicsHoler", &T::inactiveItemGraphicsHoler)
      .setting("setItemScaleWhenTargetReached", &T::setItemScaleWhenTargetReached)
      .setting("itemReachedScale", &T::itemReachedScale)
      .setting("itemSound", &T::itemSound)
      .setting("tappingAnimationHolder", &T::tappingAnimationHolder);
}

// --- set-up ----------------------------------------------------------------------------------

void TapingItem::SetItemAwake() {
  kd::Random& random = engine().random();
  targetIndices_.clear();
  int n = targetItemsCountMin;
  // The upper bound is left out of the draw: a minimum of 2 and a maximum of 4 give 2 or 3 spots.
  // Equal bounds would leave an empty range, so the minimum is then used as it stands.
  if (targetItemsCountMax != targetItemsCountMin) n = random.range(targetItemsCountMin, targetItemsCountMax);

  for (auto& indicator : allIndicatorImagesObjectHolders) setActive(indicator, false);
  tapsOnItem = 0;
  canTap = true;
  itemsDone.clear();

  // Each pick takes its entry out of the candidates, so no spot is chosen twice and the next draw
  // covers a shorter list. With five candidates the first k is 0 to 4 and the second 0 to 3. The
  // number of picks must therefore not exceed the number of candidates.
  for (int pick = 0; pick < n; ++pick) {
    const int k = random.range(0, static_cast<int>(allTargetItems.size()));
    const auto at = static_cast<size_t>(k);
    moveEntry(allTargetItems, at, targetItems, "allTargetItems", *this);
    targetIndices_.push_back(k);
    // The same index is taken from the indicator list, which keeps a mark paired with its spot as
    // both lists shrink. An empty list means the tool has no marks.
    if (!allIndicatorImagesObjectHolders.empty())
      moveEntry(allIndicatorImagesObjectHolders, at, indicatorImagesObjects, "allIndicatorImagesObjectHolders", *this);
    itemsDone.push_back(false);
  }

  // The unchosen spots disappear from the patient.
  for (auto& candidate : allTargetItems)
    if (candidate) candidate->destroy();

  if (swapItemGraphics) {
    setActive(activeItemGraphicsHolder, false);
    setActive(inactiveItemGraphicsHoler, true);
  }
}

// --- queries ---------------------------------------------------------------------------------

bool TapingItem::CheckIfAllItemsAreFinished() const { return tool_targets::allDone(itemsDone); }

int TapingItem::indexOfTarget(const kd::GameObject* target) const { return tool_targets::indexOf(targetItems, target); }

// Built anew for each call, so the hint helpers get the done flags as they stand at that moment.
tool_hints::Hints TapingItem::hints() const {
  return {gameObject(), indicatorImagesObjects, itemsDone, tutorialObjectHolder, buttonsHolder, tutorialImageHolder,
          thisItemTutorialImage, tutorialCheckImageObjectHolder};
}

// --- grab, taps and release ------------------------------------------------------------------

void TapingItem::onPointerDown(const kd::PointerEvent&) {
  // The tap test has to come before the drag test: on a spot the row lock has disabled the drag
  // component, and the check below would turn every tap away.
  if (readyForTapping) {
    if (canTap && itemAnimatedWhenOverItem) startSequence("Tap", Tap());
    return;
  }
  auto* drag = get<ItemDragScript>();
  // A locked or finished tool cannot be taken, so it must not open the panel or change the
  // patient's face either.
  if (!drag || !drag->enabled() || CheckIfAllItemsAreFinished()) return;

  tool_hints::showOnGrab(hints());
  if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) tool_hints::playOnPatient("CharacterSad");
  tool_hints::bringSpotsForward(targetItems);

  if (swapItemGraphics) {
    setActive(activeItemGraphicsHolder, true);
    setActive(inactiveItemGraphicsHoler, false);
  }
}

void TapingItem::onPointerUp(const kd::PointerEvent&) {
  auto* drag = get<ItemDragScript>();
  // On a spot, lifting the finger only ends a tap, and during the locked flight it no longer
  // controls the tool. In both cases the panel stays up.
  if (readyForTapping || !drag || !drag->enabled()) return;
  for (auto& indicator : indicatorImagesObjects) setActive(indicator, false);
  tool_hints::hidePanel(hints());
  if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) tool_hints::playOnPatient("CharacterIdle");
}

// Only a tool that is being held reacts, so one gliding home across a spot does not start work on
// it. Colliders that are not among the chosen spots give index -1 and are ignored, as are spots
// already taped.
void TapingItem::onTriggerEnter(kd::Collider2D& other) {
  auto* drag = get<ItemDragScript>();
  if (!drag || !drag->isHoldingItem) return;
  kd::GameObject& target = other.gameObject();
  const int i = indexOfTarget(&target);
  if (i < 0 || static_cast<size_t>(i) >= itemsDone.size()) return;
  activeSceneObject = &target;
  if (itemsDone[static_cast<size_t>(i)]) return;
  for (auto& indicator : indicatorImagesObjects) setActive(indicator, false);
  setActive(tappingAnimationHolder, true);
  GoToPositionAndAnimate(target, 0);
}

// --- the flight onto a spot ------------------------------------------------------------------

void TapingItem::GoToPositionAndAnimate(kd::GameObject& target, float) { startSequence("GoToPosition", GoToTarget(&target)); }

kd::Sequence TapingItem::GoToTarget(kd::Handle<kd::GameObject> target) {
  tool_hints::showPanel(hints());
  // The lock runs as a sequence of its own, so the flight below does not wait for it. Once the
  // drag component is disabled, the finger can no longer pull the tool off its course.
  startSequence("DisableMovementForAllItemsAfterTime", DisableMovementForAllItemsAfterTime(0));

  // The spot is followed where it is at every step.
  auto spotPlace = [target]() -> std::optional<kd::Vec2> {
    if (!target) return std::nullopt;
    return target->position().xy();
  };
  kd::Sequence flight = tool_flight::flyTowards(&gameObject(), tool_flight::Space::World, kFlightStep, spotPlace);
  co_await flight;
  // The flight also ends when the spot has been destroyed, and then there is nothing to land on.
  // This check must stay ahead of every use of target below.
  if (!target) co_return;

  if (ObjectAnimateWhenTargetReached) {
    kd::GameObject* holder = target->childByName("AnimationHolder");
    kd::Animator* animator = holder ? holder->get<kd::Animator>() : nullptr;
    if (animator)
      animator->play(target->name() + "Active");
    else
      kd::Log::error(gameObject().path() + ": the spot \"" + target->path() + "\" has no \"AnimationHolder\" child with an Animator");
    kd::Log::info("Here it's");
  }
  readyForTapping = true;
  // Closes the gap the flight leaves when it stops short, and takes over the spot's depth, which
  // the flight does not touch.
  gameObject().setPosition(target->position());
  if (setItemScaleWhenTargetReached) gameObject().setLocalScale(itemReachedScale);
  if (kd::GameObject* onSpot = gameObject().child(1)) onSpot->setActive(true);
  if (LevelManager* level = LevelManager::levelManager.get()) level->DeactivateInnerItemsMovement();
}

kd::Sequence TapingItem::Tap() {
  if (!anim) throw kd::ContentError(gameObject().path() + ": a taping tool needs its anim");
  // Closed before the first wait, so a second press during the animation cannot start another Tap
  // and be counted twice.
  canTap = false;
  if (!itemSound.empty()) SoundManager::PlaySound(itemSound);
  const std::string animObject = anim->gameObject().name();
  // tapsOnItem holds the taps already completed, so the current one is not in it yet. With
  // tapsNeeded at 3, counts 0 and 1 play animationName and count 2 plays the final state.
  playOnAnim(tapsOnItem < tapsNeeded - 1 ? animationName : animObject + "TapingFinal");
  setActive(tappingAnimationHolder, false);
  co_await kd::wait::seconds(kTapSeconds);

  // Counted only after the animation has run. With tapsNeeded at 3, the results 1 and 2 open the
  // tool for another tap, and 3 goes on to finish the spot.
  tapsOnItem += 1;
  if (tapsOnItem != tapsNeeded) {
    canTap = true;
    setActive(tappingAnimationHolder, true);
    co_return;
  }

  // The spot is taped.
  const int i = indexOfTarget(activeSceneObject.get());
  if (i < 0 || static_cast<size_t>(i) >= itemsDone.size())
    throw kd::ContentError(gameObject().path() + ": the spot being taped is not one of its targets");
  // Must be set before CheckIfAllItemsAreFinished is asked below, or the last spot would never
  // complete the tool.
  itemsDone[static_cast<size_t>(i)] = true;
  playOnAnim(animObject + "Idle");
  if (auto* drag = get<ItemDragScript>()) {
    // Undoes what the flight set on the drag component: held, and not returning home. The
    // component gets no frame calls while locked, so the glide can start only after the release
    // further down.
    drag->isHoldingItem = false;
    drag->returnToStartPosition = true;
  }
  tool_hints::setOpenMarks(hints(), false);
  // The next spot starts its own count.
  tapsOnItem = 0;
  readyForTapping = false;
  canTap = true;

  if (CheckIfAllItemsAreFinished()) reportFinishedTool();

  // Keeps its own handle across the wait, so the steps after it still refer to this spot if
  // activeSceneObject changes meanwhile.
  kd::Handle<kd::GameObject> spot = activeSceneObject;
  if (hideTargetGraphics) {
    co_await kd::wait::seconds(kHideTargetSeconds);
    if (kd::GameObject* graphics = spot ? spot->childByName("AnimationHolder") : nullptr) graphics->setActive(false);
  }
  if (playFinishedItemUsingParticle) tool_targets::PlayFinishedTargetParticle(spot.get());
  // Comes after the optional wait, so with hideTargetGraphics set the tools stay locked for that
  // extra second too.
  EnableMovementForAllItems();
  if (LevelManager* level = LevelManager::levelManager.get()) level->ActivateInnerItemsMovement();
}

// Runs once the last spot is marked done. The item is counted before the phase check, and
// allItemsDone is read only after both, so the patient is left alone if the level is complete by
// then.
void TapingItem::reportFinishedTool() {
  LevelManager* level = LevelManager::levelManager.get();
  if (!level) throw kd::ContentError(gameObject().path() + ": no level controller to report the finished tool to");
  tool_hints::playOnCheckIcon(hints(), "CheckIconVisible");
  level->CountFinishedItem();
  tool_hints::playOnCheckIcon(hints(), "CheckIconFinished");
  tool_hints::playOnDoneMarker(gameObject(), finishedUsingItemMarkHolder, "finishedUsingItemMarkHolder");
  level->ShowNextPhaseButtonIfPhaseIsFinished();
  tool_hints::hidePanel(hints());
  if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) tool_hints::playOnPatient("CharacterIdle");
  readyForTapping = false;
  // What is now taped on the patient lies under the spots other tools still have to treat.
  if (!targetItems.empty() && targetItems[0])
    if (kd::GameObject* group = targetItems[0]->parent()) group->setAsFirstSibling();
}

// --- movement lock and release ---------------------------------------------------------------

kd::Sequence TapingItem::DisableMovementForAllItemsAfterTime(float time) {
  co_await kd::wait::seconds(time);
  tool_row::lock(gameObject());
}

void TapingItem::EnableMovementForAllItems() { tool_row::release(gameObject()); }

// --- animation helpers -----------------------------------------------------------------------

void TapingItem::playOnAnim(const std::string& state) const {
  // Tap checks anim when it starts but calls this again after a wait, when the handle may have
  // become empty; the state is then skipped.
  if (anim) anim->play(state);
}
