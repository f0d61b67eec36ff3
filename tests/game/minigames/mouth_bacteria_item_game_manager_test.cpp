/*
 * Plays the germ-squashing game on the real mouth panel and checks its effect on the panel, the
 * lamp tool and the level. MouthWorld loads the scene, openPanel() stands the lamp on its spot and
 * shows the panel, and germs() and body() then reach the germs. Some tests work the lens and the
 * germs through pointer input, while others set a germ's visible flag and call BacteriaClicked()
 * directly. The score is a static of MouthBacteriaItemGameManager: it outlives a closed panel and
 * even a whole world, so MouthWorld resets it on both sides of its life.
 */
#include "game/minigames/mouth_bacteria_item_game_manager.h"

#include <gtest/gtest.h>

#include "game/menus/menu_manager.h"
#include "game/minigames/bacteria.h"
#include "game/tools/tool_scene.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/ui/text.h"
#include "platform/log/log.h"

namespace {

using tool_test::Json;

// The mouth lamp "Item1" with one spot; its popup is the real mouth panel, whose lens is the
// lamp's sub-item tool.
Json mouthScene(float points = 5, bool secondSubItem = false) {
  tool_test::SceneOptions s;
  s.popups = {"OtherPopup"};
  s.hold = {{"opensPopup", true}, {"justOpensPopup", true}, {"thisItemOpensMiniGame", true}, {"justDragToAppropriatePlace", true}};
  // The panel is loaded inactive and shown later. The manager, the close component, the lens
  // holder and the optional second sub-item name the lamp by the same path, so a renamed tool has
  // to be changed in all four places.
  s.canvasChildren = Json::array(
      {{{"prefab", "MouthPanel"},
        {"name", "Panel"},
        {"active", false},
        {"components",
         {{{"type", "MouthBacteriaItemGameManager"}, {"parentItem", "Canvas/Tools/Item1"}, {"pointsForLevelComplete", points}},
          {{"type", "MiniGamePanelClose"}, {"openingTool", "Canvas/Tools/Item1"}}}},
        {"set", {{"Card/SubItems/BlacknessHolder", {{"components", {{{"type", "HoldItemOverItem"}, {"parentItem", "Canvas/Tools/Item1"}}}}}}}}}});
  // Entry 0 is the panel built just above. The extra key joins its "set" overrides next to the
  // lens holder's, so the lens keeps its own component.
  if (secondSubItem) {
    // A second sub-item tool beside the lens, not finished: its spot is the lens's spot.
    s.canvasChildren[0]["set"]["Card/SubItems/LensSpot"] = {
        {"components", {{{"type", "HoldItemOverItem"}, {"subItem", true}, {"parentItem", "Canvas/Tools/Item1"},
                         {"allTargetItems", {"Canvas/Panel/Card/SubItems/LensSpot"}}, {"itemsProgressSpeed", 0}}}}};
  }
  Json j = tool_test::scene(s);
  // The first phase asks for two quests, so the lamp's one win leaves it unfinished, and a win
  // counted twice would show as 2 instead of 1.
  j["objects"][1]["components"][0]["phaseQuests"] = {2, 1};
  j["objects"][1]["components"][0]["phaseQuestsCompleted"] = {0, 0};
  Json& sounds = j["objects"][2];
  // The "./" path is looked up below the sound object itself, so the child added next must carry
  // exactly this name.
  sounds["components"][0]["boneMatchedSound"] = "./boneMatchedSound";
  sounds["children"].push_back({{"name", "boneMatchedSound"}, {"components", {{{"type", "AudioSource"}, {"clip", "BoneMatchedSound.ogg"}}}}});
  return j;
}

// Until openPanel() has run, `game` is null; `panel` is set from the start, although the panel is
// still hidden.
struct MouthWorld : tool_test::ToolWorld {
  explicit MouthWorld(float points = 5, bool secondSubItem = false, kd::test::TestWorld::Options world = {})
      : tool_test::ToolWorld(prepare(points, secondSubItem), "Item1", world) {
    panel = find("Canvas/Panel");
  }
  // Runs while the base class's arguments are evaluated, which is before the world exists. A reset
  // in the constructor body would come too late: the scene would already have been loaded with the
  // score of an earlier test.
  static Json prepare(float points, bool secondSubItem) {
    MouthBacteriaItemGameManager::ResetClassState();
    return mouthScene(points, secondSubItem);
  }
  // Leaves a zero score for tests that build their world without this class, as the last one here
  // does.
  ~MouthWorld() { MouthBacteriaItemGameManager::ResetClassState(); }

