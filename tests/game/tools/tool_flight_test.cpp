/*
 * Runs tool_flight::flyTowards as a sequence on a small component and checks where the tool stops,
 * in world and in row coordinates. The goal comes from a callback, which lets a test withdraw it
 * while the tool is on its way.
 */
#include "game/tools/tool_flight.h"

#include <gtest/gtest.h>

#include "game/tools/item_drag_script.h"
#include "support/test_world.h"

namespace tool_flight_test {
// Starts the flights; a tool's own component does it in the game.
class FlightOwner : public kd::Component {};
}  // namespace tool_flight_test

KD_REGISTER_COMPONENT(tool_flight_test::FlightOwner, "ToolFlightTestOwner");

namespace tool_flight_test {
namespace {

using kd::test::TestWorld;
using tool_flight::Space;

constexpr float kEps = 1e-4f;

// A row one world unit right of the origin, and a tool in it.
struct FlightWorld {
  // The row's offset makes the two spaces differ: a tool at row x 0 is at world x 1, so world goal
  // 21 and row goal 20 are the same place.
  explicit FlightWorld(kd::Vec3 toolInRow) {
    row = w.object("Row");
    row->setPosition({1, 0, 0});
    tool = w.object("Tool", row);
    tool->setLocalPosition(toolInRow);
    owner = tool->addComponent<FlightOwner>();
  }
  TestWorld w;
  kd::GameObject* row = nullptr;
  kd::GameObject* tool = nullptr;
  FlightOwner* owner = nullptr;
};

TEST(ToolFlight, StepsUntilWithinTenOfTheGoalKeepingTheDepthInTheWorldAndComingToTheRowsPlane) {
  struct Case {
    const char* what;
    Space space;
    kd::Vec3 start;  // in the row
    float longestStep;
    kd::Vec2 goal;
    kd::Vec3 end;  // in the flight's space
  };
  // The 1600 step exceeds the 20 units to go, yet must end on the goal without passing it. With
  // steps of 2 the world flight goes from 1 to 11 and stops, since a distance of exactly 10 is
  // near enough. For goal (9, 3) the distance is about 8.5 at the start.
  const Case cases[] = {
      {"world, one long step onto the goal", Space::World, {0, 0, 5}, 1600, {21, 0}, {21, 0, 5}},
      {"row, one long step onto the goal and its plane", Space::Row, {0, 0, 5}, 1600, {20, 0}, {20, 0, 0}},
      {"world, five steps of 2 bring it to 10 from the goal", Space::World, {0, 0, 5}, 2, {21, 0}, {11, 0, 5}},
      {"row, five steps of 2 bring it to 10 from the goal", Space::Row, {0, 0, 0}, 2, {20, 0}, {10, 0, 0}},
      {"already within 10: no step", Space::World, {0, 0, 5}, 2, {9, 3}, {1, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlightWorld f(c.start);
    const kd::Vec2 goal = c.goal;
    f.owner->startSequence("Flight", tool_flight::flyTowards(f.tool, c.space, c.longestStep, [goal] { return std::optional(goal); }));
    f.w.seconds(1.0, 0.02);
    const kd::Vec3 end = c.space == Space::World ? f.tool->position() : f.tool->localPosition();
    EXPECT_NEAR(end.x, c.end.x, kEps);
    EXPECT_NEAR(end.y, c.end.y, kEps);
    EXPECT_NEAR(end.z, c.end.z, kEps);
  }
}

TEST(ToolFlight, HoldsTheToolForItsDragAndEndsWhereTheToolIsWhenTheGoalGoesAway) {
  FlightWorld f({0, 0, 5});
  auto* drag = f.tool->addComponent<ItemDragScript>();
  drag->setEnabled(false);  // locked, as the row is while a tool flies
  int asked = 0;
  auto goal = [&asked]() -> std::optional<kd::Vec2> {
    // The first two calls give the goal and the third gives none, so the tool goes from x 1 to 3
    // to 5 and stays there.
    if (++asked > 2) return std::nullopt;
    return kd::Vec2{21, 0};
  };
  f.owner->startSequence("Flight", tool_flight::flyTowards(f.tool, Space::World, 2, goal));
  // Checked before any frame has run, so the hold must begin as soon as the sequence starts.
  EXPECT_TRUE(drag->isHoldingItem);
  EXPECT_FALSE(drag->returnToStartPosition) << "let go on the way, it must not glide home";
  f.w.seconds(1.0, 0.02);
  // Exactly three calls show that the flight ended at the empty answer and did not keep asking
  // during the rest of the second.
  EXPECT_EQ(asked, 3);
  EXPECT_NEAR(f.tool->position().x, 5, kEps) << "two steps of 2 from x 1";
}

}  // namespace
}  // namespace tool_flight_test
