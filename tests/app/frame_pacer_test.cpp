// The window loop slows down only while nobody touches the game and the screen barely changes,
// never below a rate that keeps small loops smooth, and any input brings back the full rate.
#include <gtest/gtest.h>

#include "app/frame_pacer.h"

namespace kd::app {
namespace {

struct PaceCase {
  const char* what;
  double sinceEvent;
  float repainted;
  double expected;
};

TEST(FramePacer, SlowsOnlyWhenStillAndUntouched) {
  const PaceCase cases[] = {
      {"just touched, nothing drawn", 0.0, 0.0f, FramePacer::kFrame},
      {"a moment before the idle time", FramePacer::kIdleAfter - 0.01, 0.0f, FramePacer::kFrame},
      {"untouched, nothing drawn", FramePacer::kIdleAfter, 0.0f, FramePacer::kIdleFrame},
      {"untouched, a small pulse", 10.0, FramePacer::kSmallRepaint, FramePacer::kIdleFrame},
      {"untouched, a big change", 10.0, 0.5f, FramePacer::kFrame},
      {"untouched, the whole screen", 10.0, 1.0f, FramePacer::kFrame},
  };
  for (const PaceCase& c : cases) {
    FramePacer pacer(100.0);
    EXPECT_DOUBLE_EQ(pacer.frameLength(100.0 + c.sinceEvent, c.repainted), c.expected) << c.what;
  }
}

TEST(FramePacer, IdleFramesStaySmooth) {
  EXPECT_GE(1.0 / FramePacer::kIdleFrame, 20.0);
  EXPECT_GT(FramePacer::kIdleFrame, FramePacer::kFrame);
}

TEST(FramePacer, InputRestoresTheFullRateAtOnce) {
  // Simulated time in frames: idle after a long still spell, full rate in the frame of the input.
  FramePacer pacer(0.0);
  double now = 0;
  while (now < FramePacer::kIdleAfter) now += pacer.frameLength(now, 0.0f);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now, 0.0f), FramePacer::kIdleFrame);
  pacer.noteEvent(now);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now, 0.0f), FramePacer::kFrame);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now + FramePacer::kIdleAfter - FramePacer::kFrame, 0.0f), FramePacer::kFrame);
  EXPECT_DOUBLE_EQ(pacer.frameLength(now + FramePacer::kIdleAfter + FramePacer::kFrame, 0.0f), FramePacer::kIdleFrame);
}

}  // namespace
}  // namespace kd::app
