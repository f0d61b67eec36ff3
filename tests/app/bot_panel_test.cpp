// Which open panel the bot takes for one a tool opened. A panel's own sub-item tools sit on it:
// taking that panel for one they opened made the bot play the panel again from within its own
// play, frame after frame deeper, until the stack ran out.
#include <gtest/gtest.h>

#include "app/bot/choice_player.h"
#include "support/test_world.h"

namespace kd::app {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "MenuManager", "miniGamePanels": ["Canvas/NailPanel"]}],
   "children": [
     {"name": "Row", "children": [{"name": "NailKit"}]},
     {"name": "NailPanel", "children": [{"name": "SubItems", "children": [{"name": "Clippers"}]}]}
   ]}
]})";

TEST(BotPanel, APanelIsNeverTakenAsOpenedByATool) {
  test::TestWorld w;
  w.load(kScene);
  w.frames(1);
  GameObject* rowTool = w->find("Canvas/Row/NailKit");
  GameObject* subItem = w->find("Canvas/NailPanel/SubItems/Clippers");
  GameObject* panel = w->find("Canvas/NailPanel");
  ASSERT_TRUE(rowTool && subItem && panel);

  struct Case {
    const char* name;
    GameObject* tool;
    bool seesPanel;
  };
  for (const Case& c : {Case{"a row tool", rowTool, true}, Case{"a sub-item tool of the panel", subItem, false},
                        Case{"the panel itself", panel, false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(openPanel(c.tool).get(), c.seesPanel ? panel : nullptr);
    EXPECT_EQ(panelLeftOpen(*c.tool).get(), c.seesPanel ? panel : nullptr);
  }
  panel->setActive(false);
  EXPECT_EQ(openPanel(rowTool).get(), nullptr) << "a hidden panel is not open";
}

TEST(BotPanel, APanelThatComesUpAgainWhileBeingPlayedIsAFailureNotAnotherPlay) {
  test::TestWorld w;
  w.load(kScene);
  w.frames(1);
  Handle<GameObject> panel(w->find("Canvas/NailPanel"));
  ASSERT_TRUE(panel);
  BotHands hands(w.engine());
  BotNotes notes;
  notes.panelsInPlay.push_back(panel);
  OpenedPlay played = playPanel(hands, panel, notes);
  EXPECT_FALSE(played.ok);
  EXPECT_NE(played.why.find("came up again while it was being played"), std::string::npos) << played.why;
  EXPECT_EQ(notes.panelsInPlay.size(), 1u) << "the outer play's mark stays, nothing is left behind";
}

}  // namespace
}  // namespace kd::app