  // The lamp stands on its spot and opens the mouth panel, as its touch does.
  void openPanel() {
    hold->activeSceneObject = hold->targetItems[0];
    drag->setEnabled(false);
    find("Canvas")->get<MenuManager>()->ShowPopUpMenu(panel);
    steps(30);
    game = panel->get<MouthBacteriaItemGameManager>();
  }
  // Collects the germs in child order, skipping children with another tag and germs already
  // waiting to be destroyed. The pointers are borrowed from the scene; the tests index the list
  // again after each squash, which works because a squashed germ stays in it.
  std::vector<kd::GameObject*> germs() {
    std::vector<kd::GameObject*> out;
    for (const auto& g : find("Canvas/Panel/Card/Germs")->children())
      if (g->tag() == "Bacteria" && !g->destroyPending()) out.push_back(g.get());
    return out;
  }
  // A germ has three levels: the tagged root holds the place in the mouth, its first child the
  // jump animator, and that one's first child the Bacteria component. Taps and the lens aim at the
  // innermost object, which the animation can move.
  Bacteria* body(kd::GameObject* germ) { return germ->child(0)->child(0)->get<Bacteria>(); }
  kd::Vec2 screenOfObject(const kd::GameObject& o) { return w->service<kd::Camera>().worldToScreen(o.position()).xy(); }
  kd::GameObject* lens() { return find("Canvas/Panel/Card/SubItems/BlacknessHolder"); }
  // The finger takes the lens and lays it over `germ`; the lens stays where it is let go.
  void lensOver(kd::GameObject* germ) {
    const kd::Vec2 from = screenOfObject(*lens());
    input().feedPointerDown(from);
    w.frame(0.02);
    for (int s = 1; s <= 40; ++s) {
      // The target is measured again in each frame, since the germ may be jumping. The share of
      // the way grows to 1 at step 20 (step 10 is halfway), and the other 20 steps keep the finger
      // on the germ so that the lens can settle there.
      input().feedPointerMove(from + (screenOfObject(*germ->child(0)->child(0)) - from) * std::min(1.0f, static_cast<float>(s) / 20.0f));
      w.frame(0.02);
    }
    // Lifting at the last pointer position keeps the release from dragging the lens any further.
    input().feedPointerUp(input().pointerPosition());
    steps(2);
  }
  void tapGerm(kd::GameObject* germ) {
    w.tap(screenOfObject(*germ->child(0)->child(0)));
    steps(1);
  }
  std::string counter() { return find("Canvas/Panel/Card/Counter/Number")->get<kd::Text>()->text; }

