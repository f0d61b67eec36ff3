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

// Texts from outside are quoted short, cut between characters; no kept text grows past the cap.
TEST(Log, LongTextsAreCutBetweenCharacters) {
  struct Case {
    std::string text;
    size_t max;
    std::string quoted;
  };
  const Case cases[] = {
      {"short", 10, "short"},
      {"exactly10!", 10, "exactly10!"},
      {"abcdefghijkl", 10, "abcdefghij... (12 bytes)"},
      {"abcdefgh\xE5\xAE\x9D", 10, "abcdefgh... (11 bytes)"},  // 宝 would be split: left out
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Log::excerpt(c.text, c.max), c.quoted);
  }
  Log::setEcho(false);
  const size_t mark = Log::size();
  Log::error(std::string(1 << 20, 'x'));
  ASSERT_NE(Log::at(mark), nullptr);
  EXPECT_LE(Log::at(mark)->text.size(), Log::kMaxTextBytes + 32);
  EXPECT_NE(Log::at(mark)->text.find("(1048576 bytes)"), std::string::npos);
}

}  // namespace
}  // namespace kd
