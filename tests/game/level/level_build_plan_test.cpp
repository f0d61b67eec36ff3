// The level scene builds the chosen patient's part only: the tools its level lists with their
// spots, the mini-game panels they open and its own figure template; nothing of the other patients is built, so nothing of them
// is set up, decoded or destroyed. A level file that can't be read builds the whole scene and is
// reported as before; a tool the level lists but the scene lacks is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/level/level_manager.h"
#include "game/level/levels_file.h"
#include "game/minigames/mini_game_panel_close.h"
#include "game/state/boot_objects_guard.h"
#include "game/state/global_variables.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/taping_item.h"
#include "level_scene.h"
#include "platform/physics2d/collider_2d.h"
#include "platform/resources/asset_paths.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// Length of the scene's allItems, empty entries included. A tool that is not built leaves its slot
// empty, so the indices in the level file keep their meaning. When the scene gains or loses a
// tool, this number and the "46 tools" in the expected log line below change together.
constexpr size_t kSceneTools = 46;

// Every object under `root` (itself included).
void collect(kd::GameObject& root, std::vector<kd::GameObject*>& out) {
  // A parent goes in ahead of its children. The pointers are borrowed and last only as long as the
  // world keeps the objects.
  out.push_back(&root);
  for (const auto& child : root.children()) collect(*child, out);
}

// The two kinds of tool each carry their own allTargetItems, so the component found decides which
// list is meant. Null means the object has neither component. The result points into the component
// and must not outlive the tool.
const std::vector<kd::Handle<kd::GameObject>>* spotsOf(kd::GameObject& tool) {
  if (auto* hold = tool.get<HoldItemOverItem>()) return &hold->allTargetItems;
  if (auto* taping = tool.get<TapingItem>()) return &taping->allTargetItems;
  return nullptr;
}

// Loads the Level scene for one patient from whatever asset root is set at that moment. The
// constructor only records how the load went, since gtest's ASSERT macros cannot be used in a
// constructor; each test checks loaded and level itself.
struct LevelScene {
  explicit LevelScene(int patient) {
    LevelManager::ResetClassState();
    // As in the game: the game state is alive when a patient is chosen.
    BootObjectsGuard::EnsureBootObjects(w.engine());
    // Has to be set before the load, because the build picks the tools, panels and figure by this
    // index.
    GlobalVariables::selectedCharacterIndex = patient;
    loaded = w->scenes().loadNow("Level");
    if (kd::GameObject* object = w->find("Canvas/Level")) level = object->get<LevelManager>();
  }
  // The class state and the selected patient are static and outlive the world, so both are put
  // back or the next test would start with this patient.
  ~LevelScene() {
    LevelManager::ResetClassState();
    GlobalVariables::selectedCharacterIndex = 0;
  }
  TestWorld w;
  bool loaded = false;
  LevelManager* level = nullptr;
};

