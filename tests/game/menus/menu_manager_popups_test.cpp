// The menu manager's popup bookkeeping: one popup at a time, refused while one is opening, open
// or closing; "VideoNotAvailable" always shown; the closing times; the message popup.
#include <gtest/gtest.h>

#include "game/menus/menu_manager.h"
#include "menu_scenes.h"
#include "platform/ui/text.h"

namespace {

using menu_test::Json;
using menu_test::MenuWorld;

// Opens "MainScene" with four inactive popups. "NailPanelToe" and "VideoNotAvailable" are there
// because the manager treats them differently from plain ones such as "A" and "B". A failed ASSERT
// in SetUp keeps the test body from running on a scene that did not load.
struct PopupsTest : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(m.open("MainScene", menu_test::menuScene({"A", "B", "NailPanelToe", "VideoNotAvailable"}))); }
  kd::GameObject* popup(const char* name) { return m.object(std::string("Canvas/PopUps/") + name); }
  // Reads the Menu's own flag, which differs from activeSelf() during closing: the flag drops at
  // once while the object stays active until the closing time is over.
  bool isOpen(const char* name) { return popup(name)->get<Menu>()->IsOpen(); }
  MenuWorld m;
};

// Follows A through opening, open and closing, and asks for B in each phase. popupOpened is true
// from the request until closing has finished; popupFullyOpened turns true only at the end of the
// opening wait.
TEST_F(PopupsTest, OnePopupAtATimeUntilTheShownOneHasFinishedClosing) {
  MenuManager& menu = m.menu();
  EXPECT_TRUE(menu.ShowPopUpMenu(popup("A")));
  EXPECT_TRUE(popup("A")->activeSelf());
  EXPECT_TRUE(isOpen("A"));
  EXPECT_TRUE(menu.popupOpened);
  EXPECT_FALSE(menu.popupFullyOpened);
  EXPECT_EQ(menu.currentPopUpMenu.get(), popup("A")->get<Menu>());

  EXPECT_FALSE(menu.ShowPopUpMenu(popup("B"))) << "refused while A is opening";
  m.w.seconds(1.1);
  EXPECT_FALSE(menu.popupFullyOpened);
  // 1.1 + 0.15 = 1.25 s after showing, just past the 1.2 s wait.
  m.w.seconds(0.15);
  EXPECT_TRUE(menu.popupFullyOpened) << "fully opened 1.2 s after showing";
  EXPECT_FALSE(menu.ShowPopUpMenu(popup("B"))) << "refused while A is open";

  menu.ClosePopUpMenu(popup("A"));
  EXPECT_FALSE(isOpen("A")) << "the closing animation starts at once";
  EXPECT_TRUE(popup("A")->activeSelf());
  m.w.seconds(1.0);
  EXPECT_FALSE(menu.ShowPopUpMenu(popup("B"))) << "refused while A is closing";
  EXPECT_TRUE(popup("A")->activeSelf());
  // 1.0 + 0.25 = 1.25 s after the close call, so the 1.2 s closing time is over and both flags are
  // reset.
  m.w.seconds(0.25);
  EXPECT_FALSE(popup("A")->activeSelf());
  EXPECT_FALSE(menu.popupOpened);
  EXPECT_FALSE(menu.popupFullyOpened);
  // Refused requests are not queued: B was asked for three times and still does not appear by
  // itself once A is gone.
  EXPECT_FALSE(popup("B")->activeSelf());
  EXPECT_TRUE(menu.ShowPopUpMenu(popup("B")));
  EXPECT_TRUE(popup("B")->activeSelf());
}

TEST_F(PopupsTest, ANailPanelClosesAfterAFifthOfASecondAndOthersAfter1Point2) {
  // Seconds from the close call until the object turns inactive. Each is checked 0.05 s before and
  // 0.05 s after: 0.15 and 0.25 s for the nail panel, 1.15 and 1.25 s for A.
  const struct {
    const char* name;
    double closed;
  } cases[] = {{"NailPanelToe", 0.2}, {"A", 1.2}};
  // Both rounds share one manager, so the second can show its popup only if the first left the
  // flags cleared.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuManager& menu = m.menu();
    ASSERT_TRUE(menu.ShowPopUpMenu(popup(c.name)));
    // Longer than the 1.2 s opening wait, so that closing starts from a fully opened popup.
    m.w.seconds(1.3);
    menu.ClosePopUpMenu(popup(c.name));
    m.w.seconds(c.closed - 0.05);
    EXPECT_TRUE(popup(c.name)->activeSelf());
    m.w.seconds(0.1);
    EXPECT_FALSE(popup(c.name)->activeSelf());
    EXPECT_FALSE(menu.popupOpened);
  }
}

