#pragma once
// The daily reward calendar of the main menu. At creation it decides whether a returning player
// sees the popup and on which of the six days: coming back on the calendar day after the last
// visit moves one day on, a longer absence starts again at day 1, a second visit on the same day
// shows nothing. Collecting counts the day's coins up on the popup (a display only; no balance is
// kept) and closes it. The time of the last visit, "VremeQuit", is written when the application
// is paused or quits and when a count finishes.
//
// Scene contract: the popup "DailyReward" (states "DailyRewardArrival", "DailyRewardDeparting"),
// its counter "DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text", the cells
// "Day1" .. "Day6" (state "DailyRewardDay", child "Image", and a check "Collected" shown on the
// days of this round already collected) and the cell "DayOne".
#include <array>
#include <optional>

#include "platform/clock/date_time.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

class DailyRewards : public kd::Component {
 public:
  static std::array<int, 7> DailyRewardAmount;  // coins per day; index 0 is never shown
  static int LevelReward;                       // the day being shown (1..6), 0 before the first return

  // How a visit on `today` follows the last one, by the number of calendar days between them.
  enum class Return { Nothing, NextDay, Restart, RestartThroughDayOne };
  static Return ClassifyReturn(const kd::DateTime& last, const kd::DateTime& today);
  // The day shown after a return of that kind, from the last day shown.
  static int DayAfter(Return kind, int lastDay);

  // True while the calendar popup is on the screen (from its arrival to the end of its departure).
  static bool CalendarShowing(const kd::Engine& engine);

  // "VremeQuit" := now, flushed. Also used by the boot companion in every scene.
  static void RecordVisitTime(kd::Engine& engine);

  bool rewardCompleted = false;
  kd::Handle<kd::Text> moneyText;

  void TakeReward();
  void Collect();
  void TakeSixthReward();
  void HideAfterSixtDay();
  // The popup's collect button: counts the coins of days 1 to 5; day 6, which counts none,
  // closes the popup at once so the button always leads on.
  void CollectButtonPressed();

  // The coin count: from the counter's value up by `amount` in ten steps, then "VremeQuit" and the close.
  kd::Sequence CountCoins(int amount);

  static void ResetClassState();
  static void declareFields(kd::FieldList<DailyRewards>& f);

  void onCreated() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

 private:
  void DailyCheck();
  void ShowDay(Return kind);
  void PlayOnPopup(const char* state);
};
