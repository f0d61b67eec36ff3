// The menu manager's scene changes: the curtain on arrival and on leaving, a failed load, the
// exits by build position, the back key and the main menu's rating check at start.
#include <gtest/gtest.h>

#include "game/menus/rate.h"
#include "menu_scenes.h"
#include "platform/input/input.h"
#include "platform/storage/settings_store.h"

namespace {

using menu_test::Json;
using menu_test::MenuWorld;

const Json kOtherScene = Json::parse(R"({"objects": [{"name": "Elsewhere"}]})");

struct SceneFlowTest : ::testing::Test {
  void SetUp() override {
    // Scene changes load by name, so each target needs a file before a test can leave for it.
    for (const char* name : {"Level", "CharacterSelect", "MainScene"}) m.assets.write(name, menu_test::menuScene({}));
  }
  std::string scene() { return m.w->scenes().activeSceneName(); }
  void back() {
    m.w->service<kd::Input>().feedBackKey();
    m.w.frame();
    m.w.frame();  // a requested scene change has happened by now
  }
  MenuWorld m;
};

TEST_F(SceneFlowTest, TheCurtainOpensOnArrivalWhenTheLeavingSceneClosedIt) {
  GlobalVariables::playLoadingDepart = true;
  ASSERT_TRUE(m.open("CharacterSelect", menu_test::menuScene({})));
  EXPECT_EQ(m.curtainState(), "LoadingDeparting");
  EXPECT_TRUE(m.curtainBlocks());
  // The checks at 0.9 s and 1.05 s enclose the moment the curtain lets touches through.
  m.w.seconds(0.9);
  EXPECT_TRUE(m.curtainBlocks());
  m.w.seconds(0.15);
  EXPECT_FALSE(m.curtainBlocks()) << "touches reach the scene 1 s after arrival";
}

// Fault: the arriving scene was drawn bare (its tool tray and all) for one frame before the
// curtain came down over it.
TEST_F(SceneFlowTest, AnArrivingSceneIsBehindTheCurtainFromItsFirstPicture) {
  Json scene = menu_test::menuScene({});
  // The curtain's holder is looked up by name, so the order of the canvas's children doesn't
  // matter here.
  for (auto& child : scene["objects"][0]["children"])
    if (child["name"] == "LoadingHolder") child["children"][0]["rect"]["anchoredPosition"] = {0, 1400};  // parked above
  for (bool arriving : {true, false}) {
    SCOPED_TRACE(arriving ? "arriving behind the curtain" : "opened directly");
    GlobalVariables::playLoadingDepart = arriving;
    m.assets.write("CharacterSelect", scene);
    // loadNow is used without a frame after it, because the curtain has to be in place through
    // loading alone. With the flag set it is moved from 1400 down to 0, otherwise it stays parked.
    ASSERT_TRUE(m.w->scenes().loadNow("CharacterSelect"));
    // Nothing has run yet: the picture drawn now must not be the bare scene.
    const kd::Vec2 at = m.w->find("Canvas/LoadingHolder/Curtain")->anchoredPosition();
    EXPECT_FLOAT_EQ(at.y, arriving ? 0.0f : 1400.0f);
    m.w.frame();
    EXPECT_FLOAT_EQ(m.w->find("Canvas/LoadingHolder/Curtain")->anchoredPosition().y, arriving ? 0.0f : 1400.0f);
  }
  GlobalVariables::playLoadingDepart = false;
}

TEST_F(SceneFlowTest, WhileAnUnlockIsShownTheCurtainKeepsBlocking) {
  GlobalVariables::playLoadingDepart = true;
  GlobalVariables::playCharacterUnlockAnimation = true;
  ASSERT_TRUE(m.open("CharacterSelect", menu_test::menuScene({})));
  // This is half a second past the point where a plain arrival would have let touches through.
  m.w.seconds(1.5);
  EXPECT_TRUE(m.curtainBlocks()) << "the patient selection releases it after the unlock show";
}

TEST_F(SceneFlowTest, WithoutTheFlagTheCurtainStaysOpen) {
  // The flag is not set here, so the test relies on it being false in a new world.
  ASSERT_TRUE(m.open("MainScene", menu_test::menuScene({})));
  EXPECT_EQ(m.curtainState(), "LoadingIdle");
  EXPECT_FALSE(m.curtainBlocks());
}

// Leaving blocks touches at once but keeps the old scene running under the closing curtain. The
// checks at 1.95 s and 2.05 s enclose the load.
TEST_F(SceneFlowTest, LeavingClosesTheCurtainAndLoadsTwoSecondsLater) {
  ASSERT_TRUE(m.open("CharacterSelect", menu_test::menuScene({})));
  m.menu().LoadSceneWithLoading("Level");
  EXPECT_EQ(m.curtainState(), "LoadingArriving");
  EXPECT_TRUE(m.curtainBlocks());
  m.w.seconds(1.95);
  EXPECT_EQ(scene(), "CharacterSelect");
  m.w.seconds(0.1);
  EXPECT_EQ(scene(), "Level");
}

TEST_F(SceneFlowTest, WithoutACurtainTheSceneStays) {
  // The last argument leaves the curtain out of the scene. The wait of 2.5 s is longer than the 2
  // s a load behind the curtain takes, so a late change would be noticed.
  ASSERT_TRUE(m.open("CharacterSelect", menu_test::menuScene({}, Json::object(), false)));
  m.menu().LoadSceneWithLoading("Level");
  m.w.seconds(2.5);
  EXPECT_EQ(scene(), "CharacterSelect");
}

// A load that fails after the curtain closed opens it again, so the player is not shut out.
TEST_F(SceneFlowTest, AFailedLoadOpensTheCurtainAgain) {
  ASSERT_TRUE(m.open("CharacterSelect", menu_test::menuScene({})));
  // SetUp writes no scene of this name, so the load fails when the 2 s are over.
  m.menu().LoadSceneWithLoading("Nowhere");
  m.w.seconds(2.1);
  EXPECT_TRUE(m.w.logged("Can't load scene: "));
  EXPECT_EQ(scene(), "CharacterSelect");
  EXPECT_EQ(m.curtainState(), "LoadingDeparting");
  // Touches are free within 0.1 s of the failure, while the curtain is still in its opening state.
  // On a normal arrival they wait a full second.
  EXPECT_FALSE(m.curtainBlocks());
}

TEST_F(SceneFlowTest, AFailedPlayButtonLoadLetsTouchesThroughAgain) {
  // SetUp wrote this scene, and without removing it the play button would succeed.
  std::filesystem::remove(kd::AssetPaths::resolve("scenes/CharacterSelect.json"));
  ASSERT_TRUE(m.open("MainScene", menu_test::menuScene({})));
  m.menu().PlayButtonPressed();
  // The button blocks touches before the load is tried, so the failure has to undo that or the
  // main menu would stay dead to the finger.
  EXPECT_TRUE(m.curtainBlocks());
  m.w.frames(2);
  EXPECT_TRUE(m.w.logged("Can't load scene: "));
  EXPECT_EQ(scene(), "MainScene");
  EXPECT_FALSE(m.curtainBlocks());
}

TEST_F(SceneFlowTest, AnEmptySceneNameIsRefused) {
  ASSERT_TRUE(m.open("MainScene", menu_test::menuScene({})));
  m.menu().LoadScene("");
  m.menu().LoadSceneAsync("");
  // The asynchronous request gets three frames in which a wrongly accepted load would show as a
  // scene change.
  m.w.frames(3);
  EXPECT_TRUE(m.w.logged("Can't load scene: Level name to set"));
  EXPECT_EQ(scene(), "MainScene");
}

// Home goes one scene back and stops at the first: Level leads to CharacterSelect, that to
// MainScene, and MainScene to itself. In the last case the curtain stays idle, though the flag for
// the next arrival is still set.
TEST_F(SceneFlowTest, HomeLeadsBackByBuildPosition) {
  const struct {
    const char* from;
    const char* to;
  } cases[] = {{"Level", "CharacterSelect"}, {"CharacterSelect", "MainScene"}, {"MainScene", "MainScene"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // Clearing the flag lets each scene open with an idle curtain, and proves that the later true
    // value comes from the button.
    GlobalVariables::playLoadingDepart = false;
    ASSERT_TRUE(m.open(c.from, menu_test::menuScene({})));
    m.menu().HomeButtonPressed();
    EXPECT_TRUE(GlobalVariables::playLoadingDepart);
    // Wrapping one side in std::string compares the text; two plain character pointers would
    // compare addresses.
    EXPECT_EQ(m.curtainState(), std::string(c.to) == c.from ? "LoadingIdle" : "LoadingArriving");
    m.w.seconds(2.1);
    EXPECT_EQ(scene(), c.to);
  }
}

TEST_F(SceneFlowTest, TheNextPatientExitUnlocksTheFollowingPatient) {
  ASSERT_TRUE(m.open("Level", menu_test::menuScene({})));
  // Only the entry after the selected one changes: with index 0 selected, entry 1 turns from nein
  // to sugi. The whole list is stored as one comma-separated string, and the last unlocked index
  // moves from 0 to 1.
  GlobalVariables::characterLocks = {"ja", "nein", "nein", "nein", "nein"};
  GlobalVariables::lastUnlockedCharacterIndex = 0;
  GlobalVariables::selectedCharacterIndex = 0;
  m.menu().NextPatientPressed();
  EXPECT_EQ(m.w->settings().getString("Karakteri"), "ja,sugi,nein,nein,nein");
  EXPECT_EQ(GlobalVariables::lastUnlockedCharacterIndex, 1);
  EXPECT_TRUE(GlobalVariables::playCharacterUnlockAnimation);
  EXPECT_TRUE(GlobalVariables::playLoadingDepart);
  m.w.seconds(2.1);
  EXPECT_EQ(scene(), "CharacterSelect");
}

TEST_F(SceneFlowTest, PlayOpensThePatientSelectionAtOnceWithoutTheCurtainOnArrival) {
  GlobalVariables::playLoadingDepart = true;
  ASSERT_TRUE(m.open("MainScene", menu_test::menuScene({})));
  // The arrival curtain needs 1 s to let touches through, so the later check for a free screen
  // speaks only of the play button.
  m.w.seconds(1.1);
  m.menu().PlayButtonPressed();
  EXPECT_FALSE(GlobalVariables::playLoadingDepart);
  // One frame is enough because this way out skips the 2 s wait behind the curtain. The cleared
  // flag makes the next scene open without one too.
  m.w.frame();
  EXPECT_EQ(scene(), "CharacterSelect");
  EXPECT_FALSE(m.curtainBlocks());
}

// The key acts in the patient selection only and is ignored in the main menu and in a level. The
// change is done within the two frames of back(), so it doesn't wait for a closing curtain.
TEST_F(SceneFlowTest, TheBackKeyLeavesOnlyThePatientSelection) {
  const struct {
    const char* scene;
    const char* after;
  } cases[] = {{"CharacterSelect", "MainScene"}, {"MainScene", "MainScene"}, {"Level", "Level"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    GlobalVariables::playLoadingDepart = true;
    ASSERT_TRUE(m.open(c.scene, menu_test::menuScene({})));
    m.w.seconds(1.1);  // the arrival curtain has opened
    back();
    EXPECT_EQ(scene(), c.after);
    if (std::string(c.scene) == "CharacterSelect") {
      EXPECT_FALSE(GlobalVariables::playLoadingDepart) << "the main menu opens without the curtain";
    }
  }
}

// Info closes when it has been open for 1.3 s but ignores the key after 0.5 s, while it is still
// opening. The other popups stay even when fully open: three are known without any setting in the
// scene, the potion and stitching panels are named in the manager's settings.
TEST_F(SceneFlowTest, TheBackKeyClosesAFullyOpenPopupButNotAnItemChoiceOrAMiniGame) {
  const struct {
    const char* popup;
    double openFor;
    bool closes;
  } cases[] = {{"Info", 1.3, true}, {"Info", 0.5, false}, {"PlastersPopup", 1.3, false}, {"HammerPopup", 1.3, false},
               {"ThermometersPopup", 1.3, false}, {"PotionPanel", 1.3, false}, {"StitchingPanel", 1.3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.popup) + " open for " + std::to_string(c.openFor) + " s");
    ASSERT_TRUE(m.open("CharacterSelect",
                       menu_test::menuScene({"Info", "PlastersPopup", "HammerPopup", "ThermometersPopup", "PotionPanel", "StitchingPanel"},
                                            {{"magicPotionPanel", "Canvas/PopUps/PotionPanel"}, {"miniGamePanels", {"Canvas/PopUps/StitchingPanel"}}})));
    kd::GameObject* popup = m.object(std::string("Canvas/PopUps/") + c.popup);
    ASSERT_TRUE(m.menu().ShowPopUpMenu(popup));
    m.w.seconds(c.openFor);
    back();
    EXPECT_EQ(scene(), "CharacterSelect") << "a shown popup keeps the back key in the scene";
    // A closing popup switches its object off only after its closing animation, so activeSelf is
    // read after another 1.3 s.
    m.w.seconds(1.3);
    EXPECT_EQ(popup->activeSelf(), !c.closes);
  }
}

TEST_F(SceneFlowTest, TheBackKeyWaitsWhileTheCurtainBlocks) {
  GlobalVariables::playLoadingDepart = true;
  ASSERT_TRUE(m.open("CharacterSelect", menu_test::menuScene({})));
  // No time passes between opening the scene and the key, so the arrival curtain is still
  // blocking.
  back();
  EXPECT_EQ(scene(), "CharacterSelect");
}

// The rating check of the main menu at start. 2026-01-05 is a Monday, 2026-01-04 a Sunday.
TEST(RatingCheck, ThePromptOpensAfterTheFifthStartOnAWeekdayUntilRated) {
  // The prompt needs a stored count above 5, a weekday and no earlier rating. A count of 5 does
  // nothing, while 6 opens it and goes back to 0. On a Sunday the 6 is kept for a later start, and
  // a rated game keeps its 9. A stored rating of 0 counts like a missing one.
  const struct {
    const char* now;
    int alreadyRated;  // -1: no key
    int count;         // -1: no key
    bool prompt;
    int countAfter;
  } cases[] = {
      {"2026-01-05T10:00", -1, 1, false, 1}, {"2026-01-05T10:00", -1, 5, false, 5}, {"2026-01-05T10:00", -1, 6, true, 0},
      {"2026-01-05T10:00", 0, 7, true, 0},   {"2026-01-04T10:00", -1, 6, false, 6}, {"2026-01-05T10:00", 1, 9, false, 9},
      {"2026-01-05T10:00", -1, -1, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.now) + " rated " + std::to_string(c.alreadyRated) + " count " + std::to_string(c.count));
    kd::test::TestWorld::Options options;
    options.now = c.now;
    MenuWorld m(options);
    // The key is left out rather than written as -1, because a first start has no such key at all.
    if (c.alreadyRated >= 0) m.w->settings().setInt("alreadyRated", c.alreadyRated);
    if (c.count >= 0) m.w->settings().setInt("appStartedNumber", c.count);
    ASSERT_TRUE(m.open("MainScene", menu_test::menuScene({"PopUpRate", "PopUpInterstitial"})));
    kd::GameObject* rate = m.object("Canvas/PopUps/PopUpRate");
    EXPECT_EQ(rate->activeSelf(), c.prompt);
    if (c.countAfter >= 0) {
      EXPECT_EQ(m.w->settings().getInt("appStartedNumber"), c.countAfter);
    } else {
      // The check must not create the counter when there is none.
      EXPECT_FALSE(m.w->settings().hasKey("appStartedNumber"));
    }
    EXPECT_EQ(m.menu().ratePopUp.get(), rate);
    EXPECT_EQ(m.menu().crossPromotionInterstitial.get(), m.object("Canvas/PopUps/PopUpInterstitial"));
    EXPECT_FALSE(m.menu().popupOpened) << "the prompt does not count as an open popup";
    // The class keeps its own copy of the count, which has to be reset together with the stored
    // one.
    if (c.prompt) {
      EXPECT_EQ(Rate::appStartedNumber, 0);
    }
  }
}

TEST(RatingCheck, OnlyTheMainMenuChecks) {
  MenuWorld m;
  // A count of 8 on the test world's default Monday would open the prompt in the main menu, so the
  // scene alone makes the difference here.
  m.w->settings().setInt("appStartedNumber", 8);
  ASSERT_TRUE(m.open("CharacterSelect", menu_test::menuScene({"PopUpRate"})));
  EXPECT_FALSE(m.object("Canvas/PopUps/PopUpRate")->activeSelf());
  EXPECT_EQ(m.w->settings().getInt("appStartedNumber"), 8);
  EXPECT_FALSE(m.menu().ratePopUp);
}

}  // namespace
