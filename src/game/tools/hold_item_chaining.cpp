// The chaining half of the hold-over tool: what a just-drag tool does on touch, the popups and
// panels it opens, the wait sequence, the go-to-target flight, the movement lock of the tool row
// and its release, and the dependent tool's replay of the picks.
#include <optional>

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/menus/menu_manager.h"
#include "game/tools/dressing_item.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "game/tools/popup_item.h"
#include "game/tools/target_item.h"
#include "game/tools/tool_flight.h"
#include "game/tools/tool_hints.h"
#include "game/tools/tool_row.h"
#include "game/tools/tool_targets.h"
#include "platform/core/content_error.h"
#include "platform/log/log.h"
#include "platform/ui/canvas_group.h"

namespace {

using tool_targets::moveEntry;
using tool_targets::setActive;

// The row locks a moment after a touch, so the finger's release reaches the tool first.
constexpr float kLockAfterPopup = 0.05f;
constexpr float kLockAfterPopupWithPrerequisite = 0.4f;
constexpr float kLockAfterPanelOrWait = 0.4f;
// Below this the wait would release the row before its lock comes.
constexpr float kShortestWait = 0.5f;
constexpr double kClockSeconds = 3.9;
constexpr double kPauseAfterFinishing = 0.7;
// The flight onto the target goes at most this far a step (in the row); then 2 s of work on the
// spot.
constexpr float kFlightStep = 1600;
constexpr double kWorkOnTargetSeconds = 2.0;
// How long the tray shows a stay-put tool's tick after it went onto the patient.
constexpr double kTrayMarkSeconds = 1.5;

LevelManager& levelOf(const HoldItemOverItem& tool) {
  LevelManager* level = LevelManager::levelManager.get();
  if (!level) throw kd::ContentError(tool.gameObject().path() + ": there is no level controller");
  return *level;
}

// Counts a running sequence of the tool for as long as the sequence lives, stopped or not.
class RunningCount {
 public:
  explicit RunningCount(int& count) : count_(count) { ++count_; }
  ~RunningCount() { --count_; }
  RunningCount(const RunningCount&) = delete;
  RunningCount& operator=(const RunningCount&) = delete;

 private:
  int& count_;
};

}  // namespace

// --- target entry ----------------------------------------------------------------------------

bool HoldItemOverItem::dressingAllowsTouch() const {
  const auto* dressing = get<DressingItem>();
  return !dressing || dressing->CheckIfLastTwoItemsAreFinished();
}

kd::GameObject& HoldItemOverItem::popupFor(size_t index, bool logChoice) const {
  if (opensAppropriatePanel) {
    kd::GameObject* popup = index < popupItems.size() ? popupItems[index].get() : nullptr;
    if (!popup) throw kd::ContentError(gameObject().path() + ": popupItems has no popup for target " + std::to_string(index));
    return *popup;
  }
  if (!itemPopup) throw kd::ContentError(gameObject().path() + ": opensPopup is set but itemPopup is not");
  if (logChoice) kd::Log::info("*****ShowPopUpMenu(itemPopup)");
  return *itemPopup;
}

bool HoldItemOverItem::showThroughMenu(kd::GameObject& popup) {
  MenuManager* menu = levelOf(*this).menuManager.get();
  if (!menu) throw kd::ContentError(gameObject().path() + ": the level controller has no menuManager to show \"" + popup.name() + "\"");
  if (!menu->ShowPopUpMenu(&popup)) return false;
  startSequence("WatchOpenedPopup", WatchOpenedPopup(&popup));
  return true;
}

