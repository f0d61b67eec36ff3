#pragma once
// A button in a scene that calls a method of one of the process-wide objects (the privacy panel,
// the reward chest). Scene files cannot reach those objects by path, since they are built after
// the scene is read, so the button looks the object up by name when it is tapped.
//
//   {"type": "BootObjectButton", "objectName": "ExtraInfoModule", "method": "ExtraInfoModule.ShowExtraInfoPanel"}
#include <string>

#include "platform/core/engine.h"

class BootObjectButton : public kd::Component {
 public:
  std::string objectName;
  std::string method;
  std::string argument;

  // Calls the method now; false (logged) when the object or the method is missing.
  bool Call() const;

  static void declareFields(kd::FieldList<BootObjectButton>& f) {
    f.setting("objectName", &BootObjectButton::objectName)
        .setting("method", &BootObjectButton::method)
        .setting("argument", &BootObjectButton::argument);
  }
  void onCreated() override;
};
