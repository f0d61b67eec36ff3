#include <gtest/gtest.h>

#include "platform/log/log.h"

namespace kd {
namespace {

TEST(Log, KeepsTextsWhileSwitchedOffAndMarksSurviveTrimming) {
  Log::setEcho(false);
  Log::setEnabled(false);
  size_t mark = Log::size();
  Log::info("hidden text");
  EXPECT_TRUE(Log::contains("hidden text", mark));
  ASSERT_NE(Log::at(mark), nullptr);
  EXPECT_FALSE(Log::at(mark)->shown);
  Log::setAlwaysShow(true);
  Log::info("shown anyway");
  EXPECT_TRUE(Log::at(mark + 1)->shown);
  Log::setAlwaysShow(false);
  Log::setEnabled(true);

  // A very long run trims the oldest texts; later marks still find their own texts only.
  for (int i = 0; i < 250000; ++i) Log::info("filler");
  size_t late = Log::size();
  Log::info("late text");
  EXPECT_EQ(Log::at(mark), nullptr);
  EXPECT_TRUE(Log::contains("late text", late));
  EXPECT_FALSE(Log::contains("hidden text", mark)) << "trimmed texts are gone";
  EXPECT_EQ(Log::at(late)->text, "late text");
}

}  // namespace
}  // namespace kd
