#pragma once
// The marker on a mini-game panel that tells the level the mini-game is finished.
#include "platform/core/engine.h"

class ItemGame : public kd::Component {
 public:
  // The finished mini-game counts as one item of the current phase.
  bool partOfPhase = false;

  void GameFinished();

  static void declareFields(kd::FieldList<ItemGame>& f) { f.setting("partOfPhase", &ItemGame::partOfPhase); }
};
