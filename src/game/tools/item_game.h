#pragma once
// The marker on a mini-game panel that reports the won game to the level: the patient calms down,
// the big sparkle sound plays, and a game that is part of its phase counts as one of the phase's
// items (showing the next-phase button when that finishes the phase).
#include "platform/core/engine.h"

class ItemGame : public kd::Component {
 public:
  // The won game counts as one item of the current phase.
  bool partOfPhase = false;

  void GameFinished();

  static void declareFields(kd::FieldList<ItemGame>& f) { f.setting("partOfPhase", &ItemGame::partOfPhase); }
};
