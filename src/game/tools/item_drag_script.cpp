#include "game/tools/item_drag_script.h"

#include "game/tools/drag_motion.h"
#include "game/tools/grabbable.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/taping_item.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(ItemDragScript, "ItemDragScript");

// Presses on a tool's pictures reach the tool object.
static const bool kItemDragTakesPointer = kd::UiPointerRouter::registerHandlerType<ItemDragScript>();

namespace {
// Depth in front of the camera of the plane the held tool moves in (the canvas plane).
constexpr float kHeldDepth = 100;
// z of the home point in the tool's parent space.
constexpr float kHomeZ = 10;
// The glide home is this much slower than the follow.
constexpr float kGlideSlowdown = 1.5f;

void setActive(const kd::Handle<kd::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}
}  // namespace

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
  isHoldingItem = false;
  startPosition = gameObject().localPosition();
  returningToStartPosition = false;
  originalScale_ = gameObject().localScale();
}

void ItemDragScript::onStart() {
  // This one tool stops one world unit lower than the others.
  topLimit_ = drag_motion::topLine(engine(), gameObject(), gameObject().name() == "Item6" ? 1.0f : 0.0f);
}

bool ItemDragScript::canBeGrabbed() const {
  for (const Grabbable* neighbour : gameObject().getAll<Grabbable>())
    if (neighbour->mayBeGrabbed()) return true;
  return false;
}

void ItemDragScript::onPointerDown(const kd::PointerEvent&) {
  if (!canBeGrabbed()) return;
  isHoldingItem = true;
  if (scaleWhenGrabbed) gameObject().setLocalScale(scaleVector);
}

void ItemDragScript::onPointerUp(const kd::PointerEvent&) { OnApplicationPause(false); }

void ItemDragScript::onApplicationPause(bool paused) { OnApplicationPause(paused); }

void ItemDragScript::OnApplicationPause(bool) {
  isHoldingItem = false;
  if (scaleWhenGrabbed) gameObject().setLocalScale(originalScale_);
  returningToStartPosition = true;
}

void ItemDragScript::onFrame() {
  const float dt = engine().time().deltaTime;
  if (isHoldingItem) {
    drag_motion::followPointer(gameObject(), offsetVector, topLimit_.y, kHeldDepth, draggingSpeed * dt);
    return;
  }
  if (!returnToStartPosition || !returningToStartPosition) return;
  if (!drag_motion::glideHome(gameObject(), {startPosition.x, startPosition.y, kHomeZ}, draggingSpeed * dt / kGlideSlowdown))
    return;
  returningToStartPosition = false;
  gameObject().setLocalScale(originalScale_);
  swapGraphicsBack();
}

void ItemDragScript::swapGraphicsBack() {
  if (auto* hold = get<HoldItemOverItem>(); hold && hold->swapItemGraphics) {
    setActive(hold->activeItemGraphicsHolder, false);
    setActive(hold->inactiveItemGraphicsHoler, true);
  } else if (auto* taping = get<TapingItem>(); taping && taping->swapItemGraphics) {
    setActive(taping->activeItemGraphicsHolder, false);
    setActive(taping->inactiveItemGraphicsHoler, true);
  }
}
