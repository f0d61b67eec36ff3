#pragma once
// The primary pointer (mouse or one finger, never both counted), the back key and application
// notices. Platform events (SDL) and tests/scripts feed it through the same entry points; the
// engine turns what was fed into this frame's state at the start of the frame.
//
// Positions are screen pixels with the origin at the bottom left. The axes "Mouse X" and
// "Mouse Y" are the pointer's movement this frame in reference pixels divided by 10 (so a
// swipe across the 720-pixel-wide screen adds up to 72), positive to the right and up.
//
// A window runs frames between pointer events (one a few milliseconds after each motion event,
// then one with no news), so a physics step often lands on a frame without movement although
// the finger is moving. The step axes give the movement since the last frame that ran a physics
// step instead: every step of a steady stroke sees it, however the frames fall.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace kd {

class Engine;

// What can be fed, in the order it was fed. Resize is the window's new size (the camera takes it
// at the start of the frame that reads it), so a recorded session sees it on the same frame.
enum class InputEventKind { Move, Down, Up, Back, Pause, Resume, Quit, Resize };

class Input {
 public:
  explicit Input(Engine& engine);

  // Sees every event as it is fed, before the frame that uses it (a session recorder).
  using FeedListener = std::function<void(InputEventKind kind, Vec2 position)>;
  void setFeedListener(FeedListener listener) { listener_ = std::move(listener); }
  // Feeds an event of any kind (a recorded session played back); the position counts for the
  // pointer events only, and is the width and height in pixels for a resize.
  void feed(InputEventKind kind, Vec2 position);

  // --- feeding (platform layer, tests, scripts) ---
  void feedPointerMove(Vec2 screen);
  void feedPointerDown(Vec2 screen);
  void feedPointerUp(Vec2 screen);
  void feedBackKey();
  void feedPause(bool paused);  // focus lost / app to background (true), back (false)
  void feedQuit();
  // The window's size in pixels changed; the same size fed again is no news and is dropped.
  void feedScreenSize(int width, int height);

  // --- this frame's state ---
  Vec2 pointerPosition() const { return position_; }
  bool pointerDown() const { return wentDown_; }  // went down this frame
  bool pointerHeld() const { return held_; }
  bool pointerUp() const { return wentUp_; }      // went up this frame
  Vec2 pointerDelta() const { return delta_; }    // screen pixels this frame
  Vec2 pressPosition() const { return pressPosition_; }
  float axis(std::string_view name) const;       // "Mouse X", "Mouse Y"
  // "Mouse X", "Mouse Y" over the frames since the last one that ran a physics step, this frame
  // included (a press starts afresh); steps of the same frame see the same value.
  float stepAxis(std::string_view name) const;
  bool backKeyPressed() const { return back_; }
  bool multiTouchEnabled() const { return multiTouch_; }
  void setMultiTouchEnabled(bool on) { multiTouch_ = on; }  // recorded; one pointer is served

  // Reference pixels per screen pixel (set by the camera from the screen size).
  void setAxisScale(float referencePerScreenPixel) { axisScale_ = referencePerScreenPixel; }

 private:
  struct Event {
    InputEventKind kind;
    Vec2 position;
  };
  void push(InputEventKind kind, Vec2 position);
  void beginFrame();
  float toAxis(std::string_view name, Vec2 movement) const;
  Engine& engine_;
  FeedListener listener_;
  std::vector<Event> queue_;
  Vec2 position_;
  Vec2 lastPosition_;
  Vec2 delta_;
  Vec2 stepMovement_;         // screen pixels since the last frame with a physics step
  bool stepRan_ = false;      // this frame ran a physics step
  Vec2 pressPosition_;
  bool held_ = false;
  bool wentDown_ = false;
  bool wentUp_ = false;
  bool back_ = false;
  bool multiTouch_ = true;
  bool upPending_ = false;  // a down and up in the same frame: up shows next frame
  Vec2 upPosition_;
  int fedWidth_ = 0, fedHeight_ = 0;  // the last screen size fed
  float axisScale_ = 1;
};

}  // namespace kd
