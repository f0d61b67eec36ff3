#pragma once
// Routes the primary pointer to UI elements (frame stage "Pointer").
//
// When the pointer goes down, the topmost graphic under it that takes raycasts is found:
// raycastTarget on, enabled, object active, every canvas group above blocking raycasts, not
// clipped away by a Mask or RectMask2D above it; "topmost" follows the drawing order
// (drawsAbove: sorting layer, then depth-first hierarchy order).
//
// Who gets the press: the nearest object, from the hit one upwards, with an enabled component of
// a type registered as a press handler (Button, game components that register themselves); when
// there is none, the hit object itself. Every enabled component of that object gets onPointerDown,
// onPointerDrag for each frame the pointer moves while held, and onPointerUp when it goes up,
// even if the pointer has left it by then. If it is still over it at that moment, its Buttons
// click (when interactable).
//
// Drags bubble on their own: the nearest object upwards with a registered drag handler
// (ScrollRect, Scrollbar, game drag components) takes the drags. When that is a different object
// from the pressed one (a button inside a scroll view), it takes the pointer over once the
// pointer has moved the drag threshold from where it went down: the pressed object gets
// onPointerUp without a click, the drag handler onPointerDown and then the drags and the up.
// Pressing stops a scroll view's coasting at once.
//
// Before routing, root canvases are fitted to the screen and grid layouts are laid out, so hit
// tests see this frame's layout.
#include <functional>
#include <vector>

#include "platform/core/engine.h"

namespace kd {

class Canvas;
class Graphic;
class GridLayoutGroup;

enum class PointerRoles : unsigned { Press = 1, Drag = 2, PressAndDrag = 3 };

class UiPointerRouter {
 public:
  explicit UiPointerRouter(Engine& engine);

  // Marks a component type as taking pointer presses and/or drags (process-wide; derived types
  // count too). Returns true, for static registration in the type's source file.
  template <class T>
  static bool registerHandlerType(PointerRoles roles = PointerRoles::PressAndDrag) {
    return registerHandlerPredicate([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, roles);
  }
  static bool registerHandlerPredicate(std::function<bool(const Component&)> is, PointerRoles roles);
  static bool isHandler(const Component& component, PointerRoles role);

  // The object holding the pointer now (the pressed one, or the drag handler that took it
  // over); nullptr while the pointer is up or went down outside the UI.
  GameObject* pressed() const;
  // The object of the topmost raycast-taking graphic at a screen point; nullptr for none.
  GameObject* topmostUiAt(Vec2 screen) const;
  Graphic* topmostGraphicAt(Vec2 screen) const;
  // The object that would take a press at the screen point (after bubbling).
  GameObject* pressTargetAt(Vec2 screen) const;

  // How far (reference pixels) the pointer moves before a drag handler takes it over. 10 by default.
  float dragThreshold() const { return dragThreshold_; }
  void setDragThreshold(float referencePixels) { dragThreshold_ = referencePixels; }

  // Canvases and layouts refreshed before each routing.
  void track(Canvas& canvas);
  void track(GridLayoutGroup& grid);
  void refreshLayout();

 private:
  void step();
  void press(const PointerEvent& event);
  void drag(const PointerEvent& event);
  void release(const PointerEvent& event);
  GameObject* pressTargetOf(GameObject* hit) const;

  Engine& engine_;
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Handle<GridLayoutGroup>> grids_;
  Handle<GameObject> pressTarget_;
  Handle<GameObject> dragTarget_;
  bool holding_ = false;
  bool handedOver_ = false;
  float dragThreshold_ = 10;
};

}  // namespace kd
