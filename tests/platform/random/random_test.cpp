/*
 * Checks a seeded random source from two sides: the same seed must replay the same draws, and each
 * kind of draw must keep to its bounds. Two generators are compared by taking the same mix of
 * draws from both, so they agree only if neither has drawn anything extra first. Seeds are fixed,
 * so the statistical checks come out the same on each run.
 */
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace kd {
namespace {

// A mix of every kind of draw, so a change in any mapping shows.
std::vector<double> draws(Random& r) {
  std::vector<double> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(r.range(0, 1000));
    out.push_back(r.range(-2.5f, 7.5f));
    out.push_back(r.value());
  }
  return out;
}

TEST(Random, SameSeedSameSequence) {
  Random a(1234);
  Random b(1234);
  const auto first = draws(a);
  EXPECT_EQ(first, draws(b));
  EXPECT_EQ(a.guid(), b.guid());

  Random other(1235);
  EXPECT_NE(first, draws(other));

  // other has already made 150 draws here, so a match shows that reseed drops the old state.
  other.reseed(1234);
  EXPECT_EQ(first, draws(other)) << "reseeding starts the sequence again";
}

TEST(Random, SequenceIsPinnedForReplays) {
  // Replays and saved seeds depend on these exact numbers on every standard library.
  Random r(42);
  std::vector<int> got;
  for (int i = 0; i < 8; ++i) got.push_back(r.range(0, 100));
  EXPECT_EQ(got, (std::vector<int>{42, 67, 76, 14, 26, 35, 20, 24}));
}

TEST(Random, IntRangeIsHalfOpenAndReachesEveryValue) {
  struct Case {
    int min, maxExclusive;
  };
  const Case cases[] = {{0, 6}, {-3, 3}, {5, 6}, {10, 27}};
  Random r(7);
  for (const auto& c : cases) {
    std::set<int> seen;
    // The widest case has 17 values, about 294 draws for each, so one still missing after 5000
    // points to a value the mapping can't reach.
    for (int i = 0; i < 5000; ++i) {
      const int v = r.range(c.min, c.maxExclusive);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.maxExclusive);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.maxExclusive - c.min)) << c.min << ".." << c.maxExclusive;
  }
}

TEST(Random, IntRangeEdges) {
  Random r(3);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 200; ++i) {
    // INT_MAX - INT_MIN is 4294967295 and doesn't fit an int, so the width of this range has to be
    // worked out in an unsigned or wider type.
    const int v = r.range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive) << "the whole int span is used without overflow";
}

TEST(Random, FloatsStayInsideTheirBounds) {
  Random r(11);
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float f = r.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    // Swapped float bounds still draw from between them, unlike swapped int bounds, which give
    // back the first argument.
    const float reversed = r.range(3.0f, 2.0f);
    ASSERT_GE(reversed, 2.0f);
    ASSERT_LE(reversed, 3.0f);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, GuidIsVersionFourText) {
  Random r(99);
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string g = r.guid();
    ASSERT_EQ(g.size(), 36u) << g;
    for (size_t k = 0; k < g.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23)
        ASSERT_EQ(g[k], '-') << g;
      else
        ASSERT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'a' && g[k] <= 'f')) << g;
    }
    // In the 8-4-4-4-12 layout index 14 opens the third group and holds the version; index 19
    // opens the fourth, where the variant allows 8, 9, a or b.
    ASSERT_EQ(g[14], '4') << g;
    ASSERT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace kd
