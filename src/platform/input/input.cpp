#include "platform/input/input.h"

#include "platform/core/engine.h"

namespace kd {

Input::Input(Engine& engine) : engine_(engine) {
  engine_.addStage(FrameStage::Input, [this] { beginFrame(); });
}

void Input::feedPointerMove(Vec2 screen) { queue_.push_back({Event::Move, screen}); }
void Input::feedPointerDown(Vec2 screen) { queue_.push_back({Event::Down, screen}); }
void Input::feedPointerUp(Vec2 screen) { queue_.push_back({Event::Up, screen}); }
void Input::feedBackKey() { queue_.push_back({Event::Back, {}}); }
void Input::feedPause(bool paused) { queue_.push_back({paused ? Event::Pause : Event::Resume, {}}); }
void Input::feedQuit() { queue_.push_back({Event::Quit, {}}); }

float Input::axis(std::string_view name) const {
  if (name == "Mouse X") return delta_.x * axisScale_ / 10.0f;
  if (name == "Mouse Y") return delta_.y * axisScale_ / 10.0f;
  return 0;
}

void Input::beginFrame() {
  wentDown_ = false;
  wentUp_ = false;
  back_ = false;
  lastPosition_ = position_;
  if (upPending_) {
    // A tap that went down and up within one frame: the down was seen last frame, the up now.
    upPending_ = false;
    held_ = false;
    wentUp_ = true;
    position_ = upPosition_;
  }
  auto events = std::move(queue_);
  queue_.clear();
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    switch (e.kind) {
      case Event::Move: position_ = e.position; break;
      case Event::Down:
        if (held_ || wentDown_) break;  // one pointer only: a second finger is ignored
        position_ = e.position;
        pressPosition_ = e.position;
        held_ = true;
        wentDown_ = true;
        lastPosition_ = e.position;
        break;
      case Event::Up:
        if (!held_) break;
        if (wentDown_) {
          upPending_ = true;
          upPosition_ = e.position;
          // Later events of this frame wait for the next one.
          for (size_t k = i + 1; k < events.size(); ++k) queue_.push_back(events[k]);
          i = events.size();
          break;
        }
        position_ = e.position;
        held_ = false;
        wentUp_ = true;
        break;
      case Event::Back: back_ = true; break;
      case Event::Pause: engine_.notifyPause(true); break;
      case Event::Resume: engine_.notifyPause(false); break;
      case Event::Quit: engine_.notifyQuit(); break;
    }
  }
  delta_ = position_ - lastPosition_;
}

}  // namespace kd
