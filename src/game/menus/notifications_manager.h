#pragma once
// Local notifications are not sent by this game; the manager only records the first start time
// ("LastTime", as ISO 8601 local date and time, like every stored date) and offers the scheduling calls as no-ops.
#include <string>

#include "platform/core/engine.h"

class NotificationsManager : public kd::Component {
 public:
  void SetNottification(int /*timeOffset*/, const std::string& /*title*/, const std::string& /*message*/, int /*id*/) {}
  void CancelAllNotifications() {}
  void CancelNottificationWithID(int /*id*/) {}
  void RegisterForLocalNottifications() {}

  void onCreated() override;
};