void HoldItemOverItem::firstTouch(size_t i, kd::GameObject& target) {
  // A popup or panel the menu manager refuses (another one is on its way) leaves the spot as it
  // was: nothing marked, nothing locked, the tool glides home.
  const bool flies = opensPopup && !itemNeedsToBeDoneBeforeThisOne && goesToAppropriatePositionAndAnimate;
  if (opensPopup && !flies && !showThroughMenu(popupFor(i, !opensAppropriatePanel))) {
    dropTool();
    return;
  }
  if (opensPanel) {
    if (!itemPanel) throw kd::ContentError(gameObject().path() + ": opensPanel is set but itemPanel is not");
    if (!showThroughMenu(*itemPanel)) {
      dropTool();
      return;
    }
  }

  // A tool that flies onto its spot counts only once it has worked there for its time.
  if (!justOpensPopup && !needsWaitTime && !flies) itemsDone[i] = true;
  for (auto& indicator : indicatorImagesObjects) setActive(indicator, false);
  if (opensPopup && !flies && itemsDone[i]) awaitChoiceFor(popupFor(i, false), static_cast<int>(i));

  if (opensPopup) {
    if (flies) {
      GoToPositionAndAnimate(target, 0);
    } else {
      dropTool();
      startMovementLock(itemNeedsToBeDoneBeforeThisOne ? kLockAfterPopupWithPrerequisite : kLockAfterPopup);
      if (justOpensPopup) tool_hints::hidePanel(hints());
    }
  }
  if (opensPanel) {
    dropTool();
    startMovementLock(kLockAfterPanelOrWait);
  }
  if (itemAnimatedWhenOverItem && !goesToAppropriatePositionAndAnimate && anim) anim->play(animationName);
  if (needSpriteSetAndAnimationPlay && !opensPopup) SetSpriteForImageHolderAndPlayAnimation();

  if (needsWaitTime) {
    requireWaitTime(waitTime);
    if (animateWhenJustDragIsTrue) {
      if (anim) anim->play("JustDragIsTrueAnimation");
    } else {
      dropTool();
      if (graphicsDissappearWhenTargetReached) {
        if (auto* group = get<kd::CanvasGroup>()) group->alpha = 0;
        if (auto* drag = get<ItemDragScript>()) drag->returnToStartPosition = false;
      }
    }
    alreadyWaiting_ = true;
    startMovementLock(kLockAfterPanelOrWait);
    WaitForItemToFinishWorking(waitTime);
  } else if (playFinishedItemUsingParticle && !opensPopup) {
    SoundManager::PlaySound("SmallParticle");
  }

  const bool popupClosed = itemPopup && !itemPopup->activeSelf();
  const bool panelClosed = itemPanel && !itemPanel->activeSelf();
  if (CheckIfAllItemsAreFinished() && (popupClosed || panelClosed || (!itemPopup && !itemPanel))) RunFinishingSteps();
  // A tool that stays where it is put (a sticker) sits on its spot, not where the finger was
  // when it first touched the spot's edge.
  if (auto* drag = get<ItemDragScript>(); drag && !drag->returnToStartPosition && itemsDone[i] && !drag->isHoldingItem) {
    const kd::Vec2 place = placeOf(target);
    gameObject().setLocalPosition({place.x, place.y, gameObject().localPosition().z});
    startSequence("ClearTrayMark", ClearTrayMark());
  }
  if (!itemNeedsToBeDoneBeforeThisOne && get<DressingItem>()) dropTool();
  if (soundNeedsToPlayWhenOnTarget && SoundManager::soundOn == 1 && !SoundManager::IsSoundPlaying(soundName))
    SoundManager::PlaySound(soundName);
}

void HoldItemOverItem::reopenPopup(size_t i) {
  const bool logChoice = !opensAppropriatePanel && !itemNeedsToBeDoneBeforeThisOne;
  if (!showThroughMenu(popupFor(i, logChoice))) {
    dropTool();
    return;
  }
  dropTool();
  startMovementLock(kLockAfterPanelOrWait);
  tool_hints::hidePanel(hints());
}

void HoldItemOverItem::dropTool() {
  if (auto* drag = get<ItemDragScript>()) {
    drag->isHoldingItem = false;
    drag->returningToStartPosition = true;
  }
}

void HoldItemOverItem::requireWaitTime(float time) const {
  if (time < kShortestWait)
    throw kd::ContentError(gameObject().path() + ": waitTime " + std::to_string(time) +
                           " s is shorter than 0.5 s (the row would be released before it is locked)");
}

// --- target animation and the wait -----------------------------------------------------------

void HoldItemOverItem::SetSpriteForImageHolderAndPlayAnimation() {
  kd::GameObject* target = activeSceneObject.get();
  if (!target) throw kd::ContentError(gameObject().path() + ": no target to animate (activeSceneObject is empty)");
  if (!spriteThatNeedsToBeSet.empty()) {
    auto* slot = target->get<TargetItem>();
    if (!slot || !slot->imageHolderForAnimatedSprite)
      throw kd::ContentError(target->path() + ": the target has no TargetItem with an imageHolderForAnimatedSprite");
    slot->imageHolderForAnimatedSprite->sprite = spriteThatNeedsToBeSet;
  }
  kd::GameObject* holder = target->childByName("AnimationHolder");
  kd::Animator* animator = holder ? holder->get<kd::Animator>() : nullptr;
  if (!animator) throw kd::ContentError(target->path() + ": the target has no \"AnimationHolder\" child with an Animator");
  animator->play(target->name() + "Active");
  // The chosen design works on the spot now: the tool itself is not shown a second time.
  if (graphicsDissappearWhenTargetReached)
    if (auto* group = get<kd::CanvasGroup>()) group->alpha = 0;
  WaitForItemToFinishWorking(waitTime);
  kd::Log::info(target->name());
}

