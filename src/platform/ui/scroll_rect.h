#pragma once
// A scroll view: the pointer drags the content object inside the view (the viewport's rect,
// this object's own by default) along the enabled axes.
//
// After a drag the content coasts with `velocity` (reference pixels per second, in the
// content's parent space), which shrinks by the factor `decelerationRate` every second and stops
// below 1. At the edges: Unrestricted lets the content go anywhere; Clamped keeps the view inside
// the content; Elastic lets a drag pull the content past an edge with growing resistance and
// springs it back (in about `elasticity` seconds) once released. All of it runs after the frame
// hooks, on real (unscaled) time. A linked scrollbar shows the position and can drive it.
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_enum_codec.h"

namespace kd {

enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
KD_NAMED_ENUM(ScrollMovementType, "Unrestricted", "Elastic", "Clamped");

class ScrollRect : public Component {
 public:
  Handle<GameObject> content;
  Handle<GameObject> viewport;  // empty: this object
  bool horizontal = true;
  bool vertical = true;
  ScrollMovementType movementType = ScrollMovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Handle<Scrollbar> horizontalScrollbar;
  Handle<Scrollbar> verticalScrollbar;

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  bool isDragging() const { return dragging_; }
  // Ends coasting (velocity 0) without moving the content.
  void stopMovement() { velocity_ = {0, 0}; }

  // 0 at the left / bottom end of the content, 1 at the right / top end.
  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void setNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedAlong(0); }
  float verticalNormalizedPosition() const { return normalizedAlong(1); }
  void setHorizontalNormalizedPosition(float value) { setNormalizedAlong(0, value); }
  void setVerticalNormalizedPosition(float value) { setNormalizedAlong(1, value); }

  void onEnabled() override;
  void onDisabled() override;
  void onPointerDown(const PointerEvent& event) override;
  void onPointerDrag(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  void onAfterFrame() override;

  static void declareFields(FieldList<ScrollRect>& f) {
    f.setting("content", &ScrollRect::content)
        .setting("viewport", &ScrollRect::viewport)
        .setting("horizontal", &ScrollRect::horizontal)
        .setting("vertical", &ScrollRect::vertical)
        .setting("movementType", &ScrollRect::movementType)
        .setting("elasticity", &ScrollRect::elasticity)
        .setting("inertia", &ScrollRect::inertia)
        .setting("decelerationRate", &ScrollRect::decelerationRate)
        .setting("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .setting("verticalScrollbar", &ScrollRect::verticalScrollbar)
        .state("velocity", &ScrollRect::velocity_);
  }

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  // Bounds in the content's parent space; the content's grow to the view's size when smaller.
  bool bounds(Bounds& view, Bounds& content) const;
  Vec2 contentPosition() const;
  void setContentPosition(Vec2 position);
  Vec2 pointerInContentSpace(Vec2 screen) const;
  Vec2 offsetFor(Vec2 delta) const;
  bool axisOn(int axis) const { return axis == 0 ? horizontal : vertical; }
  float normalizedAlong(int axis) const;
  void setNormalizedAlong(int axis, float value);
  void bindScrollbars();
  void unbindScrollbars();
  void updateScrollbars(Vec2 offset);

  Vec2 velocity_{0, 0};
  bool dragging_ = false;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 previousPosition_;
  bool hasPrevious_ = false;
  Handle<Scrollbar> boundHorizontal_, boundVertical_;
  int horizontalListener_ = 0, verticalListener_ = 0;
};

}  // namespace kd
