// A patient played again with another seed shows injuries in other places: most of each
// patient's tools draw their spots from more candidates than one play uses.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/level/level_manager.h"
#include "game/state/global_variables.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/taping_item.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// The names of the spots each of the patient's tools chose, by tool name (the shared dressing
// has one place on every patient and is left out).
std::map<std::string, std::string> chosenSpots(int patient, uint32_t seed) {
  LevelManager::ResetClassState();
  GlobalVariables::selectedCharacterIndex = patient;
  TestWorld::Options options;
  options.seed = seed;
  TestWorld w(options);
  std::map<std::string, std::string> out;
  if (!w->service<kd::SceneManager>().loadNow("Level")) return out;
  w.frame();
  LevelManager* level = LevelManager::levelManager.get();
  if (!level) return out;
  for (int index : level->thisCharacterItemsIndices) {
    kd::GameObject* tool = level->allItems.at(static_cast<size_t>(index)).get();
    if (!tool || tool->name() == "DressingItem") continue;
    const std::vector<kd::Handle<kd::GameObject>>* targets = nullptr;
    if (auto* hold = tool->get<HoldItemOverItem>()) targets = &hold->targetItems;
    else if (auto* taping = tool->get<TapingItem>()) targets = &taping->targetItems;
    if (!targets) continue;
    std::set<std::string> names;
    for (auto& t : *targets) names.insert(t ? t->name() : "(gone)");
    std::string joined;
    for (auto& n : names) joined += n + " ";
    out[tool->name()] = joined;
  }
  LevelManager::ResetClassState();
  GlobalVariables::selectedCharacterIndex = 0;
  return out;
}

TEST(SecondPlay, EveryPatientShowsItsInjuriesElsewhereWithAnotherSeed) {
  for (int patient = 0; patient < 5; ++patient) {
    SCOPED_TRACE("patient " + std::to_string(patient));
    std::map<std::string, std::set<std::string>> seen;
    std::set<std::map<std::string, std::string>> layouts;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      auto spots = chosenSpots(patient, seed);
      ASSERT_GE(spots.size(), 8u) << "seed " << seed << ": the patient's tools set up their spots";
      for (auto& [tool, names] : spots) seen[tool].insert(names);
      layouts.insert(spots);
    }
    size_t varying = 0;
    std::string fixed;
    for (auto& [tool, choices] : seen) {
      if (choices.size() > 1) ++varying;
      else fixed += tool + " ";
    }
    EXPECT_GE(varying * 2, seen.size()) << "tools whose spots never change: " << fixed;
    EXPECT_GE(layouts.size(), 3u) << "six seeds give at least three different patients";
  }
}

}  // namespace