  kd::GameObject* panel = nullptr;
  MouthBacteriaItemGameManager* game = nullptr;
};

// With 5 points needed and none scored, 5 + 2 = 7 germs are made while the counter shows 5.
TEST(MouthBacteria, TheStartMakesTheGermsStillNeededPlusTwoInsideTheMouth) {
  MouthWorld t;
  t.openPanel();
  ASSERT_TRUE(t.game->contentOk());
  const auto germs = t.germs();
  EXPECT_EQ(germs.size(), 7u);
  EXPECT_EQ(t.counter(), "5");
  const kd::Vec2 a = t.find("Canvas/Panel/Card/AreaTopLeft")->anchoredPosition();
  const kd::Vec2 b = t.find("Canvas/Panel/Card/AreaBottomRight")->anchoredPosition();
  for (auto* g : germs) {
    EXPECT_TRUE(g->activeSelf());
    EXPECT_GE(g->anchoredPosition().x, a.x);
    EXPECT_LE(g->anchoredPosition().x, b.x);
    // The y axis points up, so the top left corner gives the upper bound for y and the bottom
    // right corner the lower one.
    EXPECT_LE(g->anchoredPosition().y, a.y);
    EXPECT_GE(g->anchoredPosition().y, b.y);
    auto* jump = g->child(0)->get<kd::Animator>();
    EXPECT_TRUE(jump->isInState("MouthBacteriaJump"));
    EXPECT_GE(jump->speed(), t.game->minBacteriaAnimationSpeed);
    EXPECT_LE(jump->speed(), t.game->maxBacteriaAnimationSpeed);
    EXPECT_FALSE(t.body(g)->alreadySquashed);
  }
}

// Taps the same germ three times: in the dark, under the lens and once squashed. Only the second
// tap scores, taking the counter from 5 to 4.
TEST(MouthBacteria, OnlyAGermUnderTheLensCanBeSquashed) {
  MouthWorld t;
  t.openPanel();
  kd::GameObject* germ = t.germs()[0];
  EXPECT_FALSE(t.body(germ)->visible);
  t.tapGerm(germ);
  EXPECT_FALSE(t.body(germ)->alreadySquashed) << "in the dark nothing happens";
  EXPECT_EQ(t.counter(), "5");
  t.lensOver(germ);
  EXPECT_TRUE(t.body(germ)->visible);
  t.tapGerm(germ);
  EXPECT_TRUE(t.body(germ)->alreadySquashed);
  EXPECT_TRUE(germ->child(0)->get<kd::Animator>()->isInState("MouthBacteriaSquashed"));
  EXPECT_EQ(t.counter(), "4");
  EXPECT_EQ(MouthBacteriaItemGameManager::points, 1);
  t.tapGerm(germ);
  EXPECT_EQ(MouthBacteriaItemGameManager::points, 1) << "a squashed germ does not count twice";
  // The lens moves away: the germ is in the dark again.
  kd::GameObject* far = nullptr;
  // Looks for a dark germ more than 250 units away, so that moving the lens there uncovers the
  // first one. Where the germs lie differs from run to run, so there may be none, and the last
  // check is then skipped.
  for (auto* g : t.germs())
    if (!t.body(g)->visible && kd::distance(g->anchoredPosition(), germ->anchoredPosition()) > 250) far = g;
  if (far) {
    t.lensOver(far);
    EXPECT_FALSE(t.body(germ)->visible);
  }
}

TEST(MouthBacteria, TheCounterGoesDownAndTheLastGermWinsOnceForTheLamp) {
  MouthWorld t;
  t.openPanel();
  std::vector<std::string> shown;
  // The bound of 7 is the number of germs made, and the score ends the loop after the fifth
  // squash. Two germs are therefore left unclicked, and the checks below show that the win
  // squashes them too.
  for (int i = 0; i < 7 && MouthBacteriaItemGameManager::points < 5; ++i) {
    kd::GameObject* germ = t.germs()[static_cast<size_t>(i)];
    t.body(germ)->visible = true;  // the lens lies over it
    t.body(germ)->BacteriaClicked();
    shown.push_back(t.counter());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
  t.steps(5);
  EXPECT_TRUE(t.w.logged("Game finished!"));
  for (auto* g : t.germs()) {
    EXPECT_TRUE(t.body(g)->alreadySquashed);
    EXPECT_TRUE(g->child(0)->get<kd::Animator>()->isInState("MouthBacteriaSquashed"));
  }
  auto* lensTool = t.lens()->get<HoldItemOverItem>();
  EXPECT_TRUE(lensTool->CheckIfAllItemsAreFinished());
  EXPECT_TRUE(t.hold->CheckIfAllItemsAreFinished()) << "the lamp's spot is treated";
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1) << "the lamp counts once";
  EXPECT_TRUE(t.find("Canvas/Panel/Card/Button/FinishButton")->activeSelf());
  EXPECT_TRUE(t.find("Canvas/Panel/Card/CloseFinished")->activeSelf());
  // More taps and a second completion change nothing.
  t.body(t.germs()[6])->BacteriaClicked();
  // Calling the completion by hand a second time shows that it is guarded: after 120 more steps
  // the lamp still counts once and the score is still 5.
  t.game->GameCompleted();
  t.steps(120);
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 1);
  EXPECT_EQ(MouthBacteriaItemGameManager::points, 5);
}

