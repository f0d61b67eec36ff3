/*
 * Checks the plan of a scene: what its JSON would build, read without building it, and how a scene
 * loads when parts of it are left out. The first half makes a ScenePlan from JSON held in memory
 * and asks it for objects, components and settings by path. The second half writes the same
 * prefabs to a temporary assets root and loads scenes in which a LeaveOutPlanner component names
 * the parts to skip. It then checks the objects built, the references into skipped parts and the
 * log.
 */
#include "platform/scene/scene_plan.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/resources/asset_paths.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

using Json = nlohmann::json;

// --- reading a scene file as it would be built ------------------------------------------------

// A prefab in a prefab, instance overrides and "set" entries at two depths.
const Json kPrefabs = {
    {"Spot", Json::parse(R"({"name":"Spot","components":[{"type":"FieldHolder","count":1,"text":"spot"}],
                             "children":[{"name":"Ring"}]})")},
    {"Tool", Json::parse(R"({"name":"Tool","components":[{"type":"FieldHolder","count":2,"text":"tool"}],
                             "children":[{"prefab":"Spot","name":"Look","set":{"Ring":{"components":[{"type":"FieldHolder","count":3}]}}}]})")},
    {"Row", Json::parse(R"({"children":[{"prefab":"Tool","name":"First"},{"prefab":"Tool","name":"Second"}],"name":"Row"})")},
};

// Row holds two Tools, First and Second, and each Tool holds a Spot named Look with a Ring inside.
// The outer "set" reaches through all three prefabs to First's Ring. Two children share the name
// Plain, with different components, to show which one a path means.
const Json kScene = Json::parse(R"({"objects":[{"name":"Canvas","children":[
    {"prefab":"Row","set":{"First/Look/Ring":{"components":[{"type":"FieldHolder","count":4}]}}},
    {"prefab":"Tool","name":"Own","components":[{"type":"FieldHolder","count":5}],
     "set":{"Look":{"components":[{"type":"Probe","label":"added"}]}}},
    {"name":"Plain","components":[{"type":"FieldHolder","targets":["Canvas/Own"]}]},
    {"name":"Plain","components":[{"type":"Probe"}]}]}]})");

// The plan gets its prefabs through a lookup that returns null for an unknown name. The pointers
// lead into kPrefabs, which is constant and outlives the plans made here.
ScenePlan planOf(const Json& scene) {
  return ScenePlan(scene, "S.json", [](const std::string& name) -> const Json* {
    auto it = kPrefabs.find(name);
    return it == kPrefabs.end() ? nullptr : &*it;
  });
}

TEST(ScenePlanReading, FollowsPrefabsOverridesAndSetEntriesAsTheLoaderApplesThem) {
  const ScenePlan plan = planOf(kScene);
  struct Case {
    const char* path;
    const char* type;
    const char* field;
    Json value;  // null: no setting
  };
  // The Ring cases show the order: Tool's own "set" gives count 3 to the Ring in both Tools, then
  // the scene's "set" on Row makes it 4 under First only, so Second keeps 3.
  const std::vector<Case> cases = {
      {"Canvas/Row/First", "FieldHolder", "count", 2},          // from the prefab
      {"Canvas/Own", "FieldHolder", "count", 5},                // the instance's override wins
      {"Canvas/Own", "FieldHolder", "text", "tool"},            // what it doesn't override stays
      {"Canvas/Own/Look", "FieldHolder", "text", "spot"},       // a prefab in a prefab
      {"Canvas/Row/Second/Look/Ring", "FieldHolder", "count", 3},  // the inner instance's "set"
      {"Canvas/Row/First/Look/Ring", "FieldHolder", "count", 4},   // the outer "set" comes after it
      {"/Canvas/Plain", "FieldHolder", "targets", Json::array({"Canvas/Own"})},  // the first of a name
      {"Canvas/Own", "FieldHolder", "picks", nullptr},
      {"Canvas/Own", "Probe", "label", nullptr},
      {"Canvas/Own/Look", "Probe", "label", "added"},
      {"Canvas/Nowhere", "FieldHolder", "count", nullptr},
  };
  for (const auto& c : cases) {
    const Json* value = plan.setting(c.path, c.type, c.field);
    // A missing setting comes back as a null pointer. It is turned into a null Json here, so it
    // can be compared with the nullptr in the table.
    EXPECT_EQ(value ? *value : Json(), c.value) << c.path << " " << c.field;
  }

  EXPECT_TRUE(plan.hasObject("Canvas/Row/Second/Look/Ring"));
  EXPECT_FALSE(plan.hasObject("Canvas/Row/Third"));
  EXPECT_FALSE(plan.hasObject("Row")) << "paths start at the scene's roots";
  EXPECT_TRUE(plan.hasComponent("Canvas/Own/Look", "Probe")) << "added by a \"set\" entry";
  // Look under Own gained a Probe from its "set" entry, but the Look under First comes from the
  // same prefab and has none: a "set" changes one instance, not the prefab.
  EXPECT_FALSE(plan.hasComponent("Canvas/Row/First/Look", "Probe"));
  EXPECT_EQ(plan.nodeName(kScene["objects"][0]["children"][0]), "Row") << "an unnamed instance takes its prefab's name";
}

