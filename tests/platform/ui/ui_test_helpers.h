#pragma once
// Pointer helpers for UI tests. The headless screen is the 720 x 1280 reference with the camera
// at the origin, so a root canvas's local point (x, y) is the screen point (x + 360, y + 640).
#include "platform/input/input.h"
#include "support/test_world.h"

namespace kd::test {

inline Vec2 onCanvas(float x, float y) { return {x + 360, y + 640}; }

inline void pointerDown(TestWorld& w, Vec2 screen) {
  w->service<Input>().feedPointerDown(screen);
  w.frame();
}
inline void pointerMove(TestWorld& w, Vec2 screen) {
  w->service<Input>().feedPointerMove(screen);
  w.frame();
}
inline void pointerUp(TestWorld& w, Vec2 screen) {
  w->service<Input>().feedPointerUp(screen);
  w.frame();
}
inline void tap(TestWorld& w, Vec2 screen) {
  pointerDown(w, screen);
  pointerUp(w, screen);
}

}  // namespace kd::test
