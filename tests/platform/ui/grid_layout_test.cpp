/*
 * Checks where a grid layout puts its children. Each parameterised case splices its settings into
 * one JSON scene, runs a frame so the layout takes effect, and compares one child's size and
 * centre with hand-worked numbers. A separate test covers inactive children and settings that must
 * be rejected while loading.
 */
#include <gtest/gtest.h>

#include "platform/core/content_error.h"
#include "platform/ui/grid_layout_group.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

struct GridCase {
  const char* name;
  // Spliced in after the padding object, so it has to begin with a comma.
  const char* settings;  // GridLayoutGroup fields beyond the shared ones
  int child;
  Vec2 centre;  // expected local centre of that child
};

class GridLayout : public ::testing::TestWithParam<GridCase> {};

// A 400 x 300 rect (pivot in the middle, so its upper-left corner is at (-200, 150)) with five
// children, cells 100 x 50, spacing 10 x 20, padding left 5 and top 7.
TEST_P(GridLayout, PlacesTheActiveChildren) {
  const auto& c = GetParam();
  TestWorld w;
  std::string children;
  for (int i = 0; i < 5; ++i) children += std::string(i ? "," : "") + R"({"name":"C)" + std::to_string(i) + R"(","rect":{}})";
  auto* grid = w.load(R"({"name":"Grid","rect":{"size":[400,300]},"components":[{"type":"GridLayoutGroup",
      "cellSize":[100,50],"spacing":[10,20],"padding":{"left":5,"top":7})" + std::string(c.settings) + R"(}],
      "children":[)" + children + "]}");
  w.frame();
  auto* child = grid->child(static_cast<size_t>(c.child));
  EXPECT_EQ(child->rectSize(), (Vec2{100, 50}));
  // Grid is a root object with no position or scale of its own, so world and local centres are the
  // same.
  Vec2 centre = child->worldCenter().xy();
  EXPECT_NEAR(centre.x, c.centre.x, 1e-3f);
  EXPECT_NEAR(centre.y, c.centre.y, 1e-3f);
}

// First cell: x = -200 + 5 + 50 = -145, y = 150 - 7 - 25 = 118; each step adds 110 across or takes
// 70 down. Flexible fits three, as 3 * 100 + 2 * 10 = 320 is within 395 and a fourth needs 430. A
// fixed single row does not wrap, so child 4 lands at 295, beyond the right edge at 200. The
// centred block starts (395 - 210) / 2 = 92.5 in, giving x = -195 + 92.5 + 50 = -52.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayout,
    ::testing::Values(
        GridCase{"two_columns_first", R"(,"constraint":"FixedColumnCount","constraintCount":2)", 0, {-145, 118}},
        GridCase{"two_columns_second", R"(,"constraint":"FixedColumnCount","constraintCount":2)", 1, {-35, 118}},
        GridCase{"two_columns_wraps", R"(,"constraint":"FixedColumnCount","constraintCount":2)", 2, {-145, 48}},
        GridCase{"two_columns_last", R"(,"constraint":"FixedColumnCount","constraintCount":2)", 4, {-145, -22}},
        GridCase{"columns_first_two_rows", R"(,"startAxis":"Vertical","constraint":"FixedRowCount","constraintCount":2)", 1, {-145, 48}},
        GridCase{"columns_first_next_column", R"(,"startAxis":"Vertical","constraint":"FixedRowCount","constraintCount":2)", 2, {-35, 118}},
        GridCase{"one_row", R"(,"startAxis":"Vertical","constraint":"FixedRowCount","constraintCount":1)", 4, {295, 118}},
        GridCase{"flexible_fits_three_across", R"(,"constraint":"Flexible")", 3, {-145, 48}},
        // Two columns of three rows (210 x 190) centred in the 395 x 293 left after the padding.
        GridCase{"centred_block", R"(,"constraint":1,"constraintCount":2,"childAlignment":"MiddleCenter")", 0, {-52.5f, 66.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridLayout, InactiveChildrenLeaveNoGapAndBadSettingsAreNamed) {
  TestWorld w;
  auto* grid = w.load(R"({"name":"Row","rect":{"size":[300,100]},"components":[{"type":"GridLayoutGroup","cellSize":[100,100],
      "constraint":"FixedRowCount","constraintCount":1,"startAxis":"Vertical"}],
      "children":[{"name":"A","rect":{}},{"name":"B","rect":{}},{"name":"C","rect":{}}]})");
  // Child indices still count the inactive B, so C stays child(2) below; its new cell spans x -50
  // to 50.
  grid->child(1)->setActive(false);
  w.frame();
  EXPECT_NEAR(grid->child(2)->worldCenter().x, 0, 1e-3f) << "C moves into B's cell";
  EXPECT_EQ(grid->get<GridLayoutGroup>()->cellCounts(2).columns, 2);

  EXPECT_THROW(w.load(R"({"name":"Bad","components":[{"type":"GridLayoutGroup","startAxis":"Diagonal"}]})"), ContentError);
  EXPECT_THROW(w.load(R"({"name":"Bad","components":[{"type":"GridLayoutGroup","padding":{"middle":3}}]})"), ContentError);
}

}  // namespace
}  // namespace kd::test