TEST(ScenePlanReading, LeftOutPathsCoverWhatLiesInsideThemOnly) {
  ScenePlan plan = planOf(kScene);
  EXPECT_TRUE(plan.leavesOutNothing());
  // The leading slash is dropped when the path is stored, so both spellings mean the same object,
  // and the narrower path that follows adds no entry of its own.
  plan.leaveOut("/Canvas/Row/First");
  plan.leaveOut("Canvas/Row/First/Look");  // already inside
  EXPECT_EQ(plan.leftOut(), std::vector<std::string>{"Canvas/Row/First"});
  EXPECT_TRUE(plan.leavesOut("Canvas/Row/First"));
  EXPECT_TRUE(plan.leavesOut("Canvas/Row/First/Look/Ring"));
  EXPECT_FALSE(plan.leavesOut("Canvas/Row/FirstAid")) << "a longer name is another object";
  EXPECT_FALSE(plan.leavesOut("Canvas/Row"));
}

// --- a scene built with parts left out ----------------------------------------------------------

class PlannedScenes : public ::testing::Test {
 protected:
  // The journal and the list of planned objects are static and would carry entries over from
  // earlier tests, so they are emptied here.
  void SetUp() override {
    assets_ = uniqueTempDir("kiddoc-plan");
    std::filesystem::create_directories(assets_ / "scenes");
    std::filesystem::create_directories(assets_ / "prefabs");
    AssetPaths::setRoot(assets_);
    // The loader reads the same prefabs from files that the reading tests hold in memory. There is
    // no Ghost among them, which a test below depends on.
    for (auto& [name, prefab] : kPrefabs.items()) write("prefabs/" + name + ".json", prefab.dump());
    Probe::journal().clear();
    LeaveOutPlanner::plannedAt().clear();
  }
  void TearDown() override {
    AssetPaths::setRoot({});
    std::filesystem::remove_all(assets_);
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a load reads it.
  void write(const std::string& rel, const std::string& text) { std::ofstream(assets_ / rel) << text; }
  std::filesystem::path assets_;
};

// A planner beside a row of tools, their spots, a button and references of every kind into them.
std::string plannedScene(const std::string& planner) {
  // The planner's JSON goes in unchanged as Canvas's one component, so a test can pass any
  // component, even one that plans nothing.
  return R"({"objects":[{"name":"Canvas","components":[)" + planner + R"(],"children":[
      {"prefab":"Row","set":{"Second/Look":{"components":[{"type":"FieldHolder","count":9}]}}},
      {"prefab":"Ghost","name":"Unread"},
      {"name":"Spots","children":[{"name":"S1","components":[{"type":"Probe","label":"s1"}]},{"name":"S2"}]},
      {"name":"Button","components":[{"type":"Button","onClick":[{"target":"Canvas/Row/Second","method":"GameObject.SetActive","argument":false}]}]},
      {"name":"Holder","components":[{"type":"FieldHolder","targets":["Canvas/Row/First","Canvas/Row/Second","Canvas/Spots/S1"],
                                      "probe":"Canvas/Spots/S1","self":"../Row/Second/Look"}]}]}]})";
}

