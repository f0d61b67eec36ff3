#pragma once
// The shared done markers of the level (finishedItemsMarkers 0 to 3) follow the phase on screen:
// the rows stand side by side and only the current one is seen, so when a phase comes on screen
// its tools are handed the shared markers they use, each showing whether its tool is finished.
//
//   row of 3 tools   markers 0, 1, 2 to its tools, left to right
//   row of 1 tool    marker 0 to a hold-over tool (a taping tool keeps its own)
//   row of 2 tools   marker 3 back under its first tool, when that tool holds it (several small
//                    rows share marker 3, and the layout leaves it under the last of them)
//   rows of 4 and 5  nothing: their tools keep the markers the layout gave them
//
// Which list positions belong to a phase comes from the layout (LevelManager::phaseRows), so any
// layout of 1 to 5 tools a phase is handed correctly, not only three phases of three and one of one.
#include "game/level/level_manager.h"

namespace phase_markers {

// finishedItemsMarkers entry k. Throws kd::ContentError naming the level controller when it is missing.
kd::GameObject& SharedMarker(const LevelManager& level, size_t k);

// Markers as described above, for a phase being entered by a phase change. Throws
// kd::ContentError naming the level controller when a shared marker it needs is missing.
void HandToPhase(LevelManager& level, int phase);

// Marker 3 back under the first tool of `phase` when that tool holds it (the phase on screen at
// the start, after the layout has given marker 3 to every small row).
void BringBackMarker3(LevelManager& level, int phase);

}  // namespace phase_markers
