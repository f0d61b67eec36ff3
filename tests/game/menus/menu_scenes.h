#pragma once
// Small scenes for the menu tests: a temporary assets folder whose scenes/ holds JSON scenes
// written by the test (loaded by name, so their names are the game's scene names), the build
// list of the game, and the popup and curtain controllers.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/menus/menu_manager.h"
#include "game/state/global_variables.h"
#include "platform/animation/animation_system.h"
#include "platform/resources/asset_paths.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace menu_test {

using Json = nlohmann::json;

inline Json rect(float x = 0, float y = 0, float w = 100, float h = 100) { return {{"anchoredPosition", {x, y}}, {"size", {w, h}}}; }

inline Json popup(const std::string& name) {
  return {{"name", name}, {"active", false}, {"rect", rect()}, {"components", {{{"type", "Animator"}, {"controller", "popup.json"}}, {{"type", "Menu"}}}}};
}

// The curtain: a canvas group that lets touches through, its animated picture first.
inline Json curtain() {
  return {{"name", "LoadingHolder"},
          {"rect", rect(0, 0, 720, 1280)},
          {"components", {{{"type", "CanvasGroup"}, {"blocksRaycasts", false}}}},
          {"children", {{{"name", "Curtain"}, {"rect", rect(0, 0, 720, 1280)}, {"components", {{{"type", "Animator"}, {"controller", "curtain.json"}}}}}}}};
}

// A "Canvas" with a menu manager, the popups named and the curtain; `settings` is merged into the
// menu manager's settings.
inline Json menuScene(std::initializer_list<const char*> popups, Json settings = Json::object(), bool withCurtain = true) {
  Json list = Json::array();
  for (const char* p : popups) list.push_back(popup(p));
  Json manager = {{"type", "MenuManager"}};
  if (withCurtain) manager["loadingHolder"] = "Canvas/LoadingHolder";
  manager.merge_patch(settings);
  Json children = {{{"name", "PopUps"}, {"rect", rect(0, 0, 720, 1280)}, {"children", list}}};
  if (withCurtain) children.push_back(curtain());
  return {{"objects", {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}, manager}}, {"children", children}}}}};
}

class MenuAssets {
 public:
  MenuAssets() : root_(kd::test::uniqueTempDir("kiddoc-menus")) {
    std::filesystem::create_directories(root_ / "scenes");
    kd::AssetPaths::setRoot(root_);
  }
  ~MenuAssets() {
    kd::AssetPaths::setRoot({});
    std::filesystem::remove_all(root_);
  }
  void write(const std::string& scene, const Json& json) const { std::ofstream(root_ / "scenes" / (scene + ".json")) << json.dump(); }

 private:
  std::filesystem::path root_;
};

struct MenuWorld {
  explicit MenuWorld(kd::test::TestWorld::Options options = {}) : w(options) {
    GlobalVariables::ResetClassState();
    setUp();
  }
  ~MenuWorld() { GlobalVariables::ResetClassState(); }

  void setUp() {
    w->scenes().setBuildList({"Start", "Splash", "CharacterSelect", "Level", "MainScene"});
    auto& animation = w->service<kd::AnimationSystem>();
    animation.defineController("popup.json", Json::parse(R"({"parameters": {"IsOpen": false}, "layers": [{"defaultState": "Closed",
        "states": {"Closed": {"length": 0.1}, "Open": {"length": 0.4}, "Close": {"length": 0.3}},
        "transitions": [{"from": "Closed", "to": "Open", "when": {"IsOpen": true}}, {"from": "Open", "to": "Close", "when": {"IsOpen": false}},
                        {"from": "Close", "to": "Open", "when": {"IsOpen": true}}]}]})"));
    animation.defineController("curtain.json", Json::parse(R"({"layers": [{"defaultState": "LoadingIdle",
        "states": {"LoadingIdle": {"length": 0.1}, "LoadingArriving": {"length": 1.0}, "LoadingDeparting": {"length": 1.0}}}]})"));
  }
  // Writes the scene, loads it as the active scene and runs its first frame (the start hooks).
  bool open(const std::string& name, const Json& scene) {
    assets.write(name, scene);
    if (!w->scenes().loadNow(name)) return false;
    w.frame();
    return true;
  }
  void restart() {
    w.restart();
    setUp();
  }

  MenuManager& menu() { return *w->find("Canvas")->get<MenuManager>(); }
  kd::GameObject* object(const std::string& path) { return w->find(path); }
  std::string curtainState() { return w->find("Canvas/LoadingHolder/Curtain")->get<kd::Animator>()->currentStateName(); }
  bool curtainBlocks() { return menu().CurtainBlocking(); }

  MenuAssets assets;
  kd::test::TestWorld w;
};

}  // namespace menu_test
