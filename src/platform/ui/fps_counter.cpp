/*
 * Averages the frame rate over updateInterval of real time and shows it as coloured text, then
 * starts a new interval.
 */
#include "platform/ui/fps_counter.h"

#include <charconv>
#include <string>

#include "platform/camera/camera.h"

namespace kd {

KD_REGISTER_COMPONENT(FPS_Counter, "FPS_Counter");

std::string FPS_Counter::FormatRate(float fps) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, fps, std::chars_format::fixed, 2);
  // A number too long for the buffer falls back to zero.
  if (ec != std::errc()) return "0.00 FPS";
  return std::string(buffer, end) + " FPS";
}

Color FPS_Counter::RateColor(float fps) {
  // The limits belong to the better colour: exactly 15 is yellow, exactly 25 green.
  if (fps < 15) return {1, 0, 0, 1};
  if (fps < 25) return {1, 0.92f, 0.016f, 1};
  return {0, 1, 0, 1};
}

void FPS_Counter::onStart() {
  timeleft = updateInterval;
  FPS_Text = get<Text>();
  if (screenresolution) {
    const auto& camera = engine().service<Camera>();
    screenresolution->text = std::to_string(camera.screenWidth()) + "      " + std::to_string(camera.screenHeight());
  }
}

void FPS_Counter::onFrame() {
  const float frameTime = engine().time().unscaledDeltaTime;
  if (frameTime <= 0) return;  // no time has passed: no rate to count
  timeleft -= frameTime;
  // Sums per-frame rates, so frames of 0.01 s and 0.03 s average (100 + 33.33) / 2 = 66.67. The
  // time scale multiplies in: at 0 the display reads 0.00.
  accum += engine().time().timeScale / frameTime;
  ++frames;
  if (timeleft > 0) return;
  const float fps = accum / static_cast<float>(frames);
  if (FPS_Text) {
    FPS_Text->text = FormatRate(fps);
    FPS_Text->color = RateColor(fps);
  }
  accum = 0;
  frames = 0;
  timeleft = updateInterval;
}

}  // namespace kd
