#pragma once

namespace kd::app {

// How long the window loop waits before its next frame. Frames keep to about 60 a second, so
// physics, sequences and animation stay on time. When nobody has touched the game for a while,
// frames come 24 a second unless they are cheap: what a still screen may spend is a share of a
// core, so the pacer judges a frame by what its update and repaint cost, not by how much of the
// window it repainted. A frame whose work took longer than the 60-a-second rate can afford on an
// idle screen slows to 24 a second, so small loops still look smooth. A frame that drew nothing
// has nothing to keep smooth: the next one comes 12 a second (an idle animation that holds its
// poses steps at most that much late, a moving one is back at 24 from its second frame). The
// time steps grow to match, so nothing runs late, and the next event brings back the full rate
// at once.
class FramePacer {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr double kIdleFrame = 1.0 / 24.0;
  static constexpr double kStillFrame = 1.0 / 12.0;  // after a frame that drew nothing
  static constexpr double kIdleAfter = 3.0;  // seconds without an event
  // The work of a frame that may run 60 times a second on an untouched screen: half a percent of
  // a core.
  static constexpr double kCheapFrame = 0.005 * kFrame;

  explicit FramePacer(double now) : lastEvent_(now) {}

  void noteEvent(double now) { lastEvent_ = now; }

  // The length of the frame that starts at `now`; `repaintedShare` is the part of the window the
  // frame just drawn repainted (0 when it drew nothing), `workSeconds` what its update and
  // repaint took.
  double frameLength(double now, float repaintedShare, double workSeconds) const {
    if (now - lastEvent_ < kIdleAfter) return kFrame;
    if (repaintedShare <= 0) return kStillFrame;
    return workSeconds <= kCheapFrame ? kFrame : kIdleFrame;
  }

 private:
  double lastEvent_;
};

}  // namespace kd::app
