/*
 * A manually driven clock is stepped through whole and fractional seconds, and its displayed time
 * is compared after each stretch. The clock shows whole seconds but carries the fraction from one
 * advance to the next, until set() discards it. The system clock gets only a validity check, as
 * its time differs on each run.
 */
#include "platform/clock/fixed_clock.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/clock/system_clock.h"

namespace kd {
namespace {

const DateTime kStart{2026, 1, 5, 10, 0, 0};

TEST(FixedClock, StandsStillUntilAdvanced) {
  FixedClock clock(kStart);
  const Clock& asClock = clock;
  EXPECT_EQ(asClock.now(), kStart);
  EXPECT_EQ(asClock.now(), kStart);
  clock.advance(90);
  EXPECT_EQ(asClock.now(), (DateTime{2026, 1, 5, 10, 1, 30}));
}

TEST(FixedClock, FrameTimesAddUpToWholeSeconds) {
  FixedClock clock(kStart);
  for (int i = 0; i < 59; ++i) clock.advance(1.0 / 60.0);
  EXPECT_EQ(clock.now(), kStart) << "59 frames are less than a second";
  // Since 1/60 has no exact binary form, sixty steps need not sum to exactly 1, yet the second
  // must appear on the sixtieth.
  clock.advance(1.0 / 60.0);
  EXPECT_EQ(clock.now(), kStart.addSeconds(1));
  // 86400 steps at 60 per second make 1440 seconds, on top of the one already counted.
  for (int i = 0; i < 60 * 60 * 24; ++i) clock.advance(1.0 / 60.0);
  EXPECT_EQ(clock.now(), kStart.addSeconds(1 + 60 * 24));
}

TEST(FixedClock, CrossesMidnightAndGoesBack) {
  FixedClock clock(DateTime{2026, 1, 5, 23, 59, 59});
  clock.advance(1.5);
  EXPECT_EQ(clock.now(), (DateTime{2026, 1, 6, 0, 0, 0}));
  clock.advance(-2.0);  // back to 23:59:58.5
  EXPECT_EQ(clock.now(), (DateTime{2026, 1, 5, 23, 59, 58}));
  clock.advance(0.5);
  EXPECT_EQ(clock.now(), (DateTime{2026, 1, 5, 23, 59, 59}));
}

TEST(FixedClock, SetJumpsAndDropsTheFraction) {
  FixedClock clock(kStart);
  // Had this 0.75 survived the jump, the later 0.5 would make 1.25 and show 8:00:01.
  clock.advance(0.75);
  clock.set(DateTime{2027, 6, 1, 8, 0, 0});
  EXPECT_EQ(clock.now(), (DateTime{2027, 6, 1, 8, 0, 0}));
  clock.advance(0.5);
  EXPECT_EQ(clock.now(), (DateTime{2027, 6, 1, 8, 0, 0})) << "the fraction from before the jump is gone";
}

TEST(FixedClock, IgnoresNonFiniteSteps) {
  FixedClock clock(kStart);
  clock.advance(std::numeric_limits<double>::infinity());
  clock.advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(clock.now(), kStart);
}

TEST(SystemClock, GivesAValidLocalTime) { EXPECT_TRUE(SystemClock().now().valid()); }

}  // namespace
}  // namespace kd
