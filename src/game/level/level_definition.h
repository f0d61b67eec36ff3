#pragma once
// One patient's treatment level as the level file describes it: how many phases, how many tools
// each phase offers and which tools of the level scene take part, in layout order. Plain data,
// filled and checked once when the level file is read (levels_file.h).
#include <string>
#include <vector>

struct LevelDefinition {
  // False when the file has no entry for the patient: no phases, no tools.
  bool found = false;
  // The entry's "id" text.
  std::string id;
  int numberOfPhases = 0;
  // The "itemsPerPhase" entries as written.
  std::vector<std::string> itemsPerPhase;
  // The integer value of each of the first `numberOfPhases` entries of `itemsPerPhase`, each 1 to
  // 5; the layout lays its rows out from these.
  std::vector<int> phaseItemCounts;
  // Indices into the level's tool table, phase 1 from left to right, then phase 2, ...
  std::vector<int> thisCharacterItemsIndices;
  // One entry per entry of `thisCharacterItemsIndices`; kept with the level, no behaviour uses them.
  std::vector<int> itemDependOnThisItemIndices;
  std::vector<int> itemNeedToBeDoneBeforeIndices;
};
