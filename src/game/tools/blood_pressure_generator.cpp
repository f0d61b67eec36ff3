/*
 * Shows random readings on a text, started and stopped by the taps that the TapingItem on the same
 * object counts. The first tap starts a sequence that renews itself after each reading, and the
 * last tap starts a second one that ends it after a delay. They are tied together only by the
 * sequence name: whichever reading is pending under it at that moment is the one stopped.
 */
#include "game/tools/blood_pressure_generator.h"

#include <string>

#include "game/tools/taping_item.h"
#include "platform/core/content_error.h"
#include "platform/random/random.h"

KD_REGISTER_COMPONENT(BloodPressureGenerator, "BloodPressureGenerator");

namespace {
constexpr const char* kChanging = "ChangeValues";
constexpr double kReadingSeconds = 0.1;
// The taping tool counts a tap 0.7 s after its press; the readings freeze with it.
constexpr double kFreezeAfterLastTap = 0.7;
}  // namespace

void BloodPressureGenerator::declareFields(kd::FieldList<BloodPressureGenerator>& f) {
  f.state("upperPressure", &BloodPressureGenerator::upperPressure)
      .state("lowerPressure", &BloodPressureGenerator::lowerPressure)
      .state("heartRate", &BloodPressureGenerator::heartRate)
      .setting("bloodPressureText", &BloodPressureGenerator::bloodPressureText);
}

void BloodPressureGenerator::onPointerDown(const kd::PointerEvent&) {
  const auto* taping = get<TapingItem>();
  if (!taping) throw kd::ContentError(gameObject().path() + ": BloodPressureGenerator needs a TapingItem on the same object");
  // Both tests see the count before this tap: the taping tool counts it later.
  if (taping->tapsOnItem == 0 && taping->readyForTapping) StartChangingValues();
  // With tapsNeeded at 3, the third press still sees a count of 2 and matches. With tapsNeeded at
  // 1, a single press can pass both tests, so the readings start and are stopped 0.7 s later.
  if (taping->tapsOnItem == taping->tapsNeeded - 1) startSequence("StopChangingValues", StopChangingValues());
}

void BloodPressureGenerator::StartChangingValues() { startSequence(kChanging, ChangeValues()); }

kd::Sequence BloodPressureGenerator::ChangeValues() {
  kd::Random& random = engine().random();
  upperPressure = random.range(100, 139);
  lowerPressure = random.range(65, 95);
  heartRate = random.range(55, 90);
  if (bloodPressureText)
    bloodPressureText->text = std::to_string(upperPressure) + "\n" + std::to_string(lowerPressure) + "\n" + std::to_string(heartRate);
  co_await kd::wait::seconds(kReadingSeconds);
  startSequence(kChanging, ChangeValues());
}

kd::Sequence BloodPressureGenerator::StopChangingValues() {
  co_await kd::wait::seconds(kFreezeAfterLastTap);
  // Nothing resets the fields or the text afterwards, so the last reading stays visible.
  stopSequence(kChanging);
}
