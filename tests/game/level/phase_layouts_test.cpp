// Every layout the level file allows (1 to 5 tools a phase) can be played through: each tool has a
// done marker under it once its phase is on screen, its finish is counted, and a finished phase
// offers the next one. The tools come without markers of their own, as in the game's level scene.
#include <gtest/gtest.h>

#include "game/level/level_layout.h"
#include "game/level/level_scene.h"

namespace level_test {
namespace {

// The list positions of each phase's tools, from the count texts (every entry is a tool).
std::vector<std::vector<size_t>> phasesOf(const std::vector<int>& counts) {
  std::vector<std::vector<size_t>> phases;
  size_t next = 0;
  for (int count : counts) {
    phases.emplace_back();
    for (int k = 0; k < count; ++k) phases.back().push_back(next++);
  }
  return phases;
}

// Finishes a tool as it finishes in play: a hold-over tool through its finishing steps, a taping
// tool through the reporting protocol it follows.
void finish(LevelWorld& l, kd::GameObject& tool) {
  if (auto* hold = tool.get<HoldItemOverItem>()) {
    hold->itemsDone.assign(hold->itemsDone.size(), true);
    hold->RunFinishingSteps();
    return;
  }
  auto* taping = tool.get<TapingItem>();
  taping->itemsDone.assign(taping->itemsDone.size(), true);
  l.level->CountFinishedItem();
  ASSERT_TRUE(taping->finishedUsingItemMarkHolder) << tool.name() << " has no done marker";
  taping->finishedUsingItemMarkHolder->get<kd::Animator>()->play("ItemDoneAnimation");
  l.level->ShowNextPhaseButtonIfPhaseIsFinished();
}

TEST(PhaseLayouts, EveryToolOfEveryLayoutHasAMarkerAndIsCountedAndTheLevelCanBeFinished) {
  const Kind H = Kind::Hold, P = Kind::Taping;
  struct Case {
    const char* perPhase;
    std::vector<int> counts;
    std::vector<Kind> kinds;  // in list order
  };
  const Case cases[] = {
      // The level: tweezers and spray, then four, three and one.
      {"2,4,3,1", {2, 4, 3, 1}, {H, H, H, P, H, H, H, P, H, H}},
      {"3,3,3,1", {3, 3, 3, 1}, {H, H, P, H, P, H, H, P, H, P}},
      {"1,2,3,4", {1, 2, 3, 4}, {P, P, H, H, P, H, H, P, H, H}},
      {"5,5,1,2", {5, 5, 1, 2}, {H, P, H, H, H, P, H, H, P, H, H, P, H}},
      {"4,1,5,3", {4, 1, 5, 3}, {H, H, P, H, P, H, H, P, H, H, H, P, H}},
      {"2,2,2,2", {2, 2, 2, 2}, {H, H, P, H, H, P, P, P}},
      {"1,1,1,1", {1, 1, 1, 1}, {H, P, H, H}},
      {"5,4,2,1", {5, 4, 2, 1}, {P, H, H, H, H, H, P, H, H, H, P, H}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("itemsPerPhase \"") + c.perPhase + "\"");
    std::vector<Tool> tools;
    std::string items;
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      tools.push_back({"T" + std::to_string(i), c.kinds[i], false});
      items += (i ? "," : "") + std::to_string(i);
    }
    tools.push_back({"DressingItem", Kind::Dressing, false});
    LevelWorld l(tools, levelEntry("1", 4, c.perPhase, items));
    ASSERT_TRUE(LevelManager::levelManager);
    const auto phases = phasesOf(c.counts);
    for (size_t p = 0; p < phases.size(); ++p) {
      SCOPED_TRACE("phase " + std::to_string(p));
      ASSERT_EQ(l.level->currentPhase, static_cast<int>(p));
      for (size_t j : phases[p]) {
        const std::string name = "T" + std::to_string(j);
        kd::GameObject* tool = l.tool(name);
        kd::Handle<kd::GameObject>* marker = level_layout::MarkerHolderOf(*tool);
        ASSERT_TRUE(marker && *marker) << name << " has no done marker";
        expectAt((*marker)->localPosition(), l.at(name).x + 45, -635);
        const int before = l.level->phaseQuestsCompleted[p];
        finish(l, *tool);
        EXPECT_EQ(l.level->phaseQuestsCompleted[p], before + 1) << name << "'s finish is counted";
        EXPECT_EQ((*marker)->get<kd::Animator>()->currentStateName(), "ItemDoneAnimation") << name;
      }
      const bool last = p + 1 == phases.size();
      EXPECT_EQ(l.w->find("Canvas/Next")->activeSelf(), !last) << "the next-phase button";
      if (!last) l.level->NextPhaseClicked();
    }
    EXPECT_TRUE(l.w->find("Canvas/NextPatient")->activeSelf()) << "the child reaches the next patient";
    // Each finished tool still shows its marker as done under it, phase by phase, on the way back.
    for (size_t p = phases.size(); p-- > 0;) {
      for (size_t j : phases[p]) {
        const std::string name = "T" + std::to_string(j);
        kd::Handle<kd::GameObject>* marker = level_layout::MarkerHolderOf(*l.tool(name));
        expectAt((*marker)->localPosition(), l.at(name).x + 45, -635);
        EXPECT_EQ((*marker)->get<kd::Animator>()->currentStateName(), "ItemDoneAnimation") << name << " in phase " << p;
      }
      if (p > 0) l.level->PreviousPhaseClicked();
    }
  }
}

}  // namespace
}  // namespace level_test
