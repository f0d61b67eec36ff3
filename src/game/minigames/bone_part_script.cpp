/*
 * Moves a puzzle piece between three states: held, returning and matched. A press stops any return
 * and turns the trigger on; a release turns it off and starts the way back. If the held piece
 * touches the gap with its boneIndex, onTriggerEnter marks it matched, starts the settling
 * sequence and reports the point to BonePuzzleManager. boneMatched then makes the pointer handlers
 * ignore the piece.
 */
#include "game/minigames/bone_part_script.h"

#include "game/audio/sound_manager.h"
#include "game/minigames/bone_puzzle_manager.h"
#include "game/tools/item_drag_script.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(BonePartScript, "BonePartScript");

// A press on a piece's picture reaches the piece.
static const bool kBonePartTakesPointer = kd::UiPointerRouter::registerHandlerType<BonePartScript>();

namespace {
// Pace of a piece settling into its gap: the fraction of the way covered per second.
constexpr float kSettleRate = 15;
// The return speed is given for a screen of this many dots per inch.
constexpr float kReferenceDpi = 96;

}  // namespace

void BonePartScript::declareFields(kd::FieldList<BonePartScript>& f) {
  using B = BonePartScript;
  f.setting("boneIndex", &B::boneIndex)
      .state("boneMatched", &B::boneMatched)
      .state("startPosition", &B::startPosition)
      .state("holdingThisPart", &B::holdingThisPart)
      .setting("smallImageObject", &B::smallImageObject)
      .setting("part", &B::part);
}

void BonePartScript::onStart() {
  boneMatched = false;
  startPosition = gameObject().localPosition();
}

void BonePartScript::setTrigger(bool on) {
  if (auto* box = get<kd::BoxCollider2D>()) box->setEnabled(on);
}

void BonePartScript::onPointerDown(const kd::PointerEvent&) {
  if (!part || boneMatched) return;
  // Grabbed again on its way back: the finger has it now.
  stopSequence("ReturnToStartPosition");
  holdingThisPart = true;
  setTrigger(true);
}

void BonePartScript::onPointerUp(const kd::PointerEvent&) {
  if (!part || boneMatched) return;
  holdingThisPart = false;
  setTrigger(false);
  ReturnToStartPosition();
}

void BonePartScript::ReturnToStartPosition() { startSequence("ReturnToStartPosition", ReturnSequence()); }

kd::Sequence BonePartScript::ReturnSequence() {
  BonePuzzleManager* manager = BonePuzzleManager::bonePuzzleManager.get();
  // Distance per step, scaled by screen density: a setting of 5 at 192 dpi gives 10. Without a
  // manager the speed is 0, the loop is skipped and the piece jumps straight home.
  const float speed = (manager ? manager->bonePartsReturningSpeed : 0) * engine().service<kd::Camera>().dpi() / kReferenceDpi;
  while (speed > 0 && kd::distance(gameObject().localPosition(), startPosition) >= kSnapDistance) {
    gameObject().setLocalPosition(kd::moveTowards(gameObject().localPosition(), startPosition, speed));
    co_await kd::wait::seconds(0.01);
  }
  // Dropped anywhere but its gap, a piece ends exactly where it lay.
  gameObject().setLocalPosition(startPosition);
}

void BonePartScript::PutAtRest() {
  // Both sequences must stop first, or one still waiting would move the piece again after it is
  // placed.
  stopSequence("ReturnToStartPosition");
  stopSequence("Settle");
  holdingThisPart = false;
  setTrigger(false);
  if (auto* drag = get<ItemDragScript>()) drag->isHoldingItem = false;
  gameObject().setLocalPosition(boneMatched ? matchedPosition_ : startPosition);
}

void BonePartScript::onTriggerEnter(kd::Collider2D& other) {
  // Gaps carry this component too, so the part check leaves the reaction to the piece alone.
  if (!part || boneMatched) return;
  auto* slot = other.gameObject().get<BonePartScript>();
  if (!slot || slot->boneIndex != boneIndex) return;
  // The gap's local position is used as the piece's own, so both need parents with the same
  // coordinate frame.
  matchedPosition_ = other.gameObject().localPosition();
  startSequence("Settle", SettleSequence(matchedPosition_));
  // Set before the finger lifts, so the later onPointerUp returns early instead of sending the
  // piece home, and a second contact cannot count it twice.
  boneMatched = true;
  holdingThisPart = false;
  if (auto* drag = get<ItemDragScript>()) drag->draggingSpeed = 0;
  setTrigger(false);
  SoundManager::PlaySound("BoneMatchedSound");
  if (auto* flash = other.gameObject().get<kd::Animator>()) flash->play("BonesSuccess");
  if (smallImageObject) smallImageObject->setActive(false);
  if (BonePuzzleManager* manager = BonePuzzleManager::bonePuzzleManager.get()) manager->UpdateProgressBar();
}

kd::Sequence BonePartScript::SettleSequence(kd::Vec3 goal) {
  // With dragging still enabled, the finger and this loop would both move the piece.
  if (auto* drag = get<ItemDragScript>()) drag->setEnabled(false);
  for (;;) {
    const kd::Vec3 at = gameObject().localPosition();
    const kd::Vec2 offset{goal.x - at.x, goal.y - at.y};
    if (offset.length() <= kSettleDistance) {
      gameObject().setLocalPosition(goal);
      co_return;
    }
    // At 60 frames per second this covers a quarter of the remaining way per step; the cap at 1
    // keeps a long frame from overshooting the gap.
    const float t = std::min(1.0f, kSettleRate * engine().time().deltaTime);
    gameObject().setLocalPosition({at.x + offset.x * t, at.y + offset.y * t, 0});
    co_await kd::wait::seconds(0.02);
  }
}
