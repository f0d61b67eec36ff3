#pragma once
// Plays one treatment level from its first phase to the next-patient button: the tools of each
// phase come from the level file's entry and the level controller's tool table, and each is
// played by its kind (tool_player.h); a finished phase is left through its next-phase button.
#include <string>

#include "app/bot/bot_hands.h"
#include "app/bot/choice_player.h"
#include "game/level/level_definition.h"

namespace kd::app {

struct LevelPlay {
  bool ok = false;
  std::string why;  // where and why it stopped, when not ok
  bool noRoutine = false;  // stopped at a mini-game the bot cannot play yet
  int phases = 0;   // phases finished
  int tools = 0;    // tools played
};

// Starts once the level controller is there; ends with the next-patient button on screen.
LevelPlay playLevel(BotHands& hands, const LevelDefinition& level, BotNotes& notes);

}  // namespace kd::app