TEST_F(PlannedScenes, ALeftOutPartIsNeverBuiltAndReferencesToItReadEmpty) {
  write("scenes/S.json", plannedScene(R"({"type":"LeaveOutPlanner","leaveOut":["Canvas/Row/Second","Canvas/Spots/S1","Canvas/Unread"]})"));
  TestWorld w;
  ASSERT_TRUE(w->scenes().loadNow("S")) << "no prefab \"Ghost\" is needed for a part left out";
  // One entry means that the planner was asked once, on the object that carries it.
  EXPECT_EQ(LeaveOutPlanner::plannedAt(), std::vector<std::string>{"Canvas"});
  EXPECT_NE(w->find("Canvas/Row/First/Look/Ring"), nullptr);
  EXPECT_EQ(w->find("Canvas/Row/Second"), nullptr);
  EXPECT_EQ(w->find("Canvas/Spots/S1"), nullptr);
  EXPECT_NE(w->find("Canvas/Spots/S2"), nullptr);
  // The scene's one Probe sits on S1, so a single journal entry would mean that S1 had been built.
  EXPECT_TRUE(Probe::journal().empty()) << "no hook of a left-out component runs";

  auto* holder = w->find("Canvas/Holder")->get<FieldHolder>();
  // The size is asserted first because the lines below index the list. The two empty entries must
  // stay, so that the first target keeps index 0 and the others aren't moved up.
  ASSERT_EQ(holder->targets.size(), 3u) << "list entries keep their places";
  EXPECT_EQ(holder->targets[0].get(), w->find("Canvas/Row/First"));
  EXPECT_FALSE(holder->targets[1]);
  EXPECT_FALSE(holder->targets[2]);
  EXPECT_FALSE(holder->probe);
  // From Canvas/Holder this path leads to Canvas/Row/Second/Look, so it has to be resolved before
  // it can be seen to lie inside Canvas/Row/Second.
  EXPECT_FALSE(holder->self) << "a relative path into a left-out part";
  const auto& clicks = w->find("Canvas/Button")->get<Button>()->onClick;
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(clicks[0].target) << "an action on a left-out object has no target, as if it were destroyed";
}

TEST_F(PlannedScenes, WithoutAPlanEveryPartIsBuiltAndABrokenPlanBuildsTheWholeScene) {
  struct Case {
    const char* planner;
    bool warned;
  };
  // The first case has no planner at all. The second names a part to leave out but then fails, and
  // that part must still be built.
  const std::vector<Case> cases = {
      {R"({"type":"Probe","label":"canvas"})", false},
      {R"({"type":"LeaveOutPlanner","leaveOut":["Canvas/Row/Second"],"failPlan":true})", true},
  };
  for (const auto& c : cases) {
    // Nothing is left out in these cases, so Unread is built too and its prefab must exist.
    write("prefabs/Ghost.json", R"({"name":"Ghost"})");
    write("scenes/S.json", plannedScene(c.planner));
    TestWorld w;
    ASSERT_TRUE(w->scenes().loadNow("S")) << c.planner;
    EXPECT_NE(w->find("Canvas/Row/Second/Look"), nullptr) << c.planner;
    EXPECT_NE(w->find("Canvas/Spots/S1"), nullptr) << c.planner;
    // The Spot prefab gives 1 and the scene's "set" on Second/Look gives 9, so the overrides still
    // apply after a plan has failed.
    EXPECT_EQ(w->find("Canvas/Row/Second/Look")->get<FieldHolder>()->count, 9) << c.planner;
    // Comparing with the flag checks both sides: the warning must appear for the broken planner
    // and must be absent without one.
    EXPECT_EQ(w.logged("S.json: Canvas: LeaveOutPlanner could not plan the scene, so all of it is built: the planner broke"), c.warned)
        << c.planner;
  }
}

TEST_F(PlannedScenes, APlanCannotLeaveOutAnErrorOfThePartsItBuilds) {
  // A/Gone/Child lies under a left-out part and is let through, even though Gone has no such
  // child. A/Missing lies outside it, so it stays an error and the load fails.
  write("scenes/S.json", R"({"objects":[{"name":"A","components":[{"type":"LeaveOutPlanner","leaveOut":["A/Gone"]},
      {"type":"FieldHolder","targets":["A/Gone/Child","A/Missing"]}],"children":[{"name":"Gone"}]}]})");
  TestWorld w;
  EXPECT_FALSE(w->scenes().loadNow("S"));
  EXPECT_TRUE(w.logged("no object at path \"A/Missing\"")) << "only references into left-out parts read empty";
}

}  // namespace
}  // namespace kd::test
