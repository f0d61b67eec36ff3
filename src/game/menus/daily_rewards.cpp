/*
 * Decides at creation, from the stored time of the last visit, whether the calendar popup opens
 * and on which day, and later runs the coin count that closes it. DailyCheck classifies the gap,
 * DayAfter turns it into a day, and ShowDay displays and stores that day. The button actions lead
 * to TakeReward, which starts CountCoins; that sequence records the visit and plays the departure.
 * LevelReward is static and so outlives the component, and DailyCheck reloads it from the
 * settings, while rewardCompleted belongs to one instance.
 */
#include "game/menus/daily_rewards.h"

#include <charconv>
#include <string>

#include "game/menus/stored_date.h"
#include "platform/animation/animator.h"
#include "platform/clock/clock.h"
#include "platform/core/decimal_text.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(DailyRewards, "DailyRewards");

static const bool kDailyRewardActions = kd::UiActions::add<DailyRewards>("TakeReward", &DailyRewards::TakeReward) &&
                                        kd::UiActions::add<DailyRewards>("Collect", &DailyRewards::Collect) &&
                                        kd::UiActions::add<DailyRewards>("TakeSixthReward", &DailyRewards::TakeSixthReward) &&
                                        kd::UiActions::add<DailyRewards>("HideAfterSixtDay", &DailyRewards::HideAfterSixtDay) &&
                                        kd::UiActions::add<DailyRewards>("CollectButtonPressed", &DailyRewards::CollectButtonPressed);

std::array<int, 7> DailyRewards::DailyRewardAmount = {0, 100, 200, 300, 400, 500, 1000};
int DailyRewards::LevelReward = 0;