// Compares the built scene with the level file for five patients in turn. The file is read
// separately through LevelsFile, so the expected tools do not come from the scene being checked.
TEST(LevelBuildPlan, EachPatientsLevelBuildsItsOwnToolsSpotsAndFigureOnly) {
  // The mini-game panels of each patient's tools.
  const std::vector<std::set<std::string>> panels = {
      {}, {}, {"StitchingPanel", "BonePanel"}, {"PotionPanel", "MouthPanel"}, {"Patient4StitchingPanel", "NailPanel", "MassagePopup"}};
  for (int patient = 0; patient < 5; ++patient) {
    SCOPED_TRACE("patient " + std::to_string(patient));
    const LevelDefinition definition = LevelsFile::LoadLevel(patient);
    // Only membership matters for the build, so the order of the list is dropped here.
    const std::set<int> used(definition.thisCharacterItemsIndices.begin(), definition.thisCharacterItemsIndices.end());
    LevelScene l(patient);
    ASSERT_TRUE(l.loaded);
    ASSERT_NE(l.level, nullptr);
    ASSERT_TRUE(LevelManager::levelManager) << "the level is set up";

    ASSERT_EQ(l.level->allItems.size(), kSceneTools);
    // Filled while the tools are checked, then used as the list of permitted spots in the two
    // sweeps that follow, so the tool loop has to come first.
    std::set<const kd::GameObject*> spots;
    for (size_t k = 0; k < kSceneTools; ++k) {
      kd::GameObject* tool = l.level->allItems[k].get();
      // Comparing both ways catches a used tool that is missing as well as an unused one that was
      // built.
      EXPECT_EQ(tool != nullptr, used.count(static_cast<int>(k)) == 1) << "tool " << k;
      if (!tool) continue;
      const auto* own = spotsOf(*tool);
      ASSERT_NE(own, nullptr) << tool->path();
      for (const auto& spot : *own) {
        EXPECT_TRUE(spot) << tool->path() << ": a used tool keeps every spot it lists";
        spots.insert(spot.get());
      }
      // The spots chosen at set-up.
      if (auto* hold = tool->get<HoldItemOverItem>())
        for (const auto& spot : hold->targetItems) spots.insert(spot.get());
      if (auto* taping = tool->get<TapingItem>())
        for (const auto& spot : taping->targetItems) spots.insert(spot.get());
    }
    // Every spot on the patients is one of the used tools' (patient 2's turning hand takes the
    // cleaner's spots on it).
    std::vector<kd::GameObject*> targets;
    collect(*l.w->find("Canvas/Level/Targets"), targets);
    for (kd::GameObject* object : targets) {
      // A collider is what marks an object as a spot here, so plain grouping objects are passed
      // over. Hand is exempt by name.
      if (object->get<kd::Collider2D>() && object->name() != "Hand") {
        EXPECT_TRUE(spots.count(object)) << object->path() << " is no spot of this level";
      }
    }

    // Only the spots a used tool did not choose at its set-up go again.
    std::vector<kd::GameObject*> everything;
    // This sweep has to run before the frame further down, while objects marked for destruction
    // can still be found in the tree.
    for (const auto& root : l.w->roots()) collect(*root, everything);
    for (kd::GameObject* object : everything) {
      bool inSpot = false;
      // Climbs through the parents because an object marked for destruction may be a child of a
      // spot and not the spot itself.
      for (const kd::GameObject* at = object; at && !inSpot; at = at->parent()) inSpot = spots.count(at) > 0;
      if (object->destroyPending()) {
        EXPECT_TRUE(inSpot) << object->path() << " was built only to be destroyed";
      }
    }

    std::set<std::string> built;
    for (MiniGamePanelClose* close : l.w->findAllComponents<MiniGamePanelClose>(true)) {
      built.insert(close->gameObject().name());
      EXPECT_TRUE(close->openingTool) << close->gameObject().path() << ": a panel comes with the tool that opens it";
    }
    // Comparing whole sets catches a missing panel and a foreign one alike: patient 2 must have
    // exactly StitchingPanel and BonePanel, patients 0 and 1 none.
    EXPECT_EQ(built, panels[static_cast<size_t>(patient)]);

    // The templates keep their positions in the list too: only the chosen patient's entry is
    // filled, the others are empty.
    for (size_t s = 0; s < l.level->characters.size(); ++s)
      EXPECT_EQ(static_cast<bool>(l.level->characters[s]), static_cast<int>(s) == patient) << "template " << s;

    l.w.frame();
    EXPECT_EQ(l.w->find("Canvas/Level/CharacterHolder")->childCount(), 1u) << "the figure is made";
    EXPECT_EQ(l.w->find("Canvas/Level/Targets/Patient2/Cleaner/Hand") != nullptr, patient == 2)
        << "the turning hand comes with its tool";
  }
}

// A copy of the game's assets whose level file is the given text.
class AssetsWithLevels {
 public:
  // Links everything except the level file, so no asset is copied. The resources folder is created
  // as a real directory: if it were a link, the new Levels.xml would be written into the game's
  // own assets.
  explicit AssetsWithLevels(const std::string& levels) : real_(kd::AssetPaths::root()), root_(kd::test::uniqueTempDir("kiddoc-levels")) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(real_))
      if (entry.path().filename() != "resources") fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
    fs::create_directories(root_ / "resources");
    // Levels.xml must not be linked either, since opening a link for writing overwrites the file
    // it points to.
    for (const auto& entry : fs::directory_iterator(real_ / "resources"))
      if (entry.path().filename() != "Levels.xml") fs::create_symlink(entry.path(), root_ / "resources" / entry.path().filename());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the root is switched.
    std::ofstream(root_ / "resources" / "Levels.xml") << levels;
    kd::AssetPaths::setRoot(root_);
  }
  ~AssetsWithLevels() {
    // The root goes back before the folder is deleted, so that it never names a missing directory.
    // Removing the tree deletes the links and not the files behind them.
    kd::AssetPaths::setRoot(real_);
    std::filesystem::remove_all(root_);
  }

 private:
  std::filesystem::path real_;
  std::filesystem::path root_;
};

