/*
 * Turns a list of Tool values and some level XML into a running level. LevelWorld works in a fixed
 * order: the files are written and the asset root redirected, the class state is reset and the
 * patient chosen, the animation controllers are defined, and only then is the JSON from levelScene
 * patched and loaded. Objects refer to each other by path strings, so renaming a node means
 * changing the level settings and the lookup helpers too. The asset root, class state and selected
 * patient are global, so a test should hold one LevelWorld at a time.
 */
#pragma once
// A small level scene for the layout and phase-change tests: a level controller with its tool
// table, shared markers M0 to M3, patient templates, the phase buttons, the settings panel and
// the hand, all built from a list of tools; and a temporary assets folder whose level file the
// controller reads when it is created.
//
// Every hold-over or taping tool has one spot ("Canvas/Spots/<tool>Spot"), the check icon
// "Canvas/Check" and, unless it is made without, its own marker ("Canvas/Row/Markers/Own<tool>"). Tools stand under "Canvas/Row/Tools", markers under
// "Canvas/Row/Markers"; "DressingItem" is the dressing tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/level/level_manager.h"
#include "game/state/global_variables.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/taping_item.h"
#include "platform/animation/animation_system.h"
#include "platform/resources/asset_paths.h"
#include "support/test_world.h"

namespace level_test {

using Json = nlohmann::json;

// Decides which components levelScene gives a tool besides its collider and ItemDragScript. Hold
// adds a HoldItemOverItem and Taping a TapingItem; Dressing adds both a HoldItemOverItem and a
// DressingItem; Neither adds nothing, so such a tool has no spot and no marker either.
enum class Kind { Hold, Taping, Neither, Dressing };

struct Tool {
  // Becomes the object's name and part of several paths, so it must be unique in the list. A
  // Dressing tool has to be called "DressingItem", because levelScene writes the path of its Look
  // child with that name.
  std::string name;
  Kind kind = Kind::Hold;
  // As in the game's level scene, a tool may come without a marker of its own.
  bool ownMarker = true;
};

// The ten tools of a usual level: three phases of three and one of one; the dressing tool at 8.
inline std::vector<Tool> usualTools(Kind lastKind = Kind::Hold) {
  // The order matters: levelScene fills allItems in the same order, so A0 is entry 0 and D0 entry
  // 9, matching the item numbers 0 to 9 in usualLevel.
  return {{"A0", Kind::Hold},   {"A1", Kind::Hold},   {"A2", Kind::Taping},   {"B0", Kind::Hold},
          {"B1", Kind::Taping}, {"B2", Kind::Hold},   {"C0", Kind::Hold},     {"C1", Kind::Taping},
          {"DressingItem", Kind::Dressing}, {"D0", lastKind}};
}

// One level entry of the level file (both dependency lists all zeros).
inline std::string levelEntry(const std::string& id, int phases, const std::string& perPhase, const std::string& items) {
  // The number of items is the number of commas plus one: "0,1,2" has two commas, so count is 3
  // and zeros becomes "0,0,0". An empty string still counts as one item.
  const auto count = static_cast<size_t>(std::count(items.begin(), items.end(), ',')) + 1;
  std::string zeros;
  for (size_t i = 0; i < count; ++i) zeros += i ? ",0" : "0";
  // The arguments go into the XML unescaped, so they must not contain markup characters.
  return "<level id=\"" + id + "\"><numberOfPhases>" + std::to_string(phases) + "</numberOfPhases><itemsPerPhase>" + perPhase +
         "</itemsPerPhase><itemsList>" + items + "</itemsList><itemDependsOnThisItemList>" + zeros +
         "</itemDependsOnThisItemList><itemThatNeedsToBeDoneBeforeThisOne>" + zeros + "</itemThatNeedsToBeDoneBeforeThisOne></level>";
}
// The four phase sizes add up to the ten listed items, 3 + 3 + 3 + 1.
inline std::string usualLevel() { return levelEntry("1", 4, "3,3,3,1", "0,1,2,3,4,5,6,7,8,9"); }

// The assets folder the level reads: resources/Levels.xml, a patient-selection scene, and the
// animation controllers of the scene below.
class LevelAssets {
 public:
  // The folders are created first because an output stream does not create missing directories.
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before the root is switched to them.
  explicit LevelAssets(const std::string& levelEntries) : root_(kd::test::uniqueTempDir("kiddoc-level")) {
    std::filesystem::create_directories(root_ / "resources");
    std::filesystem::create_directories(root_ / "scenes");
    std::ofstream(root_ / "resources" / "Levels.xml") << "<xml>" << levelEntries << "</xml>";
    std::ofstream(root_ / "scenes" / "CharacterSelect.json") << R"({"objects": [{"name": "SelectionScreen"}]})";
    kd::AssetPaths::setRoot(root_);
  }
  // The root is reset before the folder is removed, so the asset paths do not point at a deleted
  // folder.
  ~LevelAssets() {
    kd::AssetPaths::setRoot({});
    std::filesystem::remove_all(root_);
  }

