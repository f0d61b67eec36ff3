#include "game/minigames/bone_puzzle_manager.h"

#include "game/minigames/bone_part_script.h"
#include "game/tools/item_drag_script.h"
#include "game/minigames/item_game.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"

KD_REGISTER_COMPONENT(BonePuzzleManager, "BonePuzzleManager");

int BonePuzzleManager::points = 0;
kd::Handle<BonePuzzleManager> BonePuzzleManager::bonePuzzleManager;

void BonePuzzleManager::declareFields(kd::FieldList<BonePuzzleManager>& f) {
  using B = BonePuzzleManager;
  f.setting("boneParts", &B::boneParts)
      .setting("bonePartsReturningSpeed", &B::bonePartsReturningSpeed)
      .setting("bonePartsDraggingSpeed", &B::bonePartsDraggingSpeed)
      .setting("maxPoints", &B::maxPoints)
      .setting("rendgenItem", &B::rendgenItem)
      .state("gameStarted", &B::gameStarted)
      .setting("closeButtonFinishedAnimationHolder", &B::closeButtonFinishedAnimationHolder);
}

void BonePuzzleManager::ResetClassState() {
  points = 0;
  bonePuzzleManager.reset();
}

void BonePuzzleManager::onCreated() {
  // A puzzle the child could never finish is refused here, with what is wrong with it.
  contentOk_ = false;
  for (size_t i = 0; i < boneParts.size(); ++i) {
    kd::GameObject* piece = boneParts[i].get();
    if (!piece || !piece->get<BonePartScript>() || !piece->get<ItemDragScript>()) {
      kd::Log::error(describe() + ": boneParts entry " + std::to_string(i) +
                     " is not a bone piece with BonePartScript and ItemDragScript");
      return;
    }
  }
  if (maxPoints < 1 || static_cast<size_t>(maxPoints) > boneParts.size()) {
    kd::Log::error(describe() + ": maxPoints is " + std::to_string(maxPoints) + " but the puzzle has " +
                   std::to_string(boneParts.size()) + " pieces; it could never be solved");
    return;
  }
  contentOk_ = true;
}

void BonePuzzleManager::onEnabled() {
  bonePuzzleManager = this;
  // The spot is taken now, while the X-ray tool that opened the panel still stands on it.
  treated_.capture(rendgenItem, *this);
  if (!gameStarted) {
    StartGame();
    return;
  }
  // Shown again: every piece rests where it belongs, also one that was let go mid-way when the
  // panel closed.
  for (auto& piece : boneParts)
    if (auto* bone = piece ? piece->get<BonePartScript>() : nullptr) bone->PutAtRest();
}

void BonePuzzleManager::StartGame() { startSequence("StartGame", StartSequence()); }

kd::Sequence BonePuzzleManager::StartSequence() {
  if (!contentOk_) co_return;
  co_await kd::wait::seconds(0.02);
  gameStarted = true;
  points = 0;
  completed_ = false;
  for (auto& piece : boneParts) {
    if (!piece) continue;
    auto* bone = piece->get<BonePartScript>();
    bone->boneMatched = false;
    bone->holdingThisPart = false;
    piece->setLocalPosition(bone->startPosition);
    auto* drag = piece->get<ItemDragScript>();
    drag->setEnabled(true);
    drag->draggingSpeed = bonePartsDraggingSpeed;
    // The puzzle brings a released piece back itself; the drag component's own glide home would
    // pull it somewhere else and the piece would never rest.
    drag->returnToStartPosition = false;
    drag->returningToStartPosition = false;
  }
}

void BonePuzzleManager::UpdateProgressBar() {
  points += 1;
  startSequence(CheckAtEndOfFrame());
}

kd::Sequence BonePuzzleManager::CheckAtEndOfFrame() {
  co_await kd::wait::endOfFrame();
  if (CheckForLevelFinished()) GameCompleted();
}

bool BonePuzzleManager::CheckForLevelFinished() const {
  if (points != maxPoints) return false;
  kd::Log::info("Game finished points!");
  return true;
}

void BonePuzzleManager::GameCompleted() {
  // Two pieces clicking in within one frame both see the last count: the game is won once.
  if (completed_) return;
  completed_ = true;
  startSequence("GameCompleted", CompletionSequence());
}

kd::Sequence BonePuzzleManager::CompletionSequence() {
  co_await kd::wait::seconds(0.2);
  if (treated_.valid()) {
    if (auto* game = get<ItemGame>())
      kd::guardedCall(game, "GameFinished", [game] { game->GameFinished(); });
    else
      kd::Log::error(describe() + ": the bone puzzle panel has no ItemGame to count the game");
    treated_.markDone();
  }
  if (closeButtonFinishedAnimationHolder) closeButtonFinishedAnimationHolder->setActive(true);
  HoldItemOverItem* tool = rendgenItem.get();
  if (treated_.valid() && tool && tool->CheckIfAllItemsAreFinished()) {
    kd::GameObject* icon = tool->tutorialCheckImageObjectHolder ? tool->tutorialCheckImageObjectHolder->child(0) : nullptr;
    if (auto* animator = icon ? icon->get<kd::Animator>() : nullptr) animator->play("CheckIconFinished");
    kd::GameObject* marker = tool->finishedUsingItemMarkHolder.get();
    if (auto* animator = marker ? marker->get<kd::Animator>() : nullptr) animator->play("ItemDoneAnimation");
  }
  kd::Log::info("Game finished!");
}
