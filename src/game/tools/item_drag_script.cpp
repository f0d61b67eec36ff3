/*
 * Ties pointer, pause and frame events to the drag body for one tool: a press starts the hold if a
 * component beside it agrees, a release or a pause notice ends it, and the frame call moves the
 * tool. ItemDragAwake has to run before the first release or frame, because it records the home
 * and the scale that are restored later. When a frame step returns true, the tool goes back to its
 * resting scale and resting look.
 */
#include "game/tools/item_drag_script.h"

#include "game/tools/grabbable.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/taping_item.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(ItemDragScript, "ItemDragScript");

// Presses on a tool's pictures reach the tool object.
static const bool kItemDragTakesPointer = kd::UiPointerRouter::registerHandlerType<ItemDragScript>();

namespace {
// A held tool moves in the canvas plane, 100 in front of the camera; its home lies at z 10 in
// the tool row.
constexpr float kHeldDepth = 100;
constexpr float kHomeZ = 10;

// An empty handle is skipped, so a tool may lack either of its two looks.
void setActive(const kd::Handle<kd::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}
}  // namespace

ItemDragScript::ItemDragScript() : DragBody({kHeldDepth, kHomeZ}) {}

void ItemDragScript::declareFields(kd::FieldList<ItemDragScript>& f) {
  f.setting("draggingSpeed", &ItemDragScript::draggingSpeed)
      .state("isHoldingItem", &ItemDragScript::isHoldingItem)
      .state("startPosition", &ItemDragScript::startPosition)
      .setting("offsetVector", &ItemDragScript::offsetVector)
      .setting("scaleWhenGrabbed", &ItemDragScript::scaleWhenGrabbed)
      .setting("scaleVector", &ItemDragScript::scaleVector)
      .state("originalScale", &ItemDragScript::originalScale_)
      .setting("returnToStartPosition", &ItemDragScript::returnToStartPosition)
      .state("returningToStartPosition", &ItemDragScript::returningToStartPosition)
      .state("topLimit", &ItemDragScript::topLimit_);
}

void ItemDragScript::ItemDragAwake() {
  takeHomeHere(gameObject());
  originalScale_ = gameObject().localScale();
}

void ItemDragScript::onStart() {
  // This one tool stops one world unit lower than the others.
  findTopLine(gameObject(), gameObject().name() == "Item6" ? 1.0f : 0.0f);
}

// Stops at the first neighbour that agrees, so one unfinished tool component outweighs finished
// ones beside it.
bool ItemDragScript::canBeGrabbed() const {
  for (const Grabbable* neighbour : gameObject().getAll<Grabbable>())
    if (neighbour->mayBeGrabbed()) return true;
  return false;
}

void ItemDragScript::onPointerDown(const kd::PointerEvent&) {
  if (canBeGrabbed()) grab(gameObject());
}

void ItemDragScript::onPointerUp(const kd::PointerEvent&) { OnApplicationPause(false); }

void ItemDragScript::onApplicationPause(bool paused) { OnApplicationPause(paused); }

// Does not check whether the tool was held. Before ItemDragAwake has run, the scale passed on is
// still the default of 1, 1, 1.
void ItemDragScript::OnApplicationPause(bool) { letGo(gameObject(), originalScale_); }

void ItemDragScript::onFrame() {
  if (!moveOneFrame(gameObject(), engine().time().deltaTime)) return;
  gameObject().setLocalScale(originalScale_);
  swapGraphicsBack();
}

// The hold-over component is asked first. The taping one is looked at only when there is no
// hold-over component or its swapItemGraphics is off, so at most one pair of pictures changes.
void ItemDragScript::swapGraphicsBack() {
  if (auto* hold = get<HoldItemOverItem>(); hold && hold->swapItemGraphics) {
    setActive(hold->activeItemGraphicsHolder, false);
    setActive(hold->inactiveItemGraphicsHoler, true);
  } else if (auto* taping = get<TapingItem>(); taping && taping->swapItemGraphics) {
    setActive(taping->activeItemGraphicsHolder, false);
    setActive(taping->inactiveItemGraphicsHoler, true);
  }
}
