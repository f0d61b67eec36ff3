#pragma once
// The tool test scene with a mini-game panel: the real panel prefab ("StitchingPanel" or
// "BonePanel") instanced hidden on the canvas, opened by the scene's tool "Item1". The tool's
// spots get the two pictures a needle's wound has ("Open" and "Stitched" under "Picture"), the
// canvas carries the menu manager, and the sound manager plays the mini-games' sounds.
//
// `open(k)` stands the tool on its target k and shows the panel the way the tool does.
#include <algorithm>
#include <string>

#include "game/menus/menu_manager.h"
#include "game/tools/tool_scene.h"
#include "platform/camera/camera.h"

namespace minigame_test {

using tool_test::Json;

struct PanelOptions {
  std::string prefab = "StitchingPanel";
  int candidates = 2;
  int targets = 2;
  Json panelComponents = Json::array();  // extra component overrides on the panel
  Json phaseQuests = {1, 1};
  // The tool is a mini-game tool (just-drag, opens the panel) and shows it when it touches a spot.
  bool openedByTool = false;
};

inline Json scene(const PanelOptions& o) {
  tool_test::SceneOptions s;
  s.candidates = o.candidates;
  s.hold = {{"targetItemsCountMin", o.targets}, {"targetItemsCountMax", o.targets}, {"fadeout", false},
            {"allFadeoutImages", Json::array()}};
  if (o.openedByTool)
    s.hold.merge_patch({{"justDragToAppropriatePlace", true}, {"opensPopup", true}, {"justOpensPopup", true},
                        {"thisItemOpensMiniGame", true}, {"itemPopup", "Canvas/Panel"}});
  s.phaseQuests = o.phaseQuests;
  Json j = tool_test::scene(s);
  Json& canvas = j["objects"][0];
  canvas["components"].push_back({{"type", "MenuManager"}});
  for (auto& child : canvas["children"])
    if (child["name"] == "Patient")
      for (auto& group : child["children"])
        if (group["name"] == "Spots")
          for (auto& spot : group["children"])
            spot["children"][0]["children"] = {
                {{"name", "Open"}, {"rect", tool_test::rect(0, 0, 80, 40)}, {"components", {tool_test::image("target_wound_open.svg")}}},
                {{"name", "Stitched"}, {"rect", tool_test::rect(0, 0, 80, 40)},
                 {"components", {{{"type", "Image"}, {"sprite", "target_wound_stitched.svg"}, {"enabled", false}}}}}};
  const bool needle = o.prefab == "StitchingPanel";
  Json components = {{{"type", needle ? "NeedleControls" : "BonePuzzleManager"}, {needle ? "needleItem" : "rendgenItem", "Canvas/Tools/Item1"}},
                     {{"type", "MiniGamePanelClose"}, {"openingTool", "Canvas/Tools/Item1"}}};
  for (auto& extra : o.panelComponents) {
    auto same = std::find_if(components.begin(), components.end(), [&](const Json& c) { return c["type"] == extra["type"]; });
    if (same != components.end())
      same->merge_patch(extra);
    else
      components.push_back(extra);
  }
  canvas["children"].push_back({{"prefab", o.prefab}, {"name", "Panel"}, {"active", false}, {"components", components}});
  j["objects"][1]["components"][0]["menuManager"] = "Canvas";
  Json& sounds = j["objects"][2];
  for (const char* s : {"woundStichedSound:WoundStichedSound", "boneMatchedSound:BoneMatchedSound", "phaseDoneStinger:PhaseDoneStinger"}) {
    std::string entry = s;
    const std::string field = entry.substr(0, entry.find(':')), clip = entry.substr(entry.find(':') + 1) + ".ogg";
    sounds["components"][0][field] = "./" + field;
    sounds["children"].push_back({{"name", field}, {"components", {{{"type", "AudioSource"}, {"clip", clip}}}}});
  }
  return j;
}

struct PanelWorld : tool_test::ToolWorld {
  explicit PanelWorld(const PanelOptions& o = {}, kd::test::TestWorld::Options world = {})
      : tool_test::ToolWorld(scene(o), "Item1", world) {
    panel = find("Canvas/Panel");
  }

  // The tool stands on its target k and shows the panel: hint up, buttons away, panel shown.
  void open(int k) {
    hold->activeSceneObject = hold->targetItems[static_cast<size_t>(k)];
    find("Canvas/Buttons")->setActive(false);
    find("Canvas/Hint")->setActive(true);
    find("Canvas")->get<MenuManager>()->ShowPopUpMenu(panel);
    drag->setEnabled(false);  // the tool row is locked while the panel is open
    w.frame(0.02);
  }
  // Closes the panel the way its close button does, and waits until it is gone (1.2 s).
  void tapClose() {
    w.tap(screenOfPath("Canvas/Panel/CloseButton"));
    steps(65);
  }
  void closeQuietly() {
    find("Canvas")->get<MenuManager>()->ClosePopUpMenu(panel);
    steps(65);
  }

  kd::Camera& camera() { return w->service<kd::Camera>(); }
  // The screen pixel of an object's world position.
  kd::Vec2 screenOfObject(const kd::GameObject& o) { return camera().worldToScreen(o.position()).xy(); }
  kd::Vec2 screenOfPath(const std::string& path) { return screenOfObject(*find(path)); }

  kd::GameObject* panel = nullptr;
};

}  // namespace minigame_test
