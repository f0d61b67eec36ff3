#pragma once
// Plays one treatment tool the way a child would: grabs it in the tool row, brings it onto each
// of its chosen targets in the live scene and holds, rubs or taps there until the target is done.
// The kind of play comes from the tool's own components and settings, so tools added to the
// level later are played without changes here.
#include <string>
#include <vector>

#include "app/bot/bot_hands.h"
#include "app/bot/choice_player.h"

namespace kd::app {

enum class ToolKind { Hold, Rub, Taping, JustDrag, Wait, Popup, Panel, Click, Unknown };

const char* toolKindName(ToolKind kind);
ToolKind toolKindOf(const GameObject& tool);

// True when the tool has nothing left to do (all its targets treated).
bool toolFinished(const GameObject& tool);
// False while the tool waits for another one to be finished first (the dressing waits for the
// last two tools, a tool with a prerequisite for that tool).
bool toolReady(const GameObject& tool);

struct ToolPlay {
  bool ok = false;
  std::string why;  // what went wrong, when not ok
  bool noRoutine = false;  // stopped at a mini-game the bot cannot play yet
};

// Plays the tool until its targets are done and it is back in its row; popups and mini-game
// panels it opens on the way are played too (choice_player.h).
ToolPlay playTool(BotHands& hands, GameObject& tool, BotNotes& notes);

// The sub-item tools of a panel (tools that treat the panel's own picture and mark their parent
// tool's spot once all are done), in panel order.
std::vector<Handle<GameObject>> subItemToolsOf(GameObject& panel);
// Plays each sub-item tool of the panel in turn, then closes it by its finish button.
OpenedPlay playSubItemPanel(BotHands& hands, const Handle<GameObject>& panel, BotNotes& notes);

}  // namespace kd::app
