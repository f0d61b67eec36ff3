/*
 * Links a button tap to a method named in the scene data; the target is looked up afresh at each
 * call, so it may appear after this component.
 */
#include "game/state/boot_object_button.h"

#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(BootObjectButton, "BootObjectButton");

void BootObjectButton::onCreated() {
  auto* button = get<kd::Button>();
  if (!button) {
    kd::Log::error("BootObjectButton on " + gameObject().path() + ": needs a Button");
    return;
  }
  // The Button keeps the listener, so it holds a handle and does nothing once this component is
  // gone.
  kd::Handle<BootObjectButton> self(this);
  button->addListener([self] {
    if (auto* b = self.get()) b->Call();
  });
}

bool BootObjectButton::Call() const {
  kd::GameObject* target = engine().findByName(objectName, true);
  if (!target) {
    kd::Log::error("BootObjectButton on " + gameObject().path() + ": no object \"" + objectName + "\"");
    return false;
  }
  return kd::UiActions::invoke(*target, method, argument);
}
