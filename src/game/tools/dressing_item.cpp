/*
 * Dresses the patient when the tool's collider meets the object named "DressingPlace", provided
 * the tools in lastTwoItems have no open targets; otherwise it makes the unfinished ones blink. A
 * press on the dressing runs the same check away from the place. onStart fetches the patient's
 * animator for the dressing animation, and alreadyDressed keeps that animation from being started
 * twice.
 */
#include "game/tools/dressing_item.h"

#include "game/level/level_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/taping_item.h"
#include "game/tools/under_clothes.h"
#include "platform/core/content_error.h"
#include "platform/physics2d/collider_2d.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(DressingItem, "DressingItem");
static const bool kDressingItemTakesPointer = kd::UiPointerRouter::registerHandlerType<DressingItem>();

namespace {
constexpr const char* kDressingPlace = "DressingPlace";
}  // namespace

void DressingItem::declareFields(kd::FieldList<DressingItem>& f) {
  f.state("characterAnimator", &DressingItem::characterAnimator)
      .setting("itemImageHolder", &DressingItem::itemImageHolder)
      .state("alreadyDressed", &DressingItem::alreadyDressed)
      .state("lastTwoItems", &DressingItem::lastTwoItems);
}

void DressingItem::onStart() {
  alreadyDressed = false;
  LevelManager* level = LevelManager::levelManager.get();
  // Without a level controller the level's set-up failed and said why; a second line here would
  // only mislead.
  if (!level) return;
  kd::GameObject* holder = level ? level->characterHolder.get() : nullptr;
  // The figure is the first child of the holder's first child. A missing link at either level, or
  // a figure without an Animator, ends in the error below.
  kd::GameObject* figure = holder && holder->child(0) ? holder->child(0)->child(0) : nullptr;
  kd::Animator* animator = figure ? figure->get<kd::Animator>() : nullptr;
  if (!animator)
    throw kd::ContentError(gameObject().path() + ": the level's characterHolder holds no patient figure with an Animator two levels down");
  characterAnimator = animator;
}

bool DressingItem::CheckIfLastTwoItemsAreFinished() const {
  // An empty list, an empty handle or an object with neither component counts as finished, so none
  // of these blocks the dressing. The taping component is asked only when there is no hold-over
  // one.
  for (const auto& item : lastTwoItems) {
    if (!item) continue;
    if (auto* hold = item->get<HoldItemOverItem>()) {
      if (!hold->CheckIfAllItemsAreFinished()) return false;
    } else if (auto* taping = item->get<TapingItem>()) {
      if (!taping->CheckIfAllItemsAreFinished()) return false;
    }
  }
  return true;
}

void DressingItem::onTriggerEnter(kd::Collider2D& other) {
  if (other.gameObject().name() != kDressingPlace) return;
  if (!alreadyDressed && CheckIfLastTwoItemsAreFinished()) {
    if (characterAnimator) characterAnimator->play("CharacterClothes");
    UnderClothes::CoverAll(engine());
    alreadyDressed = true;
    // Hold-over tools play "CharacterSad" or "CharacterIdle" on the patient only while this flag
    // is false, so setting it ends those calls.
    LevelManager::allItemsDone = true;
    return;
  }
  PointAtUnfinishedTools();
}

void DressingItem::onPointerDown(const kd::PointerEvent&) {
  // Pressed too early, the dressing points at the tools still to do at once, also when the row
  // is held still and the dressing cannot be picked up at all.
  if (!alreadyDressed && !CheckIfLastTwoItemsAreFinished()) PointAtUnfinishedTools();
}

void DressingItem::PointAtUnfinishedTools() {
  for (const auto& item : lastTwoItems) {
    if (!item) continue;
    if (auto* hold = item->get<HoldItemOverItem>()) {
      if (!hold->CheckIfAllItemsAreFinished() && hold->anim) hold->anim->play("ItemBlinking");
    } else if (auto* taping = item->get<TapingItem>()) {
      if (!taping->CheckIfAllItemsAreFinished() && taping->anim) taping->anim->play("ItemBlinking");
    }
  }
}

void DressingItem::onTriggerLeave(kd::Collider2D& other) {
  if (other.gameObject().name() != kDressingPlace) return;
  for (const auto& item : lastTwoItems) {
    if (!item) continue;
    // An object named "Item7" plays "Item7Idle", which ends a blink begun on entering the place.
    // Taping tools are not reset here.
    if (auto* hold = item->get<HoldItemOverItem>(); hold && hold->anim) hold->anim->play(item->name() + "Idle");
  }
}
