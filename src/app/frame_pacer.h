#pragma once

namespace kd::app {

// How long the window loop waits before its next frame. Frames keep to about 60 a second, so
// physics, sequences and animation stay on time. When nobody has touched the game for a while
// and frames repaint only small parts of the screen (a button's pulse, a glow) or nothing at all,
// frames come 24 a second: the time steps grow to match, so nothing runs late, small loops still
// look smooth, and the next event brings back the full rate at once.
class FramePacer {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr double kIdleFrame = 1.0 / 24.0;
  static constexpr double kIdleAfter = 3.0;       // seconds without an event
  static constexpr float kSmallRepaint = 0.125f;  // of the window

  explicit FramePacer(double now) : lastEvent_(now) {}

  void noteEvent(double now) { lastEvent_ = now; }

  // The length of the frame that starts at `now`; `repaintedShare` is the part of the window the
  // frame just drawn repainted (0 when it drew nothing).
  double frameLength(double now, float repaintedShare) const {
    const bool idle = repaintedShare <= kSmallRepaint && now - lastEvent_ >= kIdleAfter;
    return idle ? kIdleFrame : kFrame;
  }

 private:
  double lastEvent_;
};

}  // namespace kd::app