// The first two files cannot be read, one cut off in mid-element and one with an "x" among its
// numbers, so nothing tells the build what to leave out. The third reads well but lists tool 99,
// which only the set-up rejects.
TEST(LevelBuildPlan, ABrokenLevelFileBuildsTheWholeSceneNamesTheFileAndTheGameGoesOn) {
  struct Case {
    const char* levels;
    const char* logged;
    bool wholeScene;  // the file could not be read at all
  };
  const Case cases[] = {
      {"<xml><level id=\"1\"><numberOfPhases>4", "Levels.xml", true},
      {"<xml><level id=\"1\"><numberOfPhases>4</numberOfPhases><itemsPerPhase>3,3,3,1</itemsPerPhase>"
       "<itemsList>0,1,2,3,4,5,6,7,x,9</itemsList><itemDependsOnThisItemList>0,0,0,0,0,0,0,0,0,0</itemDependsOnThisItemList>"
       "<itemThatNeedsToBeDoneBeforeThisOne>0,0,0,0,0,0,0,0,0,0</itemThatNeedsToBeDoneBeforeThisOne></level></xml>",
       "Levels.xml: level \"1\": element \"itemsList\"", true},
      {"<xml><level id=\"1\"><numberOfPhases>4</numberOfPhases><itemsPerPhase>3,3,3,1</itemsPerPhase>"
       "<itemsList>0,1,2,3,4,5,6,7,8,99</itemsList><itemDependsOnThisItemList>0,0,0,0,0,0,0,0,0,0</itemDependsOnThisItemList>"
       "<itemThatNeedsToBeDoneBeforeThisOne>0,0,0,0,0,0,0,0,0,0</itemThatNeedsToBeDoneBeforeThisOne></level></xml>",
       "Level.json: Canvas/Level: Levels.xml level \"1\": itemsList entry 10 is 99, outside allItems (46 tools)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    // Declared before the scene so that the root is switched before the load, and restored only
    // after the world is gone.
    AssetsWithLevels assets(c.levels);
    LevelScene l(0);
    ASSERT_TRUE(l.loaded) << "the scene itself is fine";
    EXPECT_TRUE(l.w.logged(c.logged));
    EXPECT_FALSE(LevelManager::levelManager) << "the set-up stopped";
    ASSERT_NE(l.level, nullptr);
    size_t built = 0;
    for (const auto& tool : l.level->allItems) built += tool ? 1 : 0;
    // In the third case the list names tools 0 to 8 and then 99: nine exist and are built,
    // although the set-up stops.
    EXPECT_EQ(built, c.wholeScene ? kSceneTools : 9u) << "what the level file does name is built";
    l.w.seconds(1);
    ASSERT_TRUE(l.w->scenes().loadNow("CharacterSelect")) << "the game goes on";
    l.w.frame();
  }
}

// The log counts list entries from 1, so entry 5 is the one holding tool 4. That is the second
// tool of the second row: B0 is already placed at 720 - 200 = 520, B2 is not reached, and the
// later rows stop at the same entry, leaving C0 and D0 at 0, 0. Unlike an index outside the list,
// an empty entry does not stop the set-up.
TEST(LevelBuildPlan, AToolTheLevelListsButTheSceneLacksIsNamedAndItsRowStopsThere) {
  using namespace level_test;
  Json allItems = Json::array();
  for (const Tool& t : usualTools()) allItems.push_back("Canvas/Row/Tools/" + t.name);
  allItems[4] = nullptr;
  LevelWorld l(usualTools(), usualLevel(), 0, {{"allItems", allItems}});
  ASSERT_TRUE(LevelManager::levelManager) << "the game goes on with the level";
  EXPECT_TRUE(l.w.logged("Level: Levels.xml level \"1\": itemsList entry 5 is tool 4, which the scene does not have "
                         "(allItems entry 4 is empty): its row stops there"));
  expectAt(l.at("B0"), 720 - 200, -600);
  for (const char* name : {"B2", "C0", "D0"}) expectAt(l.at(name), 0, 0);
}

}  // namespace
