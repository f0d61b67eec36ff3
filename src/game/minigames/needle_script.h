#pragma once
// The stitch detector on the needle. It remembers the last green start dot ("Collider11",
// "Collider21", "Collider31") the needle touched; touching the red end dot of the same thread
// ("Collider12", "Collider22", "Collider32") sews that thread. A start dot replaces the
// remembered one, so a stroke may start over at any time; any other end dot changes nothing.
#include <string>
#include <string_view>

#include "platform/core/engine.h"

class NeedleScript : public kd::Component {
 public:
  std::string lastColliderName;

  // 1 to 3 for a start dot's thread, 0 for anything else.
  static int StartMarkerThread(std::string_view name);
  // 1 to 3 for an end dot's thread, 0 for anything else.
  static int EndMarkerThread(std::string_view name);

  static void declareFields(kd::FieldList<NeedleScript>& f) { f.state("lastColliderName", &NeedleScript::lastColliderName); }

  void onStart() override { lastColliderName.clear(); }
  void onTriggerEnter(kd::Collider2D& other) override;
};
