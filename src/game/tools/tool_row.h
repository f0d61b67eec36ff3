#pragma once
// The movement lock of a tool row. While one tool's business runs (a flight onto a spot, the taps
// of a taping tool, a popup, a wait) no tool of its row, itself included, and none of the level's
// outer tools can be taken: their drag components are off, so they also stay where they are. The
// release switches them on again and sends every one of them home. Lock and release keep no
// count: whichever comes last wins.
#include <vector>

#include "platform/core/engine.h"

class ItemDragScript;

namespace tool_row {

// The drag components the lock reaches: those of the tool's row (its parent's children, the tool
// included) and those of the level's outer tools.
std::vector<kd::Handle<ItemDragScript>> drags(const kd::GameObject& tool);

void lock(const kd::GameObject& tool);
void release(const kd::GameObject& tool);

}  // namespace tool_row
