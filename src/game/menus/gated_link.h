#pragma once
// A button that leaves the game ("MoreGames": the store's more-games page; "PrivacyPolicy": the
// privacy policy web page) only after the parental gate was passed.
#include <string>

#include "platform/core/engine.h"

class GatedLink : public kd::Component {
 public:
  std::string destination;  // inspector: "MoreGames" or "PrivacyPolicy"

  static bool KnownDestination(const std::string& destination);
  // Leaves the game for `destination` at once (the gate has been passed).
  static void Leave(const std::string& destination);
  void Clicked();

  static void declareFields(kd::FieldList<GatedLink>& f) { f.setting("destination", &GatedLink::destination); }
  void onCreated() override;
};
