#pragma once
// The tool test scene with the real potion panel ("PotionPanel") instanced hidden on the canvas,
// opened for the scene's tool "Item1", and the sounds the potion game plays.
#include <set>
#include <string>

#include "game/ads/ads_manager.h"
#include "game/menus/menu_manager.h"
#include "game/minigames/magic_potion_manager.h"
#include "game/minigames/potion_script.h"
#include "game/state/global_variables.h"
#include "game/tools/tool_scene.h"
#include "platform/camera/camera.h"
#include "platform/ui/button.h"

namespace potion_test {

using tool_test::Json;

inline Json scene() {
  tool_test::SceneOptions s;
  s.popups = {"OtherPopup"};
  s.canvasChildren = Json::array(
      {{{"prefab", "PotionPanel"},
        {"name", "Panel"},
        {"active", false},
        {"components", {{{"type", "MagicPotionManager"}, {"item", "Canvas/Tools/Item1"}}, {{"type", "MiniGamePanelClose"}, {"openingTool", "Canvas/Tools/Item1"}}}}}});
  Json j = tool_test::scene(s);
  Json& sounds = j["objects"][2];
  for (const char* entry : {"fruitInBlenderSound:FruitInBlenderSound", "wrongFruitBlenderedSound:WrongFruitBlenderedSound"}) {
    const std::string e = entry, field = e.substr(0, e.find(':')), clip = e.substr(e.find(':') + 1) + ".ogg";
    sounds["components"][0][field] = "./" + field;
    sounds["children"].push_back({{"name", field}, {"components", {{{"type", "AudioSource"}, {"clip", clip}}}}});
  }
  return j;
}

struct PotionWorld : tool_test::ToolWorld {
  explicit PotionWorld(kd::test::TestWorld::Options world = {}) : tool_test::ToolWorld(prepare(), "Item1", world) {
    panel = find("Canvas/Panel");
    game = panel->get<MagicPotionManager>();
  }
  static Json prepare() {
    MagicPotionManager::ResetClassState();
    AdsManager::ResetClassState();
    GlobalVariables::watchingVideoForPotion = false;
    return scene();
  }
  ~PotionWorld() {
    MagicPotionManager::ResetClassState();
    AdsManager::ResetClassState();
    GlobalVariables::watchingVideoForPotion = false;
  }

  // Shows the panel and lets it slide in and draw its first board.
  void openPanel() {
    find("Canvas")->get<MenuManager>()->ShowPopUpMenu(panel);
    steps(30);
  }
  PotionScript* entry(int k) { return find("Canvas/Panel/Card/Board/Mission" + std::to_string(k))->get<PotionScript>(); }
  kd::GameObject* bottle(int p) { return find("Canvas/Panel/Card/Shelf/Potion" + std::to_string(p)); }
  PotionScript* bottleScript(int p) { return bottle(p)->get<PotionScript>(); }
  std::set<int> board() {
    std::set<int> b;
    for (int k = 0; k < 3; ++k) b.insert(entry(k)->potionIndex);
    return b;
  }
  // A potion that is not on the board.
  int wrongPotion() {
    for (int p = 0; p < 8; ++p)
      if (!board().count(p)) return p;
    return -1;
  }
  kd::Vec2 screenOfObject(const kd::GameObject& o) { return w->service<kd::Camera>().worldToScreen(o.position()).xy(); }
  // The finger takes potion p and drags it onto the blender (the pour starts on the way in).
  void dragOntoBlender(int p) {
    const kd::Vec2 from = screenOfObject(*bottle(p));
    const kd::Vec2 to = screenOfObject(*find("Canvas/Panel/Card/Blender/BlenderImage"));
    input().feedPointerDown(from);
    w.frame(0.02);
    for (int s = 1; s <= 30; ++s) {
      input().feedPointerMove(from + (to - from) * std::min(1.0f, static_cast<float>(s) / 15.0f));
      w.frame(0.02);
    }
    input().feedPointerUp(to);
    w.frame(0.02);
  }
  bool closeInteractable() { return find("Canvas/Panel/CloseButton")->get<kd::Button>()->interactable; }

  kd::GameObject* panel = nullptr;
  MagicPotionManager* game = nullptr;
};

}  // namespace potion_test
