/*
 * Checks the destination at creation and wires the button only if it is known, so a mistyped
 * setting leaves the button without this action and an error in the log. A press asks the parental
 * gate, and the gate's callback is what calls Leave.
 */
#include "game/menus/gated_link.h"

#include "game/ads/ad_empty.h"
#include "game/menus/parental_gate.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"

KD_REGISTER_COMPONENT(GatedLink, "GatedLink");

bool GatedLink::KnownDestination(const std::string& destination) {
  return destination == "MoreGames" || destination == "PrivacyPolicy";
}

void GatedLink::Leave(const std::string& destination) {
  if (destination == "MoreGames") AdEmpty::ADShowMoreExciting_Static();
  if (destination == "PrivacyPolicy") AdEmpty::YinSiZhengCe_Static();
}

void GatedLink::onCreated() {
  if (!KnownDestination(destination)) {
    kd::Log::error("GatedLink on " + gameObject().path() + ": unknown destination \"" + destination +
                   "\" (MoreGames or PrivacyPolicy)");
    return;
  }
  if (auto* button = get<kd::Button>()) {
    // The listener holds a handle instead of a raw pointer, so a press after the component is gone
    // does nothing.
    kd::Handle<GatedLink> self(this);
    button->addListener([self] {
      if (auto* link = self.get()) link->Clicked();
    });
  }
}

void GatedLink::Clicked() {
  // The callback may run after this component is destroyed, so it captures a copy of the text and
  // calls the static Leave, which needs no object.
  std::string to = destination;
  ParentalGate::Ask([to] { Leave(to); });
}
