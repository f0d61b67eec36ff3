/*
 * Stores the current local time under "LastTime" when no such key exists, so later starts keep the
 * first value.
 */
#include "game/menus/notifications_manager.h"

#include "game/menus/stored_date.h"
#include "platform/clock/clock.h"
#include "platform/storage/settings_store.h"

KD_REGISTER_COMPONENT(NotificationsManager, "NotificationsManager");

void NotificationsManager::onCreated() {
  auto& settings = engine().settings();
  if (!settings.hasKey("LastTime")) settings.setString("LastTime", stored_date::Write(engine().clock().now()));
}