// The nail panel's opening wait would run out 1.2 s after it was shown, which is only 0.9 s into
// A. If closing the panel left that wait running, A would count as fully opened too early.
TEST_F(PopupsTest, AnEarlierPopupsOpeningWaitDoesNotCountForTheNextOne) {
  MenuManager& menu = m.menu();
  ASSERT_TRUE(menu.ShowPopUpMenu(popup("NailPanelToe")));
  menu.ClosePopUpMenu(popup("NailPanelToe"));
  // Past the panel's 0.2 s closing time; before that A would be refused.
  m.w.seconds(0.3);
  ASSERT_TRUE(menu.ShowPopUpMenu(popup("A")));
  m.w.seconds(1.0);  // 1.3 s after the nail panel was shown, 1.0 s after A
  EXPECT_FALSE(menu.popupFullyOpened);
  // 1.25 s after A was shown, so now A's own wait has run out.
  m.w.seconds(0.25);
  EXPECT_TRUE(menu.popupFullyOpened);
}

// The one popup that may be shown while another is open. It becomes currentPopUpMenu, while A
// stays active beneath it and both flags keep the values that A gave them.
TEST_F(PopupsTest, VideoNotAvailableIsShownOnTopWithoutTouchingTheFlags) {
  MenuManager& menu = m.menu();
  ASSERT_TRUE(menu.ShowPopUpMenu(popup("A")));
  m.w.seconds(1.3);
  EXPECT_TRUE(menu.ShowPopUpMenu(popup("VideoNotAvailable")));
  EXPECT_TRUE(popup("VideoNotAvailable")->activeSelf());
  EXPECT_TRUE(isOpen("VideoNotAvailable"));
  EXPECT_EQ(menu.currentPopUpMenu.get(), popup("VideoNotAvailable")->get<Menu>());
  EXPECT_TRUE(menu.popupOpened);
  EXPECT_TRUE(menu.popupFullyOpened);
  EXPECT_TRUE(popup("A")->activeSelf());
}

// With nothing beneath it, the popup must set the flags itself, or other popups would not be
// refused while it is open.
TEST_F(PopupsTest, VideoNotAvailableAloneOpensLikeAnyPopup) {
  MenuManager& menu = m.menu();
  EXPECT_TRUE(menu.ShowPopUpMenu(popup("VideoNotAvailable")));
  EXPECT_TRUE(menu.popupOpened);
  m.w.seconds(1.25);
  EXPECT_TRUE(menu.popupFullyOpened);
}

// Both a null object and one without a Menu give false and leave popupOpened unset, so a bad
// request does not block the popups after it. The log line is searched for the object's path,
// which tells a maintainer which object is wired wrongly.
TEST_F(PopupsTest, AnObjectWithoutAMenuIsRefusedAndNamed) {
  kd::GameObject* plain = m.w.object("Plain", m.object("Canvas"));
  EXPECT_FALSE(m.menu().ShowPopUpMenu(plain));
  EXPECT_FALSE(m.menu().ShowPopUpMenu(nullptr));
  EXPECT_TRUE(m.w.logged("Canvas/Plain\" has no Menu"));
  EXPECT_FALSE(m.menu().popupOpened);
}

TEST_F(PopupsTest, AMenuFillsItsParentOnceCreated) {
  // Activated directly and not through ShowPopUpMenu, to show that the filling is done without the
  // manager. The scene gives A a 100 by 100 rect, so the zero offsets are not simply what was
  // loaded.
  popup("A")->setActive(true);
  const kd::RectTransform& r = popup("A")->rect();
  EXPECT_EQ(r.offsetMin().x, 0);
  EXPECT_EQ(r.offsetMin().y, 0);
  EXPECT_EQ(r.offsetMax().x, 0);
  EXPECT_EQ(r.offsetMax().y, 0);
}

