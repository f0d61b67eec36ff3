#pragma once
// A scrollbar: a handle sliding along its area (the handle's parent rect) that shows `value`
// (0..1, the position) and `size` (0..1, the visible share). Dragging the handle with the pointer
// sets the value and tells the listeners; a scroll view linked to it does the same from its side.
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui_enum_codec.h"

namespace kd {

enum class ScrollbarDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
KD_NAMED_ENUM(ScrollbarDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");

class Scrollbar : public Component {
 public:
  bool interactable = true;
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  float value = 0;
  float size = 0.2f;
  Handle<GameObject> handleRect;

  // Clamps, moves the handle and, when the value changed, tells the listeners.
  void setValue(float newValue);
  void setValueWithoutNotify(float newValue);
  void setSize(float newSize);
  int addListener(std::function<void(float)> listener);
  bool removeListener(int id);

  int axis() const;  // 0 horizontal, 1 vertical
  bool reversed() const;
  bool isInteractable() const;
  // Puts the handle's anchors where value and size say.
  void updateVisuals();

  void onEnabled() override { updateVisuals(); }
  void onPointerDown(const PointerEvent& event) override;
  void onPointerDrag(const PointerEvent& event) override;
  void onAfterFrame() override { updateVisuals(); }

  static void declareFields(FieldList<Scrollbar>& f) {
    f.setting("interactable", &Scrollbar::interactable)
        .setting("direction", &Scrollbar::direction)
        .setting("value", &Scrollbar::value)
        .setting("size", &Scrollbar::size)
        .setting("handleRect", &Scrollbar::handleRect);
  }

 private:
  GameObject* area() const;
  float valueAt(Vec2 screen) const;
  struct Listener {
    int id;
    std::function<void(float)> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
  float grabOffset_ = 0;  // pointer minus handle centre along the axis, in the area's space
};

}  // namespace kd
