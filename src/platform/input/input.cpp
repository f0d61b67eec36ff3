/*
 * Turns fed events into one consistent pointer state per frame. The feed methods end in push(),
 * which only queues; beginFrame(), run in the input stage, applies the queue, and the getters then
 * hold still until the next frame. A second stage after physics marks frames that ran a step,
 * which tells the next beginFrame() to restart the step movement.
 */
#include "platform/input/input.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"

namespace kd {

Input::Input(Engine& engine) : engine_(engine) {
  engine_.addStage(FrameStage::Input, [this] { beginFrame(); });
  engine_.addStage(FrameStage::AfterPhysics, [this] { stepRan_ = true; });
}

// The listener hears an event once, here; events that beginFrame() puts back go straight into the
// queue and are not announced again.
void Input::push(InputEventKind kind, Vec2 position) {
  if (listener_) listener_(kind, position);
  queue_.push_back({kind, position});
}

void Input::feed(InputEventKind kind, Vec2 position) {
  if (kind == InputEventKind::Resize) {
    feedScreenSize(static_cast<int>(std::lround(position.x)), static_cast<int>(std::lround(position.y)));
    return;
  }
  bool pointer = kind == InputEventKind::Move || kind == InputEventKind::Down || kind == InputEventKind::Up;
  push(kind, pointer ? position : Vec2{});
}

void Input::feedScreenSize(int width, int height) {
  // Compares with the last size fed, not the last one applied, so a repeat is dropped even while
  // the first is still queued.
  if (width <= 0 || height <= 0 || (width == fedWidth_ && height == fedHeight_)) return;
  fedWidth_ = width;
  fedHeight_ = height;
  push(InputEventKind::Resize, {static_cast<float>(width), static_cast<float>(height)});
}

void Input::feedPointerMove(Vec2 screen) { push(InputEventKind::Move, screen); }
void Input::feedPointerDown(Vec2 screen) { push(InputEventKind::Down, screen); }
void Input::feedPointerUp(Vec2 screen) { push(InputEventKind::Up, screen); }
void Input::feedBackKey() { push(InputEventKind::Back, {}); }
void Input::feedPause(bool paused) { push(paused ? InputEventKind::Pause : InputEventKind::Resume, {}); }
void Input::feedQuit() { push(InputEventKind::Quit, {}); }

float Input::toAxis(std::string_view name, Vec2 movement) const {
  // With a scale of 0.5, a movement of 40 screen pixels gives 40 * 0.5 / 10 = 2.
  if (name == "Mouse X") return movement.x * axisScale_ / 10.0f;
  if (name == "Mouse Y") return movement.y * axisScale_ / 10.0f;
  return 0;
}

float Input::axis(std::string_view name) const { return toAxis(name, delta_); }

float Input::stepAxis(std::string_view name) const { return toAxis(name, stepMovement_); }

void Input::beginFrame() {
  wentDown_ = false;
  wentUp_ = false;
  back_ = false;
  lastPosition_ = position_;
  // Cleared a frame late so that the steps of the previous frame could still read it. If 4 pixels
  // came in a frame without a step, the next frame's step still sees them.
  if (stepRan_) stepMovement_ = {};
  stepRan_ = false;
  if (upPending_) {
    // A tap that went down and up within one frame: the down was seen last frame, the up now.
    upPending_ = false;
    held_ = false;
    wentUp_ = true;
    position_ = upPosition_;
  }
  // The queue is emptied before the loop, so whatever is added to it meanwhile waits for the next
  // frame.
  auto events = std::move(queue_);
  queue_.clear();
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    switch (e.kind) {
      case InputEventKind::Move: position_ = e.position; break;
      case InputEventKind::Down:
        if (held_ || wentDown_) break;  // one pointer only: a second finger is ignored
        position_ = e.position;
        pressPosition_ = e.position;
        held_ = true;
        wentDown_ = true;
        // Movement counts from the press: hovering at 100, pressing at 300 and dragging to 310
        // gives a delta of 10, not 210.
        lastPosition_ = e.position;
        stepMovement_ = {};  // the pointer's wandering before the press is no stroke
        break;
      case InputEventKind::Up:
        if (!held_) break;
        if (wentDown_) {
          upPending_ = true;
          upPosition_ = e.position;
          // Later events of this frame wait for the next one.
          for (size_t k = i + 1; k < events.size(); ++k) queue_.push_back(events[k]);
          // The break leaves only the switch; moving the index to the end is what stops the loop.
          i = events.size();
          break;
        }
        position_ = e.position;
        held_ = false;
        wentUp_ = true;
        break;
      case InputEventKind::Back: back_ = true; break;
      case InputEventKind::Pause: engine_.notifyPause(true); break;
      case InputEventKind::Resume: engine_.notifyPause(false); break;
      case InputEventKind::Quit: engine_.notifyQuit(); break;
      case InputEventKind::Resize:
        engine_.service<Camera>().setScreenSize(static_cast<int>(e.position.x), static_cast<int>(e.position.y));
        break;
    }
  }
  delta_ = position_ - lastPosition_;
  stepMovement_ = stepMovement_ + delta_;
}

}  // namespace kd