// In the level, closing "VideoNotAvailable" brings back the item-choice popup it covered; with
// none of them open, the bookkeeping is cleared so the level can go on.
TEST(VideoNotAvailableInTheLevel, ClosingItReturnsToTheCoveredPopupOrClearsTheFlags) {
  for (const bool plastersOpen : {true, false}) {
    SCOPED_TRACE(plastersOpen ? "over the plasters popup" : "over nothing");
    MenuWorld m;
    // The two settings tell the manager which objects are its item-choice popups; it needs them to
    // find the one that was covered.
    ASSERT_TRUE(m.open("Level", menu_test::menuScene({"PlastersPopup", "HammerPopup", "VideoNotAvailable"},
                                                      {{"plastersPopup", "Canvas/PopUps/PlastersPopup"}, {"hammersPopup", "Canvas/PopUps/HammerPopup"}})));
    MenuManager& menu = m.menu();
    kd::GameObject* plasters = m.object("Canvas/PopUps/PlastersPopup");
    kd::GameObject* video = m.object("Canvas/PopUps/VideoNotAvailable");
    if (plastersOpen) {
      ASSERT_TRUE(menu.ShowPopUpMenu(plasters));
      m.w.seconds(1.3);
    }
    ASSERT_TRUE(menu.ShowPopUpMenu(video));
    // Lets the opening wait end before the close call; the 1.25 s after that call then covers the
    // 1.2 s closing time.
    m.w.seconds(1.3);
    menu.ClosePopUpMenu(video);
    m.w.seconds(1.25);
    EXPECT_FALSE(video->activeSelf());
    if (plastersOpen) {
      // The flags alone would not be enough: currentPopUpMenu must point at the plasters popup
      // again, as showing the video popup had replaced it.
      EXPECT_EQ(menu.currentPopUpMenu.get(), plasters->get<Menu>());
      EXPECT_TRUE(menu.popupOpened);
      EXPECT_TRUE(menu.popupFullyOpened);
      EXPECT_TRUE(plasters->activeSelf());
    } else {
      EXPECT_FALSE(menu.popupOpened);
      EXPECT_FALSE(menu.popupFullyOpened);
      // Showing a popup is the real proof that the bookkeeping is clear, since a flag left set
      // would have it refused.
      EXPECT_TRUE(menu.ShowPopUpMenu(m.object("Canvas/PopUps/HammerPopup"))) << "the next popup may open";
    }
  }
}

TEST(MessagePopup, TheTextsAreSetAndThePopupShown) {
  MenuWorld m;
  Json scene = menu_test::menuScene({});
  // Adds the popup to the children of "PopUps". The indices rely on menuScene making the Canvas
  // the first object and "PopUps" its first child, before the curtain. This has to happen before
  // open(), which writes the scene to disk and loads it from there.
  scene["objects"][0]["children"][0]["children"].push_back(Json::parse(R"({"name": "PopUpMessage", "active": false,
      "components": [{"type": "Animator", "controller": "popup.json"}, {"type": "Menu"}],
      "children": [{"name": "AnimationHolder", "children": [{"name": "Body", "children": [
        {"name": "HeaderHolder", "children": [{"name": "TextHeader", "components": [{"type": "Text"}]}]},
        {"name": "ContentHolder", "children": [{"name": "TextBG", "children": [{"name": "TextMessage", "components": [{"type": "Text"}]}]}]}]}]}]})"));
  ASSERT_TRUE(m.open("MainScene", scene));
  const std::string body = "Canvas/PopUps/PopUpMessage/AnimationHolder/Body/";
  // Setting only the title must not show the popup; the later call with title and text does both.
  m.menu().ShowPopUpMessageTitleText("Only the title");
  EXPECT_EQ(m.object(body + "HeaderHolder/TextHeader")->get<kd::Text>()->text, "Only the title");
  EXPECT_FALSE(m.object("Canvas/PopUps/PopUpMessage")->activeSelf());
  m.menu().ShowPopUpMessage("Saved", "Your picture is in the gallery");
  EXPECT_EQ(m.object(body + "HeaderHolder/TextHeader")->get<kd::Text>()->text, "Saved");
  EXPECT_EQ(m.object(body + "ContentHolder/TextBG/TextMessage")->get<kd::Text>()->text, "Your picture is in the gallery");
  EXPECT_TRUE(m.object("Canvas/PopUps/PopUpMessage")->activeSelf());
}

TEST(MessagePopup, AMissingPopupIsNamedAndNothingIsShown) {
  MenuWorld m;
  ASSERT_TRUE(m.open("MainScene", menu_test::menuScene({})));
  // The scene has no PopUpMessage. The call must name the path it looked for and leave popupOpened
  // false, or later popups would be refused because of one that never appeared.
  m.menu().ShowPopUpMessage("Title", "Text");
  EXPECT_TRUE(m.w.logged("no message popup \"Canvas/PopUps/PopUpMessage\""));
  EXPECT_FALSE(m.menu().popupOpened);
}

}  // namespace