void HoldItemOverItem::WaitForItemToFinishWorking(float time) { startSequence("WaitForItemToFinish", WaitForItemToFinish(time)); }

kd::Sequence HoldItemOverItem::WaitForItemToFinish(float time) {
  const RunningCount running(waitsRunning_);
  // The wait is about the target it started on, whatever the tool touches meanwhile.
  const kd::Handle<kd::GameObject> target = activeSceneObject;
  tool_hints::showPanel(hints());
  co_await kd::wait::seconds(time);

  const int found = indexOfTarget(target.get());
  if (needsWaitTime) {
    if (found >= 0 && static_cast<size_t>(found) < itemsDone.size()) itemsDone[static_cast<size_t>(found)] = true;
    alreadyWaiting_ = false;
  }
  if (needsToShowClockAnimation) {
    levelOf(*this).PlayClockAnimation();
    co_await kd::wait::seconds(kClockSeconds);
  }
  if (graphicsDissappearWhenTargetReached) {
    if (auto* group = get<kd::CanvasGroup>()) group->alpha = 1;
    if (auto* drag = get<ItemDragScript>()) drag->returnToStartPosition = true;
  }
  if ((fadeout || scale) && found >= 0 && static_cast<size_t>(found) < fadeoutImages.size())
    if (kd::Image* picture = fadeoutImages[static_cast<size_t>(found)].get()) picture->setEnabled(false);

  const bool finished = CheckIfAllItemsAreFinished();
  if (finished) RunFinishingSteps(true);
  if (showAdditionalItem) playOnCompanion("Hide");
  if (playFinishedItemUsingParticle) SoundManager::PlaySound("SmallParticle");
  if (finished && !graphicsDissappearWhenTargetReached) co_await kd::wait::seconds(kPauseAfterFinishing);

  if (thisItemMakesCharacterSad && !LevelManager::allItemsDone) tool_hints::playOnPatient("CharacterIdle");
  tool_hints::hidePanel(hints());
  // A tool that waited in the finger leaves it before the row moves again, so it does not
  // follow the pointer after the release.
  dropTool();
  EnableMovementForAllItems();
}

// --- movement lock and release ---------------------------------------------------------------

void HoldItemOverItem::startMovementLock(float delay) {
  startSequence("DisableMovementForAllItemsAfterTime", DisableMovementForAllItemsAfterTime(delay));
}

kd::Sequence HoldItemOverItem::DisableMovementForAllItemsAfterTime(float time) {
  const RunningCount pending(locksPending_);
  // Without a delay the lock still comes one frame later.
  if (time > 0)
    co_await kd::wait::seconds(time);
  else
    co_await kd::wait::frame();
  gameObject().setLocalScale({1, 1, 1});
  tool_row::lock(gameObject());
}

void HoldItemOverItem::EnableMovementForAllItems() { tool_row::release(gameObject()); }

bool HoldItemOverItem::offersChoicesForThisTool(const kd::GameObject& popup) const {
  for (const PopupItem* entry : popup.findAllInChildren<PopupItem>(true))
    if (entry->itemForThisPopup.get() == &gameObject()) return true;
  return false;
}

void HoldItemOverItem::awaitChoiceFor(const kd::GameObject& popup, int spot) {
  if (offersChoicesForThisTool(popup)) spotAwaitingChoice_ = spot;
}

kd::Sequence HoldItemOverItem::WatchOpenedPopup(kd::Handle<kd::GameObject> popup) {
  // A popup or panel closed without a result (close button, back key) must not leave the row
  // locked: once it is gone, its lock has come and no wait of this tool runs, the row is free.
  while (locksPending_ > 0 || (popup && popup->activeInHierarchy())) co_await kd::wait::frame();
  // Closed without a choice: the touch that marked the spot treated nothing, so the spot opens
  // again and the tool can be taken to it once more.
  if (spotAwaitingChoice_ >= 0) {
    const auto spot = static_cast<size_t>(spotAwaitingChoice_);
    spotAwaitingChoice_ = -1;
    if (spot < itemsDone.size()) itemsDone[spot] = false;
  }
  if (waitsRunning_ > 0) co_return;
  EnableMovementForAllItems();
  tool_hints::hidePanel(hints());
}

// --- go-to-target ----------------------------------------------------------------------------

kd::Sequence HoldItemOverItem::ClearTrayMark() {
  // The tool now lives on the patient: once its tick has played, the tray keeps no lone tick.
  co_await kd::wait::seconds(kTrayMarkSeconds);
  if (kd::GameObject* mark = finishedUsingItemMarkHolder.get())
    if (auto* animator = mark->get<kd::Animator>()) animator->play("ItemNotDone");
}