 private:
  std::filesystem::path root_;
};

// Gives every named state the same length. A JSON object does not keep the order of the names, so
// the state to start in cannot be taken from the list and is passed to define separately.
inline Json states(std::initializer_list<const char*> names, float length = 0.5f) {
  Json out = Json::object();
  for (const char* n : names) out[n] = {{"length", length}};
  return out;
}
inline void defineControllers(kd::Engine& engine) {
  auto& animation = engine.service<kd::AnimationSystem>();
  // Builds a controller with a single layer. The default state has to be one of the names in s,
  // and the controller name must match the "controller" entry used in levelScene.
  auto define = [&](const char* name, const char* defaultState, Json s) {
    animation.defineController(name, {{"layers", {{{"defaultState", defaultState}, {"states", s}}}}});
  };
  define("marker.json", "ItemNotDone", states({"ItemNotDone", "ItemDoneAnimation"}));
  define("check.json", "CheckIconInvis", states({"CheckIconInvis", "CheckIconVisible", "CheckIconFinished"}));
  define("patient.json", "CharacterIdle", states({"CharacterIdle", "CharacterSad", "CharacterHappy", "CharacterClothes"}));
  // There are steps back from phases 2 and 3, but no state leads back from phase 4.
  define("phases.json", "Phase1", states({"Phase1", "Phase1To2", "Phase2To3", "Phase3To4", "Phase2To1", "Phase3To2"}));
  define("settings.json", "SettingsClosed", states({"SettingsClosed", "OpenSettings", "CloseSettings"}));
  define("hand.json", "HandIdle", states({"HandIdle", "FrontToBackTurn", "BackToFrontTurn"}));
}

inline Json rect(float x, float y, float w = 100, float h = 100) { return {{"anchoredPosition", {x, y}}, {"size", {w, h}}}; }

// Collects tools, markers and spots in separate arrays first, because one tool adds nodes under
// three different parents, and then sets them into the canvas tree.
inline Json levelScene(const std::vector<Tool>& tools) {
  Json toolNodes = Json::array(), markers = Json::array(), spots = Json::array(), allItems = Json::array();
  // These four match the finishedItemsMarkers list in the level settings, so a change in their
  // number has to be made in both places.
  for (int k = 0; k < 4; ++k)
    markers.push_back({{"name", "M" + std::to_string(k)}, {"rect", rect(0, 0, 70, 70)}, {"components", {{{"type", "Animator"}, {"controller", "marker.json"}}}}});
  for (const Tool& t : tools) {
    const std::string own = "Canvas/Row/Markers/Own" + t.name;
    const std::string spot = "Canvas/Spots/" + t.name + "Spot";
    // The inner lists become objects because they hold key and value pairs, while the outer one
    // stays an array, so more components can be pushed onto it below.
    Json components = {{{"type", "BoxCollider2D"}, {"size", {60, 60}}}, {{"type", "ItemDragScript"}}};
    Json children = Json::array();
    if (t.kind != Kind::Neither) {
      spots.push_back({{"name", t.name + "Spot"}, {"rect", rect(0, 0, 60, 60)}, {"components", {{{"type", "BoxCollider2D"}, {"size", {60, 60}}}}}});
      const char* type = t.kind == Kind::Taping ? "TapingItem" : "HoldItemOverItem";
      Json tool = {{"type", type}, {"allTargetItems", {spot}}, {"tutorialCheckImageObjectHolder", "Canvas/Check"}};
      // Without an own marker the field is left out of the tool's settings altogether, and no
      // marker node is created for it.
      if (t.ownMarker) {
        markers.push_back({{"name", "Own" + t.name}, {"rect", rect(0, 0, 70, 70)}, {"components", {{{"type", "Animator"}, {"controller", "marker.json"}}}}});
        tool["finishedUsingItemMarkHolder"] = own;
      }
      components.push_back(tool);
    }
    if (t.kind == Kind::Dressing) {
      components.push_back({{"type", "DressingItem"}, {"itemImageHolder", "Canvas/Row/Tools/DressingItem/Look"}});
      children.push_back({{"name", "Look"}, {"rect", rect(0, 0)}, {"components", {{{"type", "Image"}, {"sprite", "tool.svg"}}}}});
    }
    toolNodes.push_back({{"name", t.name}, {"rect", rect(0, 0, 130, 130)}, {"components", components}, {"children", children}});
    allItems.push_back("Canvas/Row/Tools/" + t.name);
  }
  // The animator sits on the Figure child, not on the patient itself. The two templates below
  // differ in position and scale, so a figure placed from the wrong one can be told apart.
  const auto patient = [](const char* name, float x, float y, Json scale) {
    return Json{{"name", name},
                {"rect", rect(x, y, 460, 720)},
                {"scale", scale},
                {"children", {{{"name", "Figure"}, {"rect", rect(0, 0, 460, 720)}, {"components", {{{"type", "Animator"}, {"controller", "patient.json"}}}}}}}};
  };
  // Row is shifted up by 90, so positions under Tools and Markers are not canvas positions. Only
  // Phase0 of the phase nodes starts active, and Next and NextPatient start hidden.
  Json canvas = {
      {"name", "Canvas"},
      {"components", {{{"type", "Canvas"}}}},
      {"children",
       {{{"name", "TopLimit"}, {"rect", rect(0, 400, 10, 10)}},
        {{"name", "Templates"}, {"active", false}, {"rect", rect(0, 0, 720, 1280)}, {"children", {patient("Patient0", 10, 80, {0.9, 0.8, 1}), patient("Patient1", -20, 60, {1, 1, 1})}}},
        {{"name", "Holder"}, {"rect", rect(0, 0, 720, 1280)}},
        {{"name", "Check"}, {"rect", rect(0, 0)}, {"children", {{{"name", "Icon"}, {"rect", rect(0, 0)}, {"components", {{{"type", "Animator"}, {"controller", "check.json"}}}}}}}},
        {{"name", "Wound"}, {"rect", rect(0, 0)}, {"components", {{{"type", "Image"}}}}},
        {{"name", "Spots"}, {"rect", rect(0, 0, 720, 1280)}, {"children", spots}},
        {{"name", "Row"},
         {"rect", rect(0, 90, 720, 1280)},
         {"children",
          {{{"name", "Tools"}, {"rect", rect(0, 0, 720, 1280)}, {"children", toolNodes}},
           {{"name", "Markers"}, {"rect", rect(0, 0, 720, 1280)}, {"children", markers}}}}},
        {{"name", "Phase0"}, {"rect", rect(0, 0)}},
        {{"name", "Phase1"}, {"rect", rect(0, 0)}, {"active", false}},
        {{"name", "Phase2"}, {"rect", rect(0, 0)}, {"active", false}},
        {{"name", "Phase3"}, {"rect", rect(0, 0)}, {"active", false}},
        {{"name", "Prev"}, {"rect", rect(0, 0)}, {"components", {{{"type", "CanvasGroup"}}}}},
        {{"name", "Next"}, {"rect", rect(0, 0)}, {"active", false}, {"components", {{{"type", "CanvasGroup"}}}}},
        {{"name", "NextPatient"}, {"rect", rect(0, 0)}, {"active", false}},
        {{"name", "Settings"}, {"rect", rect(0, 0)}, {"children", {{{"name", "Panel"}, {"rect", rect(0, 0)}, {"components", {{{"type", "Animator"}, {"controller", "settings.json"}}}}}}}},
        {{"name", "Hand"}, {"rect", rect(0, 0)}, {"components", {{{"type", "Animator"}, {"controller", "hand.json"}}}}}}}};
  // LevelManager must stay the first component, since LevelWorld patches the settings by index.
  // The phasesAnimator path names this same object, whose second component is that animator. Two
  // patient templates are listed, so patient indexes here are 0 and 1.
  Json level = {{"name", "Level"},
                {"components",
                 {{{"type", "LevelManager"},
                   {"allItems", allItems},
                   {"distanceBetweenPhases", 720},
                   {"finishedItemsMarkers", {"Canvas/Row/Markers/M0", "Canvas/Row/Markers/M1", "Canvas/Row/Markers/M2", "Canvas/Row/Markers/M3"}},
                   {"characters", {"Canvas/Templates/Patient0", "Canvas/Templates/Patient1"}},
                   {"characterHolder", "Canvas/Holder"},
                   {"sewingWoundImageHolder", "Canvas/Wound"},
                   {"sewingWoundColours", {{1, 0, 0, 1}, {0, 0, 1, 1}}},
                   {"dressingSprites", {"dressing0.svg", "dressing1.svg"}},
                   {"nextPhaseButton", "Canvas/Next"},
                   {"previousPhaseButton", "Canvas/Prev"},
                   {"nextPatientButton", "Canvas/NextPatient"},
                   {"innerItemsHolder", "Canvas/Row/Tools"},
                   {"phasesHolder", {"Canvas/Phase0", "Canvas/Phase1", "Canvas/Phase2", "Canvas/Phase3"}},
                   {"phasesAnimator", "Level"},
                   {"settingsButtonHolder", "Canvas/Settings"},
                   {"handAnimator", "Canvas/Hand"}},
                  {{"type", "Animator"}, {"controller", "phases.json"}}}}};
  // The level must stay at index 1 of the objects, where LevelWorld looks for it.
  return {{"objects", {canvas, level}}};
}

// The test world with the level scene loaded for patient `patient`.
struct LevelWorld {
  // `levelPatch` is merged into the level controller's settings.
  LevelWorld(const std::vector<Tool>& tools, const std::string& levelEntries, int patient = 0, const Json& levelPatch = Json::object())
      : assets(levelEntries) {
    LevelManager::ResetClassState();
    // Has to be set before the load, because the controller sets itself up for the selected
    // patient when it is created.
    GlobalVariables::selectedCharacterIndex = patient;
    defineControllers(w.engine());
    Json scene = levelScene(tools);
    // Arrays in the patch replace the whole list and a null removes the setting, so a test can
    // take out a single reference.
    scene["objects"][1]["components"][0].merge_patch(levelPatch);
    w.load(scene);
    level = w->find("Level")->get<LevelManager>();
  }
  // This body runs before the members are destroyed, so the world and the assets folder still
  // exist while the globals are cleared.
  ~LevelWorld() {
    LevelManager::ResetClassState();
    GlobalVariables::selectedCharacterIndex = 0;
  }

