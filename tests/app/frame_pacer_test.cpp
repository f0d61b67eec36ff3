// The window loop slows down only while nobody touches the game and its frames cost more than a
// still screen may spend, never below a rate that keeps small loops smooth while something moves,
// lower while nothing is drawn, and any input brings back the full rate.
#include <gtest/gtest.h>

#include "app/frame_pacer.h"

namespace kd::app {
namespace {

struct PaceCase {
  const char* what;
  double sinceEvent;
  float repainted;
  double work;  // seconds
  double expected;
};

TEST(FramePacer, SlowsOnlyWhenStillAndUntouched) {
  const PaceCase cases[] = {
      {"just touched, nothing drawn", 0.0, 0.0f, 0.0, FramePacer::kFrame},
      {"just touched, a costly repaint", 0.0, 1.0f, 0.005, FramePacer::kFrame},
      {"a moment before the idle time", FramePacer::kIdleAfter - 0.01, 0.3f, 0.005, FramePacer::kFrame},
      {"untouched, nothing drawn", FramePacer::kIdleAfter, 0.0f, 0.0, FramePacer::kStillFrame},
      {"untouched, nothing drawn after a costly update", 10.0, 0.0f, 0.005, FramePacer::kStillFrame},
      {"untouched, a cheap pulse", 10.0, 0.02f, FramePacer::kCheapFrame, FramePacer::kFrame},
      {"untouched, a cheap change of the whole screen", 10.0, 1.0f, FramePacer::kCheapFrame / 2, FramePacer::kFrame},
      // The patient selection's idle animation: a quarter of the window, too dear for 60 a second.
      {"untouched, a costly quarter", 10.0, 0.25f, 0.001, FramePacer::kIdleFrame},
      {"untouched, a small but costly repaint", 10.0, 0.05f, 0.0003, FramePacer::kIdleFrame},
  };
  for (const PaceCase& c : cases) {
    FramePacer pacer(100.0);
    EXPECT_DOUBLE_EQ(pacer.frameLength(100.0 + c.sinceEvent, c.repainted, c.work), c.expected) << c.what;
  }
}

TEST(FramePacer, IdleFramesStaySmooth) {
  EXPECT_GE(1.0 / FramePacer::kIdleFrame, 20.0);
  EXPECT_GT(FramePacer::kIdleFrame, FramePacer::kFrame);
  // A still screen looks again often enough that a held idle pose steps on time to the eye, and
  // within the longest frame the window loop lets the game's time step take.
  EXPECT_GT(FramePacer::kStillFrame, FramePacer::kIdleFrame);
  EXPECT_LE(FramePacer::kStillFrame, 0.1);
}

TEST(FramePacer, AMovingScreenAfterAStillOneIsBackToTheIdleRateFromItsSecondFrame) {
  FramePacer pacer(0.0);
  const double now = 10.0;
  EXPECT_DOUBLE_EQ(pacer.frameLength(now, 0.0f, 0.001), FramePacer::kStillFrame);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now + FramePacer::kStillFrame, 0.3f, 0.001), FramePacer::kIdleFrame);
}

TEST(FramePacer, InputRestoresTheFullRateAtOnce) {
  // Simulated time in frames: idle after a long still spell, full rate in the frame of the input.
  FramePacer pacer(0.0);
  double now = 0;
  while (now < FramePacer::kIdleAfter) now += pacer.frameLength(now, 0.0f, 0.0);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now, 0.0f, 0.0), FramePacer::kStillFrame);
  pacer.noteEvent(now);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now, 0.0f, 0.0), FramePacer::kFrame);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now + FramePacer::kIdleAfter - FramePacer::kFrame, 0.0f, 0.0), FramePacer::kFrame);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now + FramePacer::kIdleAfter + FramePacer::kFrame, 0.0f, 0.0), FramePacer::kStillFrame);
}

}  // namespace
}  // namespace kd::app