// Two of five germs are squashed before closing. The score survives, so the reopened panel shows 5
// - 2 = 3 and needs 3 + 2 = 5 unsquashed germs, exactly the five left of the first seven.
TEST(MouthBacteria, ClosedEarlyTheRowMovesAndReopenedTheGameCanStillEnd) {
  MouthWorld t;
  t.openPanel();
  for (int i = 0; i < 2; ++i) {
    kd::GameObject* germ = t.germs()[static_cast<size_t>(i)];
    t.body(germ)->visible = true;
    t.body(germ)->BacteriaClicked();
  }
  t.w.tap(t.screenOfObject(*t.find("Canvas/Panel/Card/Button/CloseButton")));
  t.steps(70);
  EXPECT_FALSE(t.panel->activeSelf());
  EXPECT_TRUE(t.drag->enabled()) << "the tool row moves again";
  EXPECT_FALSE(t.hold->CheckIfAllItemsAreFinished());
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);
  t.openPanel();
  // Three still to squash: five unsquashed germs (the same ones, none made twice).
  int unsquashed = 0;
  for (auto* g : t.germs()) unsquashed += t.body(g)->alreadySquashed ? 0 : 1;
  EXPECT_EQ(unsquashed, 5);
  EXPECT_EQ(t.counter(), "3");
}

// One point is enough to win here, so the first opening makes 1 + 2 = 3 germs. If the second
// opening made new ones, the count would exceed 3.
TEST(MouthBacteria, ShownAgainAfterTheWinEveryGermIsSquashed) {
  MouthWorld t(1);
  t.openPanel();
  kd::GameObject* germ = t.germs()[0];
  t.body(germ)->visible = true;
  t.body(germ)->BacteriaClicked();
  t.steps(120);
  t.find("Canvas")->get<MenuManager>()->ClosePopUpMenu(t.panel);
  t.steps(70);
  t.find("Canvas")->get<MenuManager>()->ShowPopUpMenu(t.panel);
  t.steps(30);
  EXPECT_EQ(t.germs().size(), 3u) << "no germs are made after the win";
  for (auto* g : t.germs()) EXPECT_TRUE(g->child(0)->get<kd::Animator>()->isInState("MouthBacteriaSquashed"));
  EXPECT_TRUE(t.find("Canvas/Panel/Card/CloseFinished")->activeSelf());
}

// With another sub-item of the popup still to do, the win marks only the lens and its check mark.
TEST(MouthBacteria, AWinWithASiblingSubItemLeftTreatsOnlyTheLens) {
  // The second sub-item keeps the popup incomplete, so the lens is finished but the lamp, the
  // level's count and both closing controls must stay as they were.
  MouthWorld t(1, true);
  t.openPanel();
  ASSERT_NE(t.find("Canvas/Panel/Card/SubItems/LensSpot")->get<HoldItemOverItem>(), nullptr);
  kd::GameObject* germ = t.germs()[0];
  t.body(germ)->visible = true;
  t.body(germ)->BacteriaClicked();
  t.steps(5);
  EXPECT_TRUE(t.lens()->get<HoldItemOverItem>()->CheckIfAllItemsAreFinished());
  EXPECT_TRUE(t.animatorAt("Canvas/Panel/Card/Counter/Check")->isInState("ItemDoneAnimation"));
  EXPECT_FALSE(t.hold->CheckIfAllItemsAreFinished());
  EXPECT_EQ(t.level->phaseQuestsCompleted[0], 0);
  EXPECT_FALSE(t.find("Canvas/Panel/Card/CloseFinished")->activeSelf());
  EXPECT_FALSE(t.find("Canvas/Panel/Card/Button/FinishButton")->activeSelf());
}

// Uses a bare world, because openPanel() is not needed to see the refusal. The panel is loaded
// inactive, so it is switched on and given one frame before its verdict is read.
TEST(MouthBacteria, ContentIsCheckedAtLoad) {
  kd::test::TestWorld w;
  Json j = mouthScene(0);
  w.load(j);
  w->find("Canvas/Panel")->setActive(true);
  w.frame(0.02);
  EXPECT_FALSE(w->find("Canvas/Panel")->get<MouthBacteriaItemGameManager>()->contentOk());
  EXPECT_TRUE(w.logged("pointsForLevelComplete is 0"));
}

}  // namespace
