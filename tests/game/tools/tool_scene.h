#pragma once
// A small treatment scene for the tool tests: a canvas with its top line, a patient with faces,
// candidate targets (trigger, picture, "AnimationHolder") and their indicator rings, one tool
// (picture "Look", trigger, drag and hold-over components), the hint panel with its check icon,
// the button bar, a done marker and the next-phase button; the level controller with the
// fixture set-up; a sound manager with the sounds the tools use.
//
// Canvas pixels map to screen pixels by (x + 360, y + 640); the tool rests at (0, -500), target k
// at (-240 + 160 k, 200).
#include <nlohmann/json.hpp>
#include <string>

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "support/test_world.h"

namespace tool_test {

using Json = nlohmann::json;

inline Json rect(float x, float y, float w, float h) { return {{"anchoredPosition", {x, y}}, {"size", {w, h}}}; }
inline Json image(const std::string& sprite) { return {{"type", "Image"}, {"sprite", sprite}}; }
inline Json animator(const std::string& controller) { return {{"type", "Animator"}, {"controller", controller}}; }
inline Json trigger(float w, float h) { return {{"type", "BoxCollider2D"}, {"size", {w, h}}, {"isTrigger", true}}; }

inline kd::Vec2 targetPixel(int k) { return {-240.0f + 160.0f * static_cast<float>(k), 200.0f}; }
inline kd::Vec2 toolHome() { return {0, -500}; }
inline kd::Vec2 screenOf(kd::Vec2 canvas) { return {canvas.x + 360, canvas.y + 640}; }

struct SceneOptions {
  std::string toolName = "Item1";
  int candidates = 1;
  Json hold = Json::object();  // HoldItemOverItem settings on top of the defaults
  Json drag = Json::object();  // ItemDragScript settings on top of the defaults
  Json phaseQuests = {1, 1};
  Json phaseQuestsCompleted = {0, 0};
  int currentPhase = 0;
  // A second hold-over tool "Item2" (no targets) resting at (200, -500).
  bool secondTool = false;
  // HoldItemOverItem settings of "Item2" on top of its defaults.
  Json secondHold = Json::object();
  // More components on the tool.
  Json toolComponents = Json::array();
  // Popups "Canvas/Popups/<name>" (closed), shown through a menu manager on the canvas.
  std::vector<std::string> popups;
  // Extra objects on the canvas.
  Json canvasChildren = Json::array();
  // Outer tools of the level (paths).
  Json outerItems = Json::array();
};

// A tool object: trigger, drag and hold-over components, the tool animator, and two looks
// ("Look", animated; "Rest", the resting look for swapItemGraphics).
inline Json toolNode(const std::string& name, kd::Vec2 at, const Json& drag, const Json& hold) {
  return {{"name", name},
          {"rect", rect(at.x, at.y, 130, 130)},
          {"components", {trigger(60, 60), drag, hold, animator("tool_items.json")}},
          {"children",
           {{{"name", "Look"}, {"rect", rect(0, 0, 130, 130)}, {"components", {image("tool_tweezers.svg")}}},
            {{"name", "Rest"}, {"rect", rect(0, 0, 130, 130)}, {"components", {image("tool_tweezers.svg")}}}}}};
}

inline Json scene(const SceneOptions& o) {
  Json targets = Json::array(), indicators = Json::array();
  Json targetPaths = Json::array(), picturePaths = Json::array(), indicatorPaths = Json::array();
  for (int k = 0; k < o.candidates; ++k) {
    const std::string name = "T" + std::to_string(k);
    const kd::Vec2 at = targetPixel(k);
    targets.push_back({{"name", name},
                       {"rect", rect(at.x, at.y, 80, 80)},
                       {"components", {trigger(80, 80)}},
                       {"children",
                        {{{"name", "Picture"}, {"rect", rect(0, 0, 80, 80)}, {"components", {image("target_glass.svg")}}},
                         {{"name", "AnimationHolder"}, {"rect", rect(0, 0, 80, 80)}}}}});
    indicators.push_back({{"name", "Ring" + std::to_string(k)}, {"rect", rect(at.x, at.y, 80, 80)},
                          {"components", {image("indicator_ring.svg")}}});
    targetPaths.push_back("Canvas/Patient/Spots/" + name);
    picturePaths.push_back("Canvas/Patient/Spots/" + name + "/Picture");
    indicatorPaths.push_back("Canvas/Rings/Ring" + std::to_string(k));
  }
  const std::string tool = "Canvas/Tools/" + o.toolName;
  Json hold = {{"type", "HoldItemOverItem"},
               {"allTargetItems", targetPaths},
               {"targetItemsCountMin", 1},
               {"targetItemsCountMax", 1},
               {"progressTime", 1.0},
               {"itemsProgressSpeed", 5.0},
               {"allFadeoutImages", picturePaths},
               {"allIndicatorImagesObjectHolders", indicatorPaths},
               {"anim", tool},
               {"tutorialObjectHolder", "Canvas/Hint"},
               {"buttonsHolder", "Canvas/Buttons"},
               {"tutorialImageHolder", "Canvas/Hint/Picture"},
               {"thisItemTutorialImage", "tool_tweezers.svg"},
               {"tutorialCheckImageObjectHolder", "Canvas/Hint/Check"}};
  hold.merge_patch(o.hold);
  Json drag = {{"type", "ItemDragScript"}, {"draggingSpeed", 50.0}, {"returnToStartPosition", true}};
  drag.merge_patch(o.drag);
  Json tools = {toolNode(o.toolName, toolHome(), drag, hold)};
  for (const Json& extra : o.toolComponents) tools[0]["components"].push_back(extra);
  if (o.secondTool) {
    Json secondHold = {{"type", "HoldItemOverItem"}, {"anim", "Canvas/Tools/Item2"}};
    secondHold.merge_patch(o.secondHold);
    tools.push_back(toolNode("Item2", {200, -500}, {{"type", "ItemDragScript"}}, secondHold));
  }
  Json canvas = {
      {"name", "Canvas"},
      {"components", {{{"type", "Canvas"}}}},
      {"children",
       {{{"name", "TopLimit"}, {"rect", rect(0, 400, 10, 10)}},
        {{"name", "Patient"},
         {"rect", rect(0, 150, 460, 720)},
         {"components", {animator("patient0.json")}},
         {"children",
          {{{"name", "FaceIdle"}, {"rect", rect(0, 0, 10, 10)}},
           {{"name", "FaceSad"}, {"rect", rect(0, 0, 10, 10)}, {"active", false}},
           {{"name", "FaceHappy"}, {"rect", rect(0, 0, 10, 10)}, {"active", false}},
           {{"name", "Spots"}, {"rect", rect(0, -150, 720, 1280)}, {"children", targets}}}}},
        {{"name", "Rings"}, {"rect", rect(0, 0, 720, 1280)}, {"children", indicators}},
        {{"name", "Tools"}, {"rect", rect(0, 0, 720, 1280)}, {"children", tools}},
        {{"name", "Hint"},
         {"rect", rect(0, 500, 260, 180)},
         {"active", false},
         {"children",
          {{{"name", "Picture"}, {"rect", rect(0, 0, 120, 120)}, {"components", {image("hint_panel.svg")}}},
           {{"name", "Check"},
            {"rect", rect(90, 50, 60, 60)},
            {"children", {{{"name", "Icon"}, {"rect", rect(0, 0, 60, 60)}, {"components", {image("check_icon.svg"), animator("check_icon.json")}}}}}}}}},
        {{"name", "Buttons"}, {"rect", rect(0, 580, 720, 120)}},
        {{"name", "Marker"}, {"rect", rect(45, -535, 70, 70)}, {"components", {image("done_marker.svg"), animator("done_marker.json")}}},
        {{"name", "NextPhase"}, {"rect", rect(280, 580, 120, 120)}, {"active", false}, {"components", {{{"type", "CanvasGroup"}}}}},
        {{"name", "Clock"}, {"rect", rect(-250, 500, 80, 80)}, {"active", false}, {"children", {{{"name", "Face"}, {"components", {animator("small_clock.json")}}}}}}}}};
  Json popups = Json::array();
  for (const std::string& name : o.popups)
    popups.push_back({{"name", name}, {"rect", rect(0, 0, 720, 1280)}, {"active", false},
                      {"components", {{{"type", "Menu"}}, animator("Popup.json")}}});
  canvas["children"].push_back({{"name", "Popups"}, {"rect", rect(0, 0, 720, 1280)}, {"children", popups}});
  for (const Json& extra : o.canvasChildren) canvas["children"].push_back(extra);
  if (!o.popups.empty()) canvas["components"].push_back({{"type", "MenuManager"}});
  Json level = {{"name", "Level"},
                {"components",
                 {{{"type", "LevelManager"},
                   {"currentPhase", o.currentPhase},
                   {"phaseQuests", o.phaseQuests},
                   {"phaseQuestsCompleted", o.phaseQuestsCompleted},
                   {"nextPhaseButton", "Canvas/NextPhase"},
                   {"clockAnimationHolder", "Canvas/Clock"},
                   {"outerItems", o.outerItems}},
                  {{"type", "LevelFixtureSetup"}, {"tools", {tool}}, {"markers", {"Canvas/Marker"}}, {"patientAnimator", "Canvas/Patient"}}}}};
  if (!o.popups.empty()) level["components"][0]["menuManager"] = "Canvas";
  Json sounds = Json::array();
  Json manager = {{"type", "SoundManager"}};
  for (const char* s : {"smallParticle:SmallParticle", "bigParticle:BigParticle", "spraySound:SpraySound", "smallClockSound:SmallClockSound"}) {
    std::string entry = s;
    const std::string field = entry.substr(0, entry.find(':')), clip = entry.substr(entry.find(':') + 1) + ".ogg";
    manager[field] = "./" + field;
    sounds.push_back({{"name", field}, {"components", {{{"type", "AudioSource"}, {"clip", clip}}}}});
  }
  Json soundManager = {{"name", "SoundManager"}, {"components", {manager}}, {"children", sounds}};
  return {{"objects", {canvas, level, soundManager}}};
}

// The world with the scene loaded and started, and the handles the tests look at.
struct ToolWorld {
  explicit ToolWorld(const SceneOptions& options = {}, kd::test::TestWorld::Options worldOptions = {})
      : ToolWorld(scene(options), options.toolName, worldOptions) {}
  // A scene built from scene() and then extended by the caller.
  ToolWorld(const Json& sceneJson, const std::string& toolName, kd::test::TestWorld::Options worldOptions) : w(worldOptions) {
    SoundManager::ResetClassState();
    LevelManager::ResetClassState();
    w.load(sceneJson);
    tool = w->find("Canvas/Tools/" + toolName);
    hold = tool->get<HoldItemOverItem>();
    drag = tool->get<ItemDragScript>();
    level = w->find("Level")->get<LevelManager>();
    soundMark = audio().startedMark();
    w.frame(0.02);  // start
  }
  ~ToolWorld() {
    SoundManager::ResetClassState();
    LevelManager::ResetClassState();
  }

