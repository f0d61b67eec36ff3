/*
 * Turns value and size into anchors on the handle's rect, and pointer positions back into a value.
 * A press or drag runs through valueAt into setValue, which clamps, moves the handle by way of
 * updateVisuals and then tells the listeners. A press stores grabOffset_ and the drags after it
 * subtract it, so onPointerDown has to come before onPointerDrag. Both directions of the
 * conversion measure along the same axis and flip for the reversed directions.
 */
#include "platform/ui/scrollbar.h"

#include <algorithm>

#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_pointer_router.h"

namespace kd {

KD_REGISTER_COMPONENT(Scrollbar, "Scrollbar");
static const bool kScrollbarTakesPointer = UiPointerRouter::registerHandlerType<Scrollbar>();

namespace {
float along(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

int Scrollbar::axis() const {
  return direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
  return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
}

bool Scrollbar::isInteractable() const { return interactable && canvasGroupStateOf(gameObject()).interactable; }

void Scrollbar::setValueWithoutNotify(float newValue) {
  value = clamp01(newValue);
  updateVisuals();
}

// Compares after clamping, so setting 1.5 on a bar already at 1 tells nobody. The list is copied
// because a listener may add or remove listeners while it runs. If a listener sets the value
// again, the listeners after it receive the newer one.
void Scrollbar::setValue(float newValue) {
  float before = value;
  setValueWithoutNotify(newValue);
  if (value == before) return;
  auto listeners = listeners_;
  for (auto& l : listeners)
    if (l.fn) guardedCall(this, "a scrollbar listener", [&] { l.fn(value); });
}

void Scrollbar::setSize(float newSize) {
  size = clamp01(newSize);
  updateVisuals();
}

int Scrollbar::addListener(std::function<void(float)> listener) {
  int id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

bool Scrollbar::removeListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

GameObject* Scrollbar::area() const {
  GameObject* handle = handleRect.get();
  if (handle && handle->parent()) return handle->parent();
  return &gameObject();
}

void Scrollbar::updateVisuals() {
  GameObject* handle = handleRect.get();
  if (!handle) return;
  handle->setHasRect(true);
  RectTransform& r = handle->rect();
  const int a = axis();
  // Clamped again here because the fields are public and can be written without the setters.
  const float s = clamp01(size);
  const float movement = clamp01(value) * (1 - s);
  // With size 0.2 and value 0.25 the movement is 0.25 * 0.8 = 0.2, so the handle spans 0.2 to 0.4,
  // or 0.6 to 0.8 when reversed.
  float lo = reversed() ? 1 - movement - s : movement;
  float hi = lo + s;
  Vec2 min = r.anchorMin, max = r.anchorMax;
  if (a == 0) {
    min.x = lo;
    max.x = hi;
  } else {
    min.y = lo;
    max.y = hi;
  }
  // The handle fills its share of the area along the axis.
  Vec2 offMin = r.offsetMin(), offMax = r.offsetMax();
  r.anchorMin = min;
  r.anchorMax = max;
  if (a == 0) {
    offMin.x = 0;
    offMax.x = 0;
  } else {
    offMin.y = 0;
    offMax.y = 0;
  }
  // The offsets across the axis go back as they were read, so the handle keeps its insets there.
  r.setOffsetMin(offMin);
  r.setOffsetMax(offMax);
}

float Scrollbar::valueAt(Vec2 screen) const {
  GameObject* a = area();
  const int ax = axis();
  Vec2 local = screenToLocalPoint(*a, screen);
  float areaMin = along(a->rectMin(), ax);
  float areaLength = along(a->rectSize(), ax);
  float handleLength = areaLength * clamp01(size);
  float travel = areaLength - handleLength;
  // A handle as long as its area, or an area without length, has nowhere to slide; keeping the
  // value also avoids a division by zero.
  if (travel <= 0) return value;
  // Gives the value that puts the handle's centre under the pointer. In an area from 0 to 100 with
  // size 0.2 the handle is 20 long and travels 80, so a pointer at 50 gives (50 - 10) / 80 = 0.5.
  // The result can leave 0..1; setValue clamps it.
  float t = (along(local, ax) - grabOffset_ - areaMin - handleLength * 0.5f) / travel;
  return reversed() ? 1 - t : t;
}

void Scrollbar::onPointerDown(const PointerEvent& event) {
  if (!isInteractable()) return;
  grabOffset_ = 0;
  GameObject* handle = handleRect.get();
  if (handle && rectContainsScreenPoint(*handle, event.position)) {
    // Grabbed on the handle: it keeps its place under the pointer.
    GameObject* a = area();
    const int ax = axis();
    Vec2 local = screenToLocalPoint(*a, event.position);
    Vec2 centre = a->worldToLocal().apply(handle->worldCenter().xy());
    grabOffset_ = along(local, ax) - along(centre, ax);
    return;
  }
  // A press beside the handle makes it jump so that its centre lies under the pointer, as far as
  // the ends allow.
  setValue(valueAt(event.position));
}

void Scrollbar::onPointerDrag(const PointerEvent& event) {
  if (!isInteractable()) return;
  setValue(valueAt(event.position));
}

}  // namespace kd
