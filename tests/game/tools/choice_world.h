/*
 * Extends the JSON of tool_test::scene() so that a tool touching its spot opens a popup with three
 * entries, then loads it and keeps pointers to the parts a test drives. Objects refer to each
 * other by path, so the names in kPopup, entry() and choiceScene() have to agree. A test builds a
 * ChoiceWorld, calls touchSpot() to open the popup and reaches the entries through item().
 */
#pragma once
// An item-choice scene for the choice-popup tests: a choice tool (just-drag, popup, the chosen
// picture put on the spot) whose popup holds a free entry, a locked one (lock index 2) and one
// that waits; the boot objects bring the ad bridge and the rewarded-unlock manager.
#include <memory>
#include <string>

#include "game/tools/popup_item.h"
#include "platform/animation/animation_system.h"
#include "platform/ui/image.h"
#include "tool_scene.h"

namespace tool_test {

inline constexpr const char* kPopup = "Canvas/Popups/Choice";

// Every entry carries timeWait, but needsWaitTime is set just for the one that waits. The child's
// name is the one plasterShown() looks up.
inline Json entry(const std::string& name, bool locked, int lockIndex, bool wait = false) {
  return {{"name", name},
          {"rect", rect(0, 0, 100, 100)},
          {"components",
           {{{"type", "PopupItem"},
             {"itemForThisPopup", "Canvas/Tools/Item1"},
             {"popupItemSprite", "tool_tweezers.svg"},
             {"locked", locked},
             {"lockIndex", lockIndex},
             {"needsWaitTime", wait},
             {"timeWait", 0.6},
             {"popup", kPopup}}}},
          {"children", {{{"name", "PlasterBGWatchVideo"}, {"rect", rect(0, 0, 100, 100)}, {"components", {image("hint_panel.svg")}}}}}};
}

inline Json choiceScene(bool adTag) {
  SceneOptions o;
  o.popups = {"Choice"};
  o.hold = {{"justDragToAppropriatePlace", true},
            {"opensPopup", true},
            {"itemPopup", kPopup},
            {"needSpriteSetAndAnimationPlay", true},
            {"waitTime", 0.5},
            {"allFadeoutImages", Json::array()}};
  Json s = scene(o);
  Json& canvas = s["objects"][0];
  // These indexes depend on the order in which scene() lists its children. A child added in front
  // of one of them would put the TargetItem on another object.
  Json& spot = canvas["children"][1]["children"][3]["children"][0];
  spot["components"].push_back({{"type", "TargetItem"}, {"imageHolderForAnimatedSprite", "Canvas/Patient/Spots/T0/Picture"}});
  spot["children"][1]["components"] = {animator("target_spot.json")};
  for (Json& child : canvas["children"])
    if (child["name"] == "Popups") child["children"][0]["children"] = {entry("Free", false, 0), entry("Locked", true, 2), entry("Waiting", false, 1, true)};
  Json boot = {{"prefab", "BootObjects"}};
  // Overrides the AdTag inside the prefab, which is how a test's adTag argument reaches the ad
  // bridge.
  boot["set"] = {{"AdEmpty", {{"components", {{{"type", "AdEmpty"}, {"AdTag", adTag}}}}}}};
  s["objects"].push_back(boot);
  return s;
}

struct ChoiceWorld {
  // With reuse the world is borrowed and must outlive this object; otherwise own holds it. own has
  // to stay declared before w, because members are initialised in that order and w may bind to
  // *own.
  explicit ChoiceWorld(bool adTag = false, kd::test::TestWorld* reuse = nullptr) : own(reuse ? nullptr : new kd::test::TestWorld), w(reuse ? *reuse : *own) {
    w->service<kd::AnimationSystem>().defineController(
        "target_spot.json", {{"layers", {{{"defaultState", "T0Idle"}, {"states", {{"T0Idle", {{"length", 0.5}}}, {"T0Active", {{"length", 0.5}}}}}}}}});
    w.load(choiceScene(adTag));
    w.frame(0.02);
    tool = w->find("Canvas/Tools/Item1");
    hold = tool->get<HoldItemOverItem>();
    level = LevelManager::levelManager.get();
  }
  // Dereferences without a check, so name must be "Free", "Locked" or "Waiting".
  PopupItem& item(const char* name) { return *w->find(std::string(kPopup) + "/" + name)->get<PopupItem>(); }
  bool plasterShown(const char* name) {
    return w->find(std::string(kPopup) + "/" + name + "/PlasterBGWatchVideo")->get<kd::Image>()->enabled();
  }
  // The tool touches its spot: the choice popup opens.
  void touchSpot() {
    auto& input = w->service<kd::Input>();
    input.feedPointerDown(screenOf(toolHome()));
    w.frame(0.02);
    input.feedPointerMove(screenOf(targetPixel(0)));
    w.frame(0.02);
    w.frame(0.02);
    input.feedPointerUp(input.pointerPosition());
    w.frame(0.02);
  }
  bool popupOpen() { return w->find(kPopup)->activeInHierarchy(); }

  std::unique_ptr<kd::test::TestWorld> own;
  kd::test::TestWorld& w;
  kd::GameObject* tool = nullptr;
  HoldItemOverItem* hold = nullptr;
  LevelManager* level = nullptr;
};

}  // namespace tool_test