  kd::GameObject* tool(const std::string& name) { return w->find("Canvas/Row/Tools/" + name); }
  kd::GameObject* marker(const std::string& name) { return w->find("Canvas/Row/Markers/" + name); }
  // The done marker the tool refers to, as the marker's name ("" for none).
  std::string markerOf(const std::string& name) {
    kd::GameObject* t = tool(name);
    kd::GameObject* m = nullptr;
    // A Dressing tool takes this branch too, as it carries a HoldItemOverItem. A Neither tool
    // matches no branch and yields the empty name.
    if (auto* h = t->get<HoldItemOverItem>()) m = h->finishedUsingItemMarkHolder.get();
    else if (auto* p = t->get<TapingItem>()) m = p->finishedUsingItemMarkHolder.get();
    return m ? m->name() : "";
  }
  // Relative to the Tools node, so the offset of Row is not included. The tool must exist, as the
  // lookup is not checked.
  kd::Vec3 at(const std::string& name) { return tool(name)->localPosition(); }
  kd::Animator* animatorAt(const std::string& path) { return w->find(path)->get<kd::Animator>(); }

  // Declared before w so that it is built first and destroyed last: the folder is there for as
  // long as the world is.
  LevelAssets assets;
  kd::test::TestWorld w;
  // Not owned; it points into the scene and is good only while the "Level" object exists.
  LevelManager* level = nullptr;
};

// Also requires z to be 0. The comparison allows for small float rounding, and a failure is
// reported at these lines, so a caller with several checks may want a SCOPED_TRACE.
inline void expectAt(kd::Vec3 actual, float x, float y) {
  EXPECT_FLOAT_EQ(actual.x, x);
  EXPECT_FLOAT_EQ(actual.y, y);
  EXPECT_FLOAT_EQ(actual.z, 0);
}

}  // namespace level_test
