/*
 * Keeps a button on screen until a stored setting marks it unlocked. Creation settles the key and
 * hooks the tap; the tap hands the ad bridge a reward that writes 1 under that key; the frame
 * check reads the same key and deactivates the object.
 */
#include "game/ads/ad_button.h"

#include "game/ads/ad_empty.h"
#include "platform/core/content_error.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_enum_codec.h"

namespace kd {
KD_NAMED_ENUM(AdKeyType, "Guid", "ParentName", "Input");
}  // namespace kd

KD_REGISTER_COMPONENT(ADButton, "ADButton");

void ADButton::declareFields(kd::FieldList<ADButton>& f) {
  f.setting("key", &ADButton::key).setting("adKeyType", &ADButton::adKeyType);
}

void ADButton::onCreated() {
  if (auto* button = get<kd::Button>()) button->addListener([self = kd::Handle<ADButton>(this)] {
    if (self) self->UnlockRewardAD();
  });
  switch (adKeyType) {
    case AdKeyType::Guid:
      if (key.empty()) key = "ADButton:" + gameObject().path();
      break;
    case AdKeyType::ParentName:
      // Replaces a key set in the data; without a parent the set key stays.
      if (kd::GameObject* parent = gameObject().parent()) key = parent->name();
      break;
    case AdKeyType::Input: break;
  }
}

void ADButton::onFrame() {
  // Covers an unlock from an earlier run as well as one just paid, so the reward itself hides
  // nothing.
  if (engine().settings().getInt(key, 0) == 1) gameObject().setActive(false);
}

void ADButton::UnlockRewardAD() {
  AdEmpty* bridge = AdEmpty::Instance.get();
  if (!bridge) throw kd::ContentError(gameObject().path() + ": no ad bridge to ask for the unlocking video");
  bridge->ShowRewardPanel("观看视频解锁", RewardAction(*this, [this] {
                            kd::Log::info("解锁");
                            engine().settings().setInt(key, 1);
                            engine().settings().flush();
                          }));
}
