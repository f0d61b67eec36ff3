// Which rectangles a frame repaints: close ones merge, far ones stay apart, many or large ones
// become the whole target.
#include "platform/render/dirty_region.h"

#include <gtest/gtest.h>

#include <vector>

#include <ostream>

// SDL_Rect lives in the global namespace, so its comparison and printing do too.
static bool operator==(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
static void PrintTo(const SDL_Rect& r, std::ostream* out) { *out << r.x << "," << r.y << " " << r.w << "x" << r.h; }

namespace kd {
namespace {

TEST(DirtyRegion, MergesWhatLiesCloseAndKeepsTheRestApart) {
  struct Case {
    const char* what;
    std::vector<SDL_Rect> added;
    std::vector<SDL_Rect> painted;
  };
  // The target is 500 x 1000. Cutting {-10, 990, 30, 40} leaves x 0..20 and y 990..1000, hence {0,
  // 990, 20, 10}. In the last case 25..105 touches both 10..30 and 100..120, so the three end as
  // one rectangle from 10 to 120, 110 wide.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"an empty rectangle", {{10, 10, 0, 5}}, {}},
      {"one rectangle", {{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
      {"cut to the target", {{-10, 990, 30, 40}}, {{0, 990, 20, 10}}},
      {"outside the target", {{600, 10, 30, 40}}, {}},
      {"overlapping", {{10, 10, 50, 50}, {40, 40, 50, 50}}, {{10, 10, 80, 80}}},
      {"a gap under the merge distance", {{10, 10, 50, 50}, {70, 10, 50, 50}}, {{10, 10, 110, 50}}},
      {"far apart", {{10, 10, 50, 50}, {300, 700, 50, 50}}, {{10, 10, 50, 50}, {300, 700, 50, 50}}},
      {"a third joining two apart", {{10, 10, 20, 20}, {100, 10, 20, 20}, {25, 10, 80, 20}}, {{10, 10, 110, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirtyRegion region;
    region.reset(500, 1000);
    for (const SDL_Rect& r : c.added) region.add(r);
    EXPECT_FALSE(region.whole());
    EXPECT_EQ(region.empty(), c.painted.empty());
    EXPECT_EQ(region.rects(), c.painted);
  }
}

TEST(DirtyRegion, ManyOrLargeRectanglesPaintTheWholeTarget) {
  DirtyRegion many;
  many.reset(500, 1000);
  // The <= adds one rectangle more than the limit. The expected box fits a last i of 8: 8 * 40 +
  // 10 = 330 wide and 8 * 100 + 10 = 810 high, so a new kMostRects needs new numbers here.
  for (int i = 0; i <= static_cast<int>(DirtyRegion::kMostRects); ++i) many.add({10 + i * 40, 10 + i * 100, 10, 10});
  ASSERT_EQ(many.rects().size(), 1u) << "painted as their bounding box";
  EXPECT_EQ(many.rects()[0], (SDL_Rect{10, 10, 330, 810}));

  DirtyRegion large;
  large.reset(500, 1000);
  large.add({0, 0, 500, 400});
  EXPECT_FALSE(large.whole());
  // The first strip is 200000 of 500000 pixels, two fifths, and stays a rectangle of its own. The
  // second brings the sum to four fifths, although 200 rows between them are untouched.
  large.add({0, 600, 500, 400});
  EXPECT_TRUE(large.whole()) << "four fifths of the target";
  EXPECT_EQ(large.rects(), (std::vector<SDL_Rect>{{0, 0, 500, 1000}}));
}

}  // namespace
}  // namespace kd
