/*
 * Turns the pointer state Input holds for the frame into onPointerDown, onPointerDrag, onPointerUp
 * and click calls on UI objects. step() refreshes the layout, then chooses between release, press
 * and drag. A press searches the object tree once and fixes two targets; the following drags go to
 * those targets without a new hit test, and only the click test on release searches again.
 * holding_ and handedOver_ together tell which target receives events. Targets are kept as
 * handles, so an object destroyed during a press reads as null.
 */
#include "platform/ui/ui_pointer_router.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/draw_order.h"

namespace kd {
namespace {

struct HandlerType {
  std::function<bool(const Component&)> is;
  PointerRoles roles;
};

// A function-local static, because types register themselves during static initialization in other
// source files, whose order is not fixed; the first caller creates the list.
std::vector<HandlerType>& handlerTypes() {
  static std::vector<HandlerType> types;
  return types;
}

// The roles are bits, so PressAndDrag (3) matches a query for Drag: 3 & 2 = 2, not zero.
bool hasRole(PointerRoles roles, PointerRoles role) {
  return (static_cast<unsigned>(roles) & static_cast<unsigned>(role)) != 0;
}

// The nearest object from `from` upwards with an enabled handler of the role.
GameObject* handlerObject(GameObject* from, PointerRoles role) {
  for (GameObject* o = from; o; o = o->parent())
    for (Component* c : o->getAll<Component>())
      if (c->isActiveAndEnabled() && UiPointerRouter::isHandler(*c, role)) return o;
  return nullptr;
}

// A hook may destroy or disable components of the same object, so handles are collected first and
// each is checked again just before its call. A component disabled by an earlier hook gets no
// event.
template <class Hook>
void deliver(GameObject* target, const char* name, Hook hook) {
  if (!target) return;
  std::vector<Handle<Component>> components;
  for (Component* c : target->getAll<Component>()) components.emplace_back(c);
  for (auto& h : components) {
    Component* c = h.get();
    if (c && c->isActiveAndEnabled()) guardedCall(c, name, [&] { hook(*c); });
  }
}

struct Hit {
  Graphic* graphic = nullptr;
  int layer = 0;
};

// A canvas whose component is switched off shows nothing and takes no hits.
bool canvasSwitchedOff(const GameObject& object) {
  auto canvases = object.getAll<Canvas>();
  // none_of is true for an empty list, so an object without any Canvas has to be excluded first.
  // With several canvases, one enabled is enough.
  return !canvases.empty() && std::none_of(canvases.begin(), canvases.end(), [](Canvas* c) { return c->enabled(); });
}

// Returning early drops the whole subtree. With hits on layers 0, 5, 0, 5 in visiting order, the
// second takes over from the first, the third loses and the fourth wins the tie.
void collectHit(const GameObject& object, Vec2 screen, Hit& best) {
  if (!object.activeSelf() || object.destroyPending() || canvasSwitchedOff(object)) return;
  for (Graphic* g : object.getAll<Graphic>()) {
    if (!g->enabled() || !g->raycastTarget || !g->containsScreenPoint(screen)) continue;
    if (!canvasGroupStateOf(object).blocksRaycasts) continue;
    int layer = sortingOrderOf(object);
    // Depth-first order: a later hit in the same layer draws above the earlier ones.
    if (!best.graphic || layer >= best.layer) best = {g, layer};
  }
  // Comes after the object's own graphics: the clip rectangle limits the children only, so a
  // mask's own graphic can still be hit.
  if (clipsChildren(object) && !rectContainsScreenPoint(object, screen)) return;
  for (auto& child : object.children()) collectHit(*child, screen, best);
}

}  // namespace

// The stage callback holds a bare this, so the router must outlive the engine's last Pointer
// stage.
UiPointerRouter::UiPointerRouter(Engine& engine) : engine_(engine) {
  engine_.service<Input>();
  engine_.addStage(FrameStage::Pointer, [this] { step(); });
}

bool UiPointerRouter::registerHandlerPredicate(std::function<bool(const Component&)> is, PointerRoles roles) {
  handlerTypes().push_back({std::move(is), roles});
  return true;
}

// One matching entry is enough, so a type registered once for Press and once for Drag has both
// roles.
bool UiPointerRouter::isHandler(const Component& component, PointerRoles role) {
  for (const auto& t : handlerTypes())
    if (hasRole(t.roles, role) && t.is(component)) return true;
  return false;
}

GameObject* UiPointerRouter::pressed() const {
  if (!holding_) return nullptr;
  return handedOver_ ? dragTarget_.get() : pressTarget_.get();
}

// One best hit is shared by all roots, so in the same layer a later root wins over an earlier one.
Graphic* UiPointerRouter::topmostGraphicAt(Vec2 screen) const {
  Hit best;
  for (auto& root : engine_.roots()) collectHit(*root, screen, best);
  return best.graphic;
}

GameObject* UiPointerRouter::topmostUiAt(Vec2 screen) const {
  Graphic* g = topmostGraphicAt(screen);
  return g ? &g->gameObject() : nullptr;
}

GameObject* UiPointerRouter::pressTargetOf(GameObject* hit) const {
  if (!hit) return nullptr;
  GameObject* handler = handlerObject(hit, PointerRoles::Press);
  return handler ? handler : hit;
}

GameObject* UiPointerRouter::pressTargetAt(Vec2 screen) const { return pressTargetOf(topmostUiAt(screen)); }

void UiPointerRouter::track(Canvas& canvas) { canvases_.emplace_back(&canvas); }
void UiPointerRouter::track(GridLayoutGroup& grid) { grids_.emplace_back(&grid); }

// Canvases come before grids, so that a grid is laid out within canvases already fitted to the
// screen.
void UiPointerRouter::refreshLayout() {
  std::erase_if(canvases_, [](const Handle<Canvas>& h) { return h.empty(); });
  std::erase_if(grids_, [](const Handle<GridLayoutGroup>& h) { return h.empty(); });
  // By index: a list that grows on the way stays valid, and nothing is copied each frame.
  for (size_t i = 0; i < canvases_.size(); ++i)
    if (Canvas* c = canvases_[i].get(); c && c->isActiveAndEnabled()) guardedCall(c, "fitToScreen", [c] { c->fitToScreen(); });
  for (size_t i = 0; i < grids_.size(); ++i)
    if (GridLayoutGroup* g = grids_[i].get(); g && g->isActiveAndEnabled()) guardedCall(g, "layout", [g] { g->layout(); });
}

void UiPointerRouter::step() {
  refreshLayout();
  Input& input = engine_.service<Input>();
  PointerEvent event{input.pointerPosition(), input.pointerDelta(), input.pressPosition()};
  const bool moved = event.delta.x != 0 || event.delta.y != 0;
  // An up and a new down in one frame: the up ends the earlier press first.
  if (input.pointerUp() && holding_) {
    // The last move is delivered before the up. It can itself cross the drag threshold, and then
    // release() gives no click.
    if (moved && !input.pointerDown()) drag(event);
    release(event);
  }
  if (input.pointerDown()) press(event);
  else if (input.pointerHeld() && holding_ && moved) drag(event);
}

void UiPointerRouter::press(const PointerEvent& event) {
  // Set even when the press hits nothing: both targets stay empty, and moves until the up reach
  // nobody.
  holding_ = true;
  handedOver_ = false;
  pressTarget_.reset();
  dragTarget_.reset();
  GameObject* hit = topmostUiAt(event.position);
  if (!hit) return;
  GameObject* pressObject = pressTargetOf(hit);
  GameObject* dragObject = handlerObject(hit, PointerRoles::Drag);
  // Without a drag handler both targets are the same object, which drag() takes as nothing to hand
  // over.
  if (!dragObject) dragObject = pressObject;
  pressTarget_ = pressObject;
  dragTarget_ = dragObject;
  if (dragObject != pressObject)
    for (ScrollRect* scroll : dragObject->getAll<ScrollRect>())
      if (scroll->isActiveAndEnabled()) scroll->stopMovement();
  deliver(pressObject, "onPointerDown", [&](Component& c) { c.onPointerDown(event); });
}

void UiPointerRouter::drag(const PointerEvent& event) {
  // With a single target there is no threshold: each move reaches it from the first pixel on.
  if (handedOver_ || pressTarget_.get() == dragTarget_.get()) {
    deliver(pressed(), "onPointerDrag", [&](Component& c) { c.onPointerDrag(event); });
    return;
  }
  GameObject* dragObject = dragTarget_.get();
  if (!dragObject) return;
  // The threshold is in reference pixels and the positions are in screen pixels. At a camera scale
  // of 2 the default 10 becomes 20, and a distance of exactly 20 already hands over.
  float threshold = dragThreshold_ * engine_.service<Camera>().scale();
  if (distance(event.position, event.pressPosition) < threshold) return;
  // Set before the callbacks, so a handler that asks pressed() during them already gets the drag
  // target.
  handedOver_ = true;
  deliver(pressTarget_.get(), "onPointerUp", [&](Component& c) { c.onPointerUp(event); });
  deliver(dragObject, "onPointerDown", [&](Component& c) { c.onPointerDown(event); });
  deliver(dragObject, "onPointerDrag", [&](Component& c) { c.onPointerDrag(event); });
}

void UiPointerRouter::release(const PointerEvent& event) {
  // Taken before the flags are cleared, since pressed() depends on them. Clearing them before the
  // delivery lets a handler that asks pressed() see the pointer as up.
  GameObject* holder = pressed();
  const bool handedOver = handedOver_;
  holding_ = false;
  handedOver_ = false;
  deliver(holder, "onPointerUp", [&](Component& c) { c.onPointerUp(event); });
  // Read after onPointerUp, so an object destroyed by its own handler gets no click.
  GameObject* pressObject = pressTarget_.get();
  pressTarget_.reset();
  dragTarget_.reset();
  // Compares targets after bubbling, so going down on one child of a button and up on another
  // still clicks it.
  if (handedOver || !pressObject || pressTargetAt(event.position) != pressObject) return;
  std::vector<Handle<Button>> buttons;
  for (Button* b : pressObject->getAll<Button>()) buttons.emplace_back(b);
  for (auto& h : buttons)
    if (Button* b = h.get(); b && b->isActiveAndEnabled() && b->isInteractable()) guardedCall(b, "click", [b] { b->click(); });
}

}  // namespace kd
