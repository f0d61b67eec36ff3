/*
 * Counts trigger enters and leaves and colours the image from the count: with two inside, one
 * leaving gives 1 and the tint stays.
 */
#include "support/demo/demo_zone.h"

#include "platform/log/log.h"
#include "platform/physics2d/collider_2d.h"
#include "platform/ui/image.h"

namespace kd::app {

KD_REGISTER_COMPONENT(DemoZone, "DemoZone");

void DemoZone::declareFields(FieldList<DemoZone>& f) {
  f.setting("enteredColor", &DemoZone::enteredColor).state("inside", &DemoZone::inside);
}

void DemoZone::onStart() {
  if (auto* image = get<Image>()) {
    normalColor_ = image->color;
    haveNormal_ = true;
  }
  paint();
}

void DemoZone::onTriggerEnter(Collider2D& other) {
  ++inside;
  Log::info("Zone entered by " + other.gameObject().name());
  paint();
}

void DemoZone::onTriggerLeave(Collider2D& other) {
  // Stops at 0, since at -1 the next enter would give 0 and no tint.
  if (inside > 0) --inside;
  Log::info("Zone left by " + other.gameObject().name());
  paint();
}

void DemoZone::paint() {
  auto* image = get<Image>();
  if (!image) return;
  // Captured once, before the first tint overwrites it.
  if (!haveNormal_) {
    normalColor_ = image->color;
    haveNormal_ = true;
  }
  image->color = inside > 0 ? enteredColor : normalColor_;
}

}  // namespace kd::app
