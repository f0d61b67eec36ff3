/*
 * Checks which day the daily reward calendar offers and what collecting it does. The tests set a
 * fixed clock and two stored keys, the last visit in VremeQuit and the last day in LevelReward,
 * then load a small calendar scene; the popup decision is already made when the load returns. From
 * there they read the popup's animator, the day cells, the coin counter and the stored keys.
 * LevelReward also lives in class state that outlasts a world, so it has to be reset between
 * worlds that should not influence each other. The final test covers the recorder that stores the
 * visit without any calendar.
 */
#include "game/menus/daily_rewards.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/menus/visit_time_recorder.h"
#include "platform/animation/animator.h"
#include "platform/clock/fixed_clock.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// One calendar day, built with the grey image and the inactive check mark it has before the
// calendar touches it. The tests recognise the current day by its image turning white and
// collected days by Collected becoming active.
std::string cell(int n) {
  return R"({"name":"Day)" + std::to_string(n) +
         R"(","components":[{"type":"Animator","controller":"DailyRewardDay.json"}],
            "children":[{"name":"Image","components":[{"type":"Image","color":[0.6,0.6,0.6,1]}]},
                        {"name":"Collected","active":false,"components":[{"type":"Image"}]}]})";
}

// The names and nesting matter because the tests look objects up by path. The counter starts as
// "?", which lets a test tell a written "0" from a counter nobody set. Every numbered cell can end
// in a comma because DayOne always follows as the last child.
std::string calendarScene() {
  std::string cells;
  for (int n = 1; n <= 6; ++n) cells += cell(n) + ",";
  return R"({"objects":[
    {"name":"DailyReward","components":[{"type":"Animator","controller":"DailyReward.json"}],
     "children":[{"name":"AnimationHolder","children":[{"name":"Body","children":[
        {"name":"CoinsHolder","children":[{"name":"AnimationHolder","children":[
           {"name":"Text","components":[{"type":"Text","text":"?"}]}]}]},
        {"name":"Days","children":[)" +
         cells + R"({"name":"DayOne","components":[{"type":"Animator","controller":"DailyRewardDay.json"}]}]}]}]}]},
    {"name":"Rewards","components":[{"type":"DailyRewards"}]}]})";
}

// The hour defaults to 10, so a last visit stored at 09:00 the day before lies 25 hours back.
kd::DateTime at(int y, int m, int d, int hour = 10) { return kd::DateTime{y, m, d, hour, 0, 0}; }

class DailyRewardsTest : public ::testing::Test {
 protected:
  // Reset on both sides: before, so a test doesn't inherit a day from an earlier one, and after,
  // so it leaves none behind.
  void SetUp() override { DailyRewards::ResetClassState(); }
  void TearDown() override { DailyRewards::ResetClassState(); }

  // The main menu opens on `today` with the given stored keys.
  DailyRewards* open(TestWorld& world, kd::DateTime today, std::optional<std::string> quit, int storedDay) {
    // The clock and the keys must be in place before the scene loads, because the calendar picks
    // its day during the load. A missing quit leaves VremeQuit as it is: absent for a first start,
    // or whatever the test stored beforehand.
    world->fixedClock()->set(today);
    if (quit) world->settings().setString("VremeQuit", *quit);
    world->settings().setInt("LevelReward", storedDay);
    world.load(calendarScene());
    return world->findByName("Rewards")->get<DailyRewards>();
  }
  static kd::Animator* animator(TestWorld& world, const char* name) {
    // Passing true lets the search reach inactive objects too, which is needed once the popup has
    // switched itself off.
    return world->findByName(name, true)->get<kd::Animator>();
  }
  // Judged by the arrival animation, not by the active flag.
  static bool popupShown(TestWorld& world) { return animator(world, "DailyReward")->isInState("DailyRewardArrival"); }
  static std::string counter(TestWorld& world) {
    return world->find("DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text")->get<kd::Text>()->text;
  }
};

// The days of this round already collected carry their check; today and the days to come don't.
TEST_F(DailyRewardsTest, CollectedDaysAreChecked) {
  struct Case {
    const char* what;
    kd::DateTime today;
    int storedDay;
    int shownDay;
  };
  // The first row is the telling one: day 4 was stored, but two days have passed, so the round
  // restarts at day 1 and none of the earlier checks may remain.
  const Case cases[] = {
      {"day 1 after a restart", at(2026, 3, 16), 4, 1},
      {"day 3", at(2026, 3, 15), 2, 3},
      {"day 6", at(2026, 3, 15), 5, 6},
      {"day 1 after day 6", at(2026, 3, 15), 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    open(w, c.today, "2026-03-14T09:00:00", c.storedDay);
    ASSERT_EQ(DailyRewards::LevelReward, c.shownDay);
    EXPECT_TRUE(DailyRewards::CalendarShowing(w.engine()));
    // With day 3 shown, days 1 and 2 are checked and 3 to 6 are not.
    for (int day = 1; day <= 6; ++day)
      EXPECT_EQ(w->find("Day" + std::to_string(day) + "/Collected")->activeSelf(), day < c.shownDay) << "day " << day;
  }
}

// The rule behind the rows: one calendar day after the last visit gives the stored day plus one,
// with 6 wrapping to 1; a longer gap gives day 1; the same date or an earlier one shows nothing.
// Calendar dates count, not hours, so 23:59:59 to midnight is already the next day.
TEST_F(DailyRewardsTest, StoredDatePairsDecideTheDayShown) {
  struct Case {
    const char* what;
    std::optional<std::string> quit;  // stored "VremeQuit"
    kd::DateTime today;
    int storedDay;
    int shownDay;  // 0: no popup
    // Expected for the two-day gap inside one month, where the separate DayOne animator plays. 29
    // April to 1 May also spans two days but expects Day1's own animator.
    bool throughDayOne = false;
    const char* culture = "en-US";
  };
  // The culture rows use a day and month that could be swapped. "3/4/2026" must be 4 March even
  // under de-DE: read as 3 April it would lie after today, 5 March, and no popup would come.
  const Case cases[] = {
      {"same day", "2026-03-14T09:00:00", at(2026, 3, 14, 20), 2, 0},
      {"the day before", "2026-03-14T09:00:00", at(2026, 3, 13), 2, 0},
      {"next day", "2026-03-14T23:59:59", at(2026, 3, 15, 0), 2, 3},
      {"next day after day 6", "2026-03-14T09:00:00", at(2026, 3, 15), 6, 1},
      {"two days later", "2026-03-14T09:00:00", at(2026, 3, 16), 2, 1, true},
      {"across a month end", "2026-01-31T09:00:00", at(2026, 2, 1), 1, 2},
      {"February's end", "2026-02-28T09:00:00", at(2026, 3, 1), 3, 4},
      {"29 April to 1 May", "2026-04-29T09:00:00", at(2026, 5, 1), 3, 1},
      {"30 April to 1 May", "2026-04-30T09:00:00", at(2026, 5, 1), 3, 4},
      {"across a year end", "2026-12-31T09:00:00", at(2027, 1, 1), 4, 5},
      {"30 December to 1 January", "2026-12-30T09:00:00", at(2027, 1, 1), 4, 1},
      {"leap day to March", "2028-02-29T09:00:00", at(2028, 3, 1), 1, 2},
      {"to the leap day", "2028-02-28T09:00:00", at(2028, 2, 29), 1, 2},
      {"28 February to 1 March of a leap year", "2028-02-28T09:00:00", at(2028, 3, 1), 1, 1},
      {"31 March to 1 January", "2025-03-31T09:00:00", at(2026, 1, 1), 3, 1},
      {"31 December to 1 January a year later", "2024-12-31T09:00:00", at(2026, 1, 1), 3, 1},
      {"same date a year later", "2025-03-14T09:00:00", at(2026, 3, 14), 3, 1},
      {"a long absence", "2019-07-02T09:00:00", at(2026, 3, 14), 5, 1},
      {"clock set back a month", "2026-04-10T09:00:00", at(2026, 3, 5), 2, 0},
      {"earlier build's en-US text", "3/14/2026 9:00:00 PM", at(2026, 3, 15), 2, 3},
      {"earlier build's de-DE text", "14.03.2026 21:00:00", at(2026, 3, 15), 2, 3, false, "de-DE"},
      {"en-US text after a change to de-DE", "3/4/2026 9:00:00 AM", at(2026, 3, 5), 2, 3, false, "de-DE"},
      {"de-DE text after a change to en-US", "04.03.2026 09:00:00", at(2026, 3, 5), 2, 3},
      {"ISO text read under de-DE", "2026-03-04T09:00:00", at(2026, 3, 5), 2, 3, false, "de-DE"},
      {"stored day out of range", "2026-03-14T09:00:00", at(2026, 3, 15), 41, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole test, so each row has to clear the class state itself.
    DailyRewards::ResetClassState();
    TestWorld::Options options;
    options.culture = c.culture;
    TestWorld world(options);
    open(world, c.today, c.quit, c.storedDay);
    EXPECT_EQ(popupShown(world), c.shownDay != 0);
    // Without a popup the stored day must stay untouched, or a second start on the same day would
    // move the round on.
    EXPECT_EQ(world->settings().getInt("LevelReward"), c.shownDay == 0 ? c.storedDay : c.shownDay);
    if (c.shownDay == 0) continue;
    EXPECT_EQ(DailyRewards::LevelReward, c.shownDay);
    const std::string shown = "Day" + std::to_string(c.shownDay);
    EXPECT_EQ(world->find(shown + "/Image")->get<kd::Image>()->color, (kd::Color{1, 1, 1, 1}));
    // Exactly one of the two animators may play: DayOne's or that of the numbered cell.
    EXPECT_EQ(animator(world, "DayOne")->isInState("DailyRewardDay"), c.throughDayOne);
    EXPECT_EQ(animator(world, shown.c_str())->isInState("DailyRewardDay"), !c.throughDayOne);
    // Picks a different day that always exists: 3 gives 4, and 6 would wrap to 1. Its image must
    // still be grey.
    const std::string other = "Day" + std::to_string(c.shownDay % 6 + 1);
    EXPECT_EQ(world->find(other + "/Image")->get<kd::Image>()->color, (kd::Color{0.6f, 0.6f, 0.6f, 1}));
  }
}

// With no stored visit there is no streak to continue, so the stored 4 is overwritten with 0 and
// no popup appears. Starting alone doesn't record a visit; pausing does.
TEST_F(DailyRewardsTest, FirstStartWritesDayZeroAndPausingRecordsTheVisit) {
  TestWorld world;
  world->settings().setInt("LevelReward", 4);
  open(world, at(2026, 3, 14, 18), std::nullopt, 4);
  EXPECT_FALSE(popupShown(world));
  // The default of -1 separates a stored 0 from a missing key.
  EXPECT_EQ(world->settings().getInt("LevelReward", -1), 0);
  EXPECT_EQ(counter(world), "0");
  EXPECT_FALSE(world->settings().hasKey("VremeQuit"));
  world->notifyPause(false);
  EXPECT_FALSE(world->settings().hasKey("VremeQuit")) << "a resume records nothing";
  world->notifyPause(true);
  EXPECT_EQ(world->settings().getString("VremeQuit"), "2026-03-14T18:00:00");
  EXPECT_FALSE(world->settings().dirty()) << "the visit is flushed at once";
}

// The texts fail in different ways: empty, a word, an impossible month and day, a 31/31 that is
// invalid in either order, and a valid date with a tail. None may be guessed at or overwritten.
TEST_F(DailyRewardsTest, GarbageStoredDateShowsNothingWritesNothingAndIsLogged) {
  for (const char* garbage : {"", "yesterday", "2026-13-40T10:00:00", "31/31/2026", "2026-03-14T10:00:00junk"}) {
    SCOPED_TRACE(garbage);
    TestWorld world;
    world->settings().setString("VremeQuit", garbage);
    world->settings().setInt("LevelReward", 3);
    // Flushed so that the dirty check at the end sees only later changes. open stores the same 3
    // once more, and that must not count as a change.
    world->settings().flush();
    open(world, at(2026, 3, 15), std::nullopt, 3);
    EXPECT_FALSE(popupShown(world));
    EXPECT_EQ(world->settings().getInt("LevelReward"), 3);
    EXPECT_EQ(world->settings().getString("VremeQuit"), garbage);
    EXPECT_FALSE(world->settings().dirty());
    EXPECT_TRUE(world.logged("is not a date"));
  }
}

TEST_F(DailyRewardsTest, CollectingDayThreeCountsTenStepsThenRecordsTheVisitAndCloses) {
  TestWorld world;
  auto* rewards = open(world, at(2026, 3, 15), "2026-03-14T09:00:00", 2);
  ASSERT_EQ(DailyRewards::LevelReward, 3);
  // The first step is taken inside this call, which is why the list below begins with 30 before a
  // frame has run.
  rewards->TakeReward();
  std::vector<std::string> shown{counter(world)};
  // Day 3 is worth 300, counted in ten steps of 30. Only changed values are kept, so the order of
  // steps is checked but not their pace; the limit of 100 frames ends the loop if 300 is never
  // reached.
  for (int i = 0; i < 100 && counter(world) != "300"; ++i) {
    world.frame(0.01);
    if (counter(world) != shown.back()) shown.push_back(counter(world));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"30", "60", "90", "120", "150", "180", "210", "240", "270", "300"}));
  // 0.1 s after the count the visit is stored but the popup still stands; the further 0.2 s below
  // brings the total to 0.3 s, past the closing delay.
  world.seconds(0.1, 0.01);
  EXPECT_EQ(world->settings().getString("VremeQuit").substr(0, 10), "2026-03-15");
  EXPECT_TRUE(popupShown(world)) << "the close waits 0.2 s after the count";

  world.seconds(0.2, 0.01);
  EXPECT_TRUE(animator(world, "DailyReward")->isInState("DailyRewardDeparting"));

  rewards->TakeReward();
  rewards->Collect();
  world.seconds(1.0);
  EXPECT_EQ(counter(world), "300") << "a showing is collected once";
}

// Day 6 has no coins to count: Collect only marks the reward as completed, and closing is a
// separate call.
TEST_F(DailyRewardsTest, CollectOnDaySixCountsNothingAndHideAfterSixtDayCloses) {
  TestWorld world;
  auto* rewards = open(world, at(2026, 3, 15), "2026-03-14T09:00:00", 5);
  ASSERT_EQ(DailyRewards::LevelReward, 6);
  rewards->Collect();
  EXPECT_TRUE(rewards->rewardCompleted);
  world.seconds(1.0);
  EXPECT_EQ(counter(world), "0");
  rewards->HideAfterSixtDay();
  EXPECT_TRUE(animator(world, "DailyReward")->isInState("DailyRewardDeparting"));
}

// One button serves both endings. On day 5 it counts to 500 and the popup then leaves by itself;
// on day 6 it completes and closes within the call, before any frame runs.
TEST_F(DailyRewardsTest, TheCollectButtonCountsOnDayFiveAndClosesDaySix) {
  TestWorld world;
  auto* rewards = open(world, at(2026, 3, 15), "2026-03-14T09:00:00", 4);
  rewards->CollectButtonPressed();
  world.seconds(2.0, 0.01);
  EXPECT_EQ(counter(world), "500");
  EXPECT_FALSE(world->findByName("DailyReward", true)->activeSelf()) << "the departure switches the popup off";

  // The second world would otherwise start with the class state of the first, which is still alive
  // here.
  DailyRewards::ResetClassState();
  TestWorld sixth;
  auto* last = open(sixth, at(2026, 3, 15), "2026-03-14T09:00:00", 5);
  last->CollectButtonPressed();
  EXPECT_TRUE(last->rewardCompleted);
  EXPECT_TRUE(animator(sixth, "DailyReward")->isInState("DailyRewardDeparting"));
  EXPECT_EQ(counter(sixth), "0");
}

TEST_F(DailyRewardsTest, TheBootCompanionRecordsTheVisitOnPauseAndQuit) {
  TestWorld world;
  world->fixedClock()->set(at(2026, 3, 14, 7));
  world.load(R"({"name":"Companion","components":[{"type":"VisitTimeRecorder"}]})");
  world->notifyPause(true);
  EXPECT_EQ(world->settings().getString("VremeQuit"), "2026-03-14T07:00:00");
  // The clock moves on between the two events, so 08:00 can only have been written by the quit.
  world->fixedClock()->set(at(2026, 3, 14, 8));
  world->notifyQuit();
  EXPECT_EQ(world->settings().getString("VremeQuit"), "2026-03-14T08:00:00");
  EXPECT_FALSE(world->settings().dirty());
}

}  // namespace
