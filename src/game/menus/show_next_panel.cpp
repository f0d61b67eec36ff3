/*
 * Ties a panel's active state to this component; the ad call runs even without a panel.
 */
#include "game/menus/show_next_panel.h"

#include "game/menus/ad_calls.h"

KD_REGISTER_COMPONENT(ShowNextPanel, "ShowNextPanel");

void ShowNextPanel::onEnabled() {
  if (panel) panel->setActive(true);
  menu_ads::ShowNative(true);
}

void ShowNextPanel::onDisabled() {
  if (panel) panel->setActive(false);
}
