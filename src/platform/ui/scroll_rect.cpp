/*
 * Moves a content object behind a view by dragging, coasting, springing back and scrollbars. All
 * positions and bounds are compared in the space of the content's parent, and one function gives
 * the correction that brings content back to the view's edges. Pointer events move the content
 * directly; the step after each frame handles motion once the pointer is up, measures the drag
 * speed for later coasting, and then updates the bars. Bar listeners feed values back as
 * normalized positions, so the bars are set without notifying to avoid a loop.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/camera/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_pointer_router.h"

namespace kd {

KD_REGISTER_COMPONENT(ScrollRect, "ScrollRect");
static const bool kScrollRectTakesDrags = UiPointerRouter::registerHandlerType<ScrollRect>(PointerRoles::Drag);

namespace {

float& at(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float at(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far a drag past an edge shows: it grows ever slower and never reaches the view's size.
float rubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // For a view of 200, a pull of 100 past the edge gives 1 - 1 / 1.275, about 0.216, so about 43
  // is shown.
  float shown = (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize;
  return overStretching < 0 ? -shown : shown;
}

// A critically damped spring towards `target` that takes about `smoothTime` seconds.
float smoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot.
  if ((target - current > 0) == (out > target)) {
    out = target;
    speed = 0;
  }
  return out;
}

void extend(Vec2& min, Vec2& max, Vec2 p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

// The AABB of an object's rect in the space `into` (nullptr: world).
void rectBounds(const GameObject& object, const GameObject* into, Vec2& min, Vec2& max) {
  Affine2 toSpace = into ? into->worldToLocal() * object.localToWorld() : object.localToWorld();
  Vec2 lo = object.rectMin();
  Vec2 hi = lo + object.rectSize();
  constexpr float inf = std::numeric_limits<float>::infinity();
  min = {inf, inf};
  max = {-inf, -inf};
  // All four corners are needed, since under rotation any of them can be an extreme.
  for (Vec2 corner : {lo, Vec2{hi.x, lo.y}, hi, Vec2{lo.x, hi.y}}) extend(min, max, toSpace.apply(corner));
}

}  // namespace

// Gives both boxes in the content parent's space, so they can be compared with contentPosition()
// directly. Without content it returns false and leaves the boxes unset; without a viewport the
// object's own rect is the view.
bool ScrollRect::bounds(Bounds& view, Bounds& contentBounds) const {
  GameObject* c = content.get();
  if (!c) return false;
  const GameObject* space = c->parent();
  const GameObject* v = viewport.get() ? viewport.get() : &gameObject();
  rectBounds(*v, space, view.min, view.max);
  rectBounds(*c, space, contentBounds.min, contentBounds.max);
  // Content smaller than the view is treated as the view's size, growing away from its pivot.
  Vec2 pivot = c->rect().pivot;
  for (int a = 0; a < 2; ++a) {
    float excess = at(view.size(), a) - at(contentBounds.size(), a);
    if (excess <= 0) continue;
    // Example: a view from 0 to 400 and content from 300 to 400 with pivot 1 have an excess of
    // 300, so the centre moves from 350 to 200 and the content box becomes 0 to 400. The top edge
    // stays where the pivot holds it.
    float centre = (at(contentBounds.min, a) + at(contentBounds.max, a)) * 0.5f - excess * (at(pivot, a) - 0.5f);
    float half = at(view.size(), a) * 0.5f;
    at(contentBounds.min, a) = centre - half;
    at(contentBounds.max, a) = centre + half;
  }
  return true;
}

Vec2 ScrollRect::contentPosition() const {
  GameObject* c = content.get();
  return c ? c->localPosition().xy() : Vec2{};
}

// An axis that is switched off keeps its present coordinate, and an unchanged position is not
// written at all.
void ScrollRect::setContentPosition(Vec2 position) {
  GameObject* c = content.get();
  if (!c) return;
  Vec3 now = c->localPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position == now.xy()) return;
  c->setLocalPosition({position.x, position.y, now.z});
}

Vec2 ScrollRect::pointerInContentSpace(Vec2 screen) const {
  GameObject* c = content.get();
  if (c && c->parent()) return screenToLocalPoint(*c->parent(), screen);
  // Content at the root: its parent space is the world.
  Camera& camera = engine().service<Camera>();
  return camera.screenToWorld({screen.x, screen.y, 0}).xy();
}

// Returns the shift that closes any gap between view and content after the content moves by
// `delta`; zero means no gap. With a view from 0 to 400 and content that would lie at 50 to 650,
// the result is -50. As bounds() makes the content at least as large as the view, gaps on both
// sides at once do not arise beyond rounding.
Vec2 ScrollRect::offsetFor(Vec2 delta) const {
  Vec2 offset{0, 0};
  if (movementType == ScrollMovementType::Unrestricted) return offset;
  Bounds view, c;
  if (!bounds(view, c)) return offset;
  Vec2 min = c.min + delta, max = c.max + delta;
  if (horizontal) {
    float minOffset = view.min.x - min.x;
    float maxOffset = view.max.x - max.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    float minOffset = view.min.y - min.y;
    float maxOffset = view.max.y - max.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

// 0 means the left or bottom edges meet, 1 the right or top ones. A view from 0 to 400 over
// content from -150 to 850 hides 600, giving 150 / 600 = 0.25. With nothing hidden there is no
// range to divide by, so the answer is just 0 or 1.
float ScrollRect::normalizedAlong(int axis) const {
  Bounds view, c;
  if (!bounds(view, c)) return 0;
  float hidden = at(c.size(), axis) - at(view.size(), axis);
  if (hidden <= 0.001f) return at(view.min, axis) > at(c.min, axis) ? 1.0f : 0.0f;
  return (at(view.min, axis) - at(c.min, axis)) / hidden;
}

// The inverse of normalizedAlong(): 0.25 with 600 hidden puts the content's lower edge 150 before
// the view's. It writes the position itself, so the `horizontal` and `vertical` switches do not
// hold it back. Speed on the axis is cleared so that old coasting does not carry on from the new
// place.
void ScrollRect::setNormalizedAlong(int axis, float value) {
  Bounds view, c;
  if (!bounds(view, c)) return;
  float hidden = at(c.size(), axis) - at(view.size(), axis);
  float wantedMin = at(view.min, axis) - value * hidden;
  Vec2 position = contentPosition();
  float moved = wantedMin - at(c.min, axis);
  if (std::fabs(moved) <= 0.01f) return;
  at(position, axis) += moved;
  GameObject* obj = content.get();
  Vec3 now = obj->localPosition();
  obj->setLocalPosition({position.x, position.y, now.z});
  at(velocity_, axis) = 0;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
  setNormalizedAlong(0, p.x);
  setNormalizedAlong(1, p.y);
}

void ScrollRect::onEnabled() {
  engine().service<UiPointerRouter>();
  // Makes the first frame skip the speed measurement, as the stored position may date from before
  // the object was disabled.
  hasPrevious_ = false;
  bindScrollbars();
}

void ScrollRect::onDisabled() {
  dragging_ = false;
  velocity_ = {0, 0};
  unbindScrollbars();
}

void ScrollRect::onPointerDown(const PointerEvent& event) {
  if (!content) return;
  dragging_ = true;
  velocity_ = {0, 0};
  // Both starting points are kept, and each drag event is worked out from them instead of from the
  // last event, so rounding errors do not add up.
  pointerStart_ = pointerInContentSpace(event.position);
  contentStart_ = contentPosition();
}

void ScrollRect::onPointerDrag(const PointerEvent& event) {
  if (!dragging_ || !content) return;
  Vec2 pointerDelta = pointerInContentSpace(event.position) - pointerStart_;
  Vec2 position = contentStart_ + pointerDelta;
  Vec2 offset = offsetFor(position - contentPosition());
  position = position + offset;
  // The offset has already pulled the position fully back to the edge; Elastic then gives back a
  // damped part of it. Pulled 100 past the edge of a 200 view, the content rests about 43 past it,
  // while Clamped stays at the edge.
  if (movementType == ScrollMovementType::Elastic) {
    Bounds view, c;
    bounds(view, c);
    for (int a = 0; a < 2; ++a)
      if (at(offset, a) != 0) at(position, a) -= rubberDelta(at(offset, a), at(view.size(), a));
  }
  setContentPosition(position);
}

void ScrollRect::onPointerUp(const PointerEvent&) { dragging_ = false; }

void ScrollRect::onAfterFrame() {
  bindScrollbars();
  if (!content) return;
  // Unscaled time keeps scrolling alive while the game is paused.
  const float dt = engine().time().unscaledDeltaTime;
  Vec2 offset = offsetFor({0, 0});
  if (!horizontal) velocity_.x = 0;
  if (!vertical) velocity_.y = 0;
  if (dt > 0 && !dragging_ && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
    Vec2 current = contentPosition();
    Vec2 position = current;
    for (int a = 0; a < 2; ++a) {
      float& speed = at(velocity_, a);
      // Each axis takes one of three ways: spring back from beyond an edge, coast, or stop at once
      // when inertia is off.
      if (movementType == ScrollMovementType::Elastic && at(offset, a) != 0) {
        at(position, a) = smoothDamp(at(current, a), at(current, a) + at(offset, a), speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
      } else if (inertia) {
        // The rate is the share of speed left after one second, whatever the frame length: at
        // 0.25, two half-second steps keep 0.5 each, which is 0.25 together.
        speed *= std::pow(decelerationRate, dt);
        if (std::fabs(speed) < 1) speed = 0;
        at(position, a) += speed * dt;
      } else {
        speed = 0;
      }
    }
    if (movementType == ScrollMovementType::Clamped) {
      Vec2 clampOffset = offsetFor(position - current);
      position = position + clampOffset;
      // Coasting into an edge ends there.
      for (int a = 0; a < 2; ++a)
        if (at(clampOffset, a) != 0) at(velocity_, a) = 0;
    }
    setContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrevious_) {
    // Speed is blended towards the latest measurement, a fifth of the way for a frame of 0.02 s,
    // so one jerky frame does not decide how the content coasts after release.
    Vec2 fresh = (contentPosition() - previousPosition_) / dt;
    velocity_ = lerp(velocity_, fresh, dt * 10);
  }
  previousPosition_ = contentPosition();
  hasPrevious_ = true;
  updateScrollbars(offsetFor({0, 0}));
}

void ScrollRect::bindScrollbars() {
  // Runs every frame, so it returns early unless a scrollbar field now refers to a different bar.
  if (boundHorizontal_.get() == horizontalScrollbar.get() && boundVertical_.get() == verticalScrollbar.get()) return;
  unbindScrollbars();
  // The listeners hold a handle instead of `this`, so a bar that outlives this component finds
  // null and does nothing.
  Handle<ScrollRect> self(this);
  if (Scrollbar* s = horizontalScrollbar.get()) {
    boundHorizontal_ = s;
    horizontalListener_ = s->addListener([self](float v) {
      if (ScrollRect* r = self.get()) r->setHorizontalNormalizedPosition(v);
    });
  }
  if (Scrollbar* s = verticalScrollbar.get()) {
    boundVertical_ = s;
    verticalListener_ = s->addListener([self](float v) {
      if (ScrollRect* r = self.get()) r->setVerticalNormalizedPosition(v);
    });
  }
}

void ScrollRect::unbindScrollbars() {
  // Goes by the bars that were bound, since the public fields may already name others.
  if (Scrollbar* s = boundHorizontal_.get()) s->removeListener(horizontalListener_);
  if (Scrollbar* s = boundVertical_.get()) s->removeListener(verticalListener_);
  boundHorizontal_.reset();
  boundVertical_.reset();
}

void ScrollRect::updateScrollbars(Vec2 offset) {
  Bounds view, c;
  if (!bounds(view, c)) return;
  auto update = [&](Scrollbar* bar, int a) {
    if (!bar) return;
    float contentSize = at(c.size(), a);
    // The handle shrinks while content is pulled past an edge: a view of 400 over content of 1000
    // gives 0.4, and 100 past the edge gives 0.3.
    bar->setSize(contentSize > 0 ? clamp01((at(view.size(), a) - std::fabs(at(offset, a))) / contentSize) : 1);
    // A notifying set would return through the listener into setNormalizedAlong(), which can move
    // the content and clear its speed.
    bar->setValueWithoutNotify(normalizedAlong(a));
  };
  update(horizontalScrollbar.get(), 0);
  update(verticalScrollbar.get(), 1);
}

}  // namespace kd