kd::Vec2 HoldItemOverItem::placeOf(const kd::GameObject& target) const {
  // The target's place seen from the tool's own parent (phase rows slide sideways).
  const kd::GameObject* row = gameObject().parent();
  const kd::Vec3 world = target.position();
  return row ? row->worldToLocal().apply({world.x, world.y}) : kd::Vec2{world.x, world.y};
}

void HoldItemOverItem::GoToPositionAndAnimate(kd::GameObject& target, float /*timeOnPosition*/) {
  startSequence("GoToPositionAndAnimate", FlyToTarget(&target));
}

kd::Sequence HoldItemOverItem::FlyToTarget(kd::Handle<kd::GameObject> target) {
  auto* drag = get<ItemDragScript>();
  if (!drag) throw kd::ContentError(gameObject().path() + ": the tool has no ItemDragScript to fly with");
  tool_hints::showPanel(hints());
  startMovementLock(0);

  // The goal is taken once, where the spot lies when the flight starts.
  const std::optional<kd::Vec2> goal = target ? std::optional(placeOf(*target)) : std::nullopt;
  kd::Sequence flight = tool_flight::flyTowards(&gameObject(), tool_flight::Space::Row, kFlightStep, [goal] { return goal; });
  co_await flight;
  if (!goal) co_return;
  gameObject().setLocalPosition({goal->x, goal->y, 0});
  LevelManager& level = levelOf(*this);
  level.DeactivateInnerItemsMovement();
  if (itemAnimatedWhenOverItem && anim) anim->play(animationName);
  co_await kd::wait::seconds(kWorkOnTargetSeconds);

  if (anim) anim->play(gameObject().name() + "Idle");
  if (const int i = target ? indexOfTarget(target.get()) : -1; i >= 0 && !justOpensPopup && !needsWaitTime && !itemsDone[static_cast<size_t>(i)]) {
    itemsDone[static_cast<size_t>(i)] = true;
    if (CheckIfAllItemsAreFinished()) RunFinishingSteps();
  }
  if (auto* dragNow = get<ItemDragScript>()) {
    dragNow->isHoldingItem = false;
    dragNow->returnToStartPosition = true;
  }
  if (opensPopup) {
    if (!itemPopup) throw kd::ContentError(gameObject().path() + ": opensPopup is set but itemPopup is not");
    if (showThroughMenu(*itemPopup)) {
      const int spot = indexOfTarget(target.get());
      if (spot >= 0 && static_cast<size_t>(spot) < itemsDone.size() && itemsDone[static_cast<size_t>(spot)])
        awaitChoiceFor(*itemPopup, spot);
      startMovementLock(0);
      if (justOpensPopup) tool_hints::hidePanel(hints());
    }
  }
  tool_hints::setOpenMarks(hints(), false);
  EnableMovementForAllItems();
  if (LevelManager* levelNow = LevelManager::levelManager.get()) levelNow->ActivateInnerItemsMovement();
}

// --- the dependent tool ----------------------------------------------------------------------

void HoldItemOverItem::replayPicksOnDependent() {
  HoldItemOverItem* dependent = itemThatDependsOnThisItem.get();
  if (!dependent) {
    kd::Log::error(gameObject().path() + ": the dependent tool (itemThatDependsOnThisItem) is missing; its picks are not replayed");
    return;
  }
  HoldItemOverItem& b = *dependent;
  std::vector<kd::Handle<kd::GameObject>> candidatePopups;
  candidatePopups.swap(b.popupItems);
  for (const int k : targetIndices_) {
    const auto at = static_cast<size_t>(k);
    moveEntry(b.allTargetItems, at, b.targetItems, "allTargetItems", b);
    if (!b.allIndicatorImagesObjectHolders.empty())
      moveEntry(b.allIndicatorImagesObjectHolders, at, b.indicatorImagesObjects, "allIndicatorImagesObjectHolders", b);
    if (b.fadeout || b.scale) moveEntry(b.allFadeoutImages, at, b.fadeoutImages, "allFadeoutImages", b);
    if (!candidatePopups.empty()) moveEntry(candidatePopups, at, b.popupItems, "popupItems", b);
    b.progressTimeByItem.push_back(b.progressTime);
    b.itemsDone.push_back(false);
  }
  // The spots and pictures the prerequisite did not choose leave the patient, as its own did.
  for (auto& candidate : b.allTargetItems)
    if (candidate) candidate->destroy();
  for (auto& picture : b.allFadeoutImages)
    if (picture) picture->gameObject().destroy();
}
