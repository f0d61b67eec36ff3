#include "game/menus/notifications_manager.h"

#include "platform/clock/clock.h"
#include "platform/clock/culture.h"
#include "platform/storage/settings_store.h"

KD_REGISTER_COMPONENT(NotificationsManager, "NotificationsManager");

void NotificationsManager::onCreated() {
  auto& settings = engine().settings();
  if (!settings.hasKey("LastTime")) settings.setString("LastTime", engine().culture().formatGeneral(engine().clock().now()));
}