namespace {

constexpr const char* kQuitTimeKey = "VremeQuit";
constexpr const char* kLevelRewardKey = "LevelReward";
constexpr const char* kPopupName = "DailyReward";
constexpr const char* kCounterPath = "DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text";
constexpr int kLastDay = 6;

// The counter shows whole numbers only; anything else counts from 0.
int readCounter(const std::string& text) {
  // The whole text must be consumed: "120" gives 120, while "120 coins", an empty text or a number
  // too large for int gives 0.
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

void DailyRewards::declareFields(kd::FieldList<DailyRewards>& f) {
  f.state("rewardCompleted", &DailyRewards::rewardCompleted).state("moneyText", &DailyRewards::moneyText);
}

// From 3 May, a visit on 4 May is NextDay, one on 10 May is RestartThroughDayOne, and one on 2
// June is Restart. A clock set back gives a negative count and falls under Nothing. Both restarts
// lead to day 1; they differ only in the cell that ShowDay animates.
DailyRewards::Return DailyRewards::ClassifyReturn(const kd::DateTime& last, const kd::DateTime& today) {
  const int days = kd::DateTime::daysBetween(last, today);
  if (days < 1) return Return::Nothing;
  if (days == 1) return Return::NextDay;
  return last.year == today.year && last.month == today.month ? Return::RestartThroughDayOne : Return::Restart;
}

int DailyRewards::DayAfter(Return kind, int lastDay) {
  // A last day of 0 to 5 moves on by one, so 0 gives 1 and 5 gives 6. After day 6 the round starts
  // again at 1, as it does for a stored value out of range.
  if (kind == Return::NextDay) return lastDay <= kLastDay - 1 && lastDay >= 0 ? lastDay + 1 : 1;
  return 1;
}

void DailyRewards::RecordVisitTime(kd::Engine& engine) {
  engine.settings().setString(kQuitTimeKey, stored_date::Write(engine.clock().now()));
  engine.settings().flush();
}

void DailyRewards::onCreated() {
  if (auto* counter = engine().find(kCounterPath)) moneyText = counter->get<kd::Text>();
  // CountCoins starts from the number on display, so this zero makes the count end exactly at the
  // day's amount.
  if (moneyText) moneyText->text = "0";
  DailyCheck();
}

void DailyRewards::DailyCheck() {
  auto& settings = engine().settings();
  const kd::DateTime today = engine().clock().now();
  LevelReward = settings.getInt(kLevelRewardKey, 0);

  // On a first run there is no last visit to compare with: any leftover day is cleared and no
  // popup opens. The key is not written here but by RecordVisitTime, on pause or quit.
  if (!settings.hasKey(kQuitTimeKey)) {
    LevelReward = 0;
    settings.setInt(kLevelRewardKey, 0);
    settings.flush();
    return;
  }

  const std::string stored = settings.getString(kQuitTimeKey);
  auto last = stored_date::Read(stored, engine().culture());
  // An unreadable date leaves the stored day as it is. The next RecordVisitTime overwrites the bad
  // text, so later visits can be classified again.
  if (!last) {
    kd::Log::error("DailyRewards: stored \"VremeQuit\" \"" + stored + "\" is not a date; no daily reward today");
    return;
  }

  const Return kind = ClassifyReturn(*last, today);
  // This must come before DayAfter, which answers 1 for every kind but NextDay and would throw the
  // round back to day 1 on a second visit the same day.
  if (kind == Return::Nothing) return;
  LevelReward = DayAfter(kind, LevelReward);
  ShowDay(kind);
}

bool DailyRewards::CalendarShowing(const kd::Engine& engine) {
  const kd::GameObject* popup = engine.findByName(kPopupName, true);
  return popup && popup->activeInHierarchy();
}

// With LevelReward 4 the loop shows the checks of days 1 to 3 and hides those of days 4 to 6,
// which also clears the checks of an earlier round after a restart.
void DailyRewards::ShowDay(Return kind) {
  PlayOnPopup("DailyRewardArrival");
  // The days before today in this round were collected: each gets its check.
  for (int day = 1; day <= kLastDay; ++day)
    if (auto* check = engine().find("Day" + kd::decimal(day) + "/Collected")) check->setActive(day < LevelReward);
  const std::string cell = "Day" + kd::decimal(LevelReward);
  if (auto* image = engine().find(cell + "/Image"))
    if (auto* picture = image->get<kd::Image>()) picture->color = kd::Color{1, 1, 1, 1};
  const std::string highlighted = kind == Return::RestartThroughDayOne ? "DayOne" : cell;
  if (auto* cellObject = engine().findByName(highlighted, true)) {
    if (auto* animator = cellObject->get<kd::Animator>()) animator->play("DailyRewardDay");
  } else {
    kd::Log::warning("DailyRewards: no calendar cell \"" + highlighted + "\"");
  }
  // The day is stored when it is shown, not when it is collected, so the next visit counts on from
  // it even if the player never pressed the button.
  engine().settings().setInt(kLevelRewardKey, LevelReward);
  engine().settings().flush();
}

void DailyRewards::PlayOnPopup(const char* state) {
  auto* popup = engine().findByName(kPopupName, true);
  if (!popup) {
    kd::Log::warning(std::string("DailyRewards: no popup \"") + kPopupName + "\" for " + state);
    return;
  }
  popup->setActive(true);
  if (auto* animator = popup->get<kd::Animator>()) animator->play(state);
}

void DailyRewards::TakeReward() {
  // Lets one count run per component: a second press while the coins are still counting would
  // otherwise start another. The flag is set below even when the day has no count to start.
  if (rewardCompleted) return;
  if (LevelReward != kLastDay && LevelReward >= 0 && LevelReward < static_cast<int>(DailyRewardAmount.size()))
    startSequence("CountCoins", CountCoins(DailyRewardAmount[static_cast<size_t>(LevelReward)]));
  rewardCompleted = true;
}

void DailyRewards::Collect() {
  if (LevelReward < kLastDay)
    TakeReward();
  else
    rewardCompleted = true;
}

void DailyRewards::TakeSixthReward() { rewardCompleted = true; }

void DailyRewards::HideAfterSixtDay() { PlayOnPopup("DailyRewardDeparting"); }

void DailyRewards::CollectButtonPressed() {
  if (LevelReward < kLastDay) {
    Collect();
    return;
  }
  // Days 1 to 5 are closed by the end of CountCoins. Day 6 starts no count, so the departure has
  // to be played from here.
  TakeSixthReward();
  HideAfterSixtDay();
}

kd::Sequence DailyRewards::CountCoins(int amount) {
  int current = moneyText ? readCounter(moneyText->text) : 0;
  const int total = current + amount;
  // For 300 coins the step is 30 and the counter shows 30, 60 and so on up to 300, ten updates
  // 0.07 seconds apart. An amount of 105 would step by 10 up to 100 and then jump to 105, so the
  // loop's exact comparison is still met.
  const int step = amount / 10;
  // The amounts are multiples of 10; a step of 0 would never reach the total, so it jumps there.
  while (current != total) {
    current = step > 0 && current + step <= total ? current + step : total;
    if (moneyText) moneyText->text = kd::decimal(current);
    co_await kd::wait::seconds(0.07);
  }
  // Written before the closing wait, so the visit is already stored if the sequence is cut short
  // during the departure.
  RecordVisitTime(engine());
  co_await kd::wait::seconds(0.2);
  PlayOnPopup("DailyRewardDeparting");
}

void DailyRewards::onApplicationPause(bool paused) {
  if (paused) RecordVisitTime(engine());
}

void DailyRewards::onApplicationQuit() { RecordVisitTime(engine()); }

void DailyRewards::ResetClassState() { LevelReward = 0; }
