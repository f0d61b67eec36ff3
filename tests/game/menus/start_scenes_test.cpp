// The first scene's resolution choice, the splash's start count and the small companions.
#include <gtest/gtest.h>

#include <climits>

#include "game/menus/intro_loading.h"
#include "game/menus/splash_scene.h"
#include "menu_scenes.h"
#include "platform/camera/camera.h"
#include "platform/storage/settings_store.h"

namespace {

using menu_test::Json;
using menu_test::MenuWorld;

// A requested size is always 1280 high, and its width depends on the shape of the screen. 1080 x
// 1920 becomes 720 x 1280 and 1080 x 1440 becomes 960 x 1280. 1200 x 1800 gets 800, not the exact
// 853, so the width is not a plain scaling. The rows with 0 expect no request.
TEST(IntroLoading, TheResolutionSuitsTheScreenAndTheSplashFollows) {
  const struct {
    int width, height;
    int resolutionWidth;  // 0: unchanged
  } cases[] = {{1080, 1920, 720}, {900, 1600, 0}, {1200, 1800, 800}, {1080, 1440, 960}, {1000, 1300, 0}, {720, 1280, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    MenuWorld m;
    m.assets.write("Splash", Json::parse(R"({"objects": [{"name": "Logo"}]})"));
    auto& camera = m.w->service<kd::Camera>();
    // The screen size has to be set before the scene opens, because the component makes its choice
    // as it starts.
    camera.setScreenSize(c.width, c.height);
    ASSERT_TRUE(m.open("Start", Json::parse(R"({"objects": [{"name": "Intro", "components": [{"type": "IntroLoading"}]}]})")));
    m.w.frame();
    EXPECT_EQ(camera.requestedWidth(), c.resolutionWidth);
    if (c.resolutionWidth) {
      EXPECT_EQ(camera.requestedHeight(), 1280);
      EXPECT_TRUE(camera.requestedFullScreen());
    }
    EXPECT_EQ(m.w->scenes().activeSceneName(), "Splash");
  }
}

TEST(SplashScene, EachStartIsCountedAndTheMainMenuFollowsAfterAboutASecond) {
  MenuWorld m;
  m.assets.write("MainScene", Json::parse(R"({"objects": [{"name": "Menu"}]})"));
  const Json splash = Json::parse(R"({"objects": [{"name": "Splash", "components": [{"type": "SplashScene"}]},
      {"name": "ProgressBar", "components": [{"type": "Image"}]}]})");
  // All three starts share one world, so the count has to come back from the settings each time
  // the splash opens.
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ASSERT_TRUE(m.open("Splash", splash));
    auto* s = m.w->find("Splash")->get<SplashScene>();
    EXPECT_EQ(s->appStartedNumber, start);
    EXPECT_EQ(m.w->settings().getInt("appStartedNumber"), start);
    // The scene data gives the component no reference to the bar, so it has to find it by itself.
    EXPECT_EQ(s->progressBar.get(), m.w->find("ProgressBar")->get<kd::Image>());
    m.w.seconds(0.9);
    EXPECT_EQ(m.w->scenes().activeSceneName(), "Splash");
    // The scene change falls between 0.9 s and 1.2 s after opening.
    m.w.seconds(0.3);
    EXPECT_EQ(m.w->scenes().activeSceneName(), "MainScene");
  }
}

// A stored count at the top of the integers stays there instead of wrapping round.
TEST(SplashScene, TheStartCountStopsAtTheLargestInteger) {
  const struct {
    int stored;
    // One below the limit still counts up, the limit itself stays, and a negative count goes up by
    // one like any other, from -5 to -4. Adding one to INT_MAX would be undefined behaviour.
    int counted;
  } cases[] = {{INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}, {-5, -4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    MenuWorld m;
    m.assets.write("MainScene", Json::parse(R"({"objects": [{"name": "Menu"}]})"));
    // The count is stored before the scene opens, since the splash adds to it on starting.
    m.w->settings().setInt("appStartedNumber", c.stored);
    ASSERT_TRUE(m.open("Splash", Json::parse(R"({"objects": [{"name": "Splash", "components": [{"type": "SplashScene"}]}]})")));
    EXPECT_EQ(m.w->find("Splash")->get<SplashScene>()->appStartedNumber, c.counted);
    EXPECT_EQ(m.w->settings().getInt("appStartedNumber"), c.counted);
  }
}

TEST(Companions, EventsRemoveObjectsAndPanelsFollowTheirObject) {
  MenuWorld m;
  kd::GameObject* root = m.w.load(R"({"name": "Root", "children": [
      {"name": "Holder", "children": [{"name": "Events", "components": [{"type": "SceneObjectEvents"}]}]},
      {"name": "Self", "components": [{"type": "SceneObjectEvents"}]},
      {"name": "Panel", "active": false},
      {"name": "Next", "active": false, "components": [{"type": "ShowNextPanel", "panel": "Root/Panel"}]},
      {"name": "Over", "active": false, "components": [{"type": "GameOver"}]}]})");
  // The event removes the parent of the object that receives it, so Holder goes and takes Events
  // with it.
  EXPECT_EQ(kd::AnimationEvents::dispatch(*root->find("Holder/Events"), "DestroyParentSceneObject"), 1);
  EXPECT_EQ(kd::AnimationEvents::dispatch(*root->find("Self"), "DestroySceneObject"), 1);
  // Self was told to destroy itself one line earlier and still answers, because removal waits for
  // the next frame. The lookups that expect nothing therefore come after that frame.
  EXPECT_EQ(kd::AnimationEvents::dispatch(*root->find("Self"), "PlayLoadingSwooshSound"), 1);
  m.w.frame();
  EXPECT_EQ(root->find("Holder"), nullptr);
  EXPECT_EQ(root->find("Self"), nullptr);

  // The panel copies its companion in both directions: it appears when Next is switched on and
  // goes when Next is switched off.
  root->find("Next")->setActive(true);
  EXPECT_TRUE(root->find("Panel")->activeSelf());
  root->find("Next")->setActive(false);
  EXPECT_FALSE(root->find("Panel")->activeSelf());

  root->find("Over")->setActive(true);
  EXPECT_TRUE(m.w.logged("游戏结束"));
}

TEST(NotificationsManager, TheFirstStartTimeIsWrittenOnce) {
  MenuWorld m;
  m.w.load(R"({"name": "Notifications", "components": [{"type": "NotificationsManager"}]})");
  EXPECT_EQ(m.w->settings().getString("LastTime"), "2026-01-05T10:00:00");
  // The marker replaces the real time so that a second write would show even if the clock had not
  // moved.
  m.w->settings().setString("LastTime", "earlier");
  m.w.load(R"({"name": "Again", "components": [{"type": "NotificationsManager"}]})");
  EXPECT_EQ(m.w->settings().getString("LastTime"), "earlier");
}

}  // namespace