  kd::Input& input() { return w->service<kd::Input>(); }
  kd::AudioSystem& audio() { return w->service<kd::AudioSystem>(); }
  kd::GameObject* find(const std::string& path) { return w->find(path); }
  kd::Animator* animatorAt(const std::string& path) { return w->find(path)->get<kd::Animator>(); }

  // Pointer at a canvas pixel; each runs one frame of one physics step.
  void down(kd::Vec2 canvas) { input().feedPointerDown(screenOf(canvas)); w.frame(0.02); }
  void moveTo(kd::Vec2 canvas) { input().feedPointerMove(screenOf(canvas)); w.frame(0.02); }
  void up() { input().feedPointerUp(input().pointerPosition()); w.frame(0.02); }
  // Grabs the tool at home and brings it over target k (the follow is immediate at speed 50).
  void grabOnto(int k) {
    down(toolHome());
    moveTo(targetPixel(k));
  }
  // Physics steps with the finger still.
  void steps(int n) { w.frames(n, 0.02); }

  // Sounds (file stems) started since the last call.
  std::vector<std::string> sounds() { return audio().takeStartedSince(soundMark); }
  bool soundStarted(const std::string& name) {
    auto all = sounds();
    return std::find(all.begin(), all.end(), name) != all.end();
  }

  kd::test::TestWorld w;
  kd::GameObject* tool = nullptr;
  HoldItemOverItem* hold = nullptr;
  ItemDragScript* drag = nullptr;
  LevelManager* level = nullptr;
  size_t soundMark = 0;
};

}  // namespace tool_test
