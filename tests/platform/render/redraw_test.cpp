// A window frame is drawn and presented only when it would look different from the last one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/animation/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/runtime_sprites.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/window.h"
#include "support/test_world.h"

namespace kd {
namespace {

class RedrawTest : public ::testing::Test {
 protected:
  // Opens a window before loading the scene and runs two frames, so every test starts from a scene
  // that has been drawn and stands still. The final 0 in setenv keeps a video driver chosen from
  // outside. If the window can't be opened, the fatal check stops the test before its body runs.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_TRUE(renderer().openWindow(360, 640, "kiddoc test")) << SDL_GetError();
    w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "rect": {"size": [400, 400]}, "children": [
          {"name": "Red", "rect": {"size": [100, 100]}, "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
          {"name": "Label", "rect": {"size": [300, 60]}, "components": [{"type": "Text", "text": "Hello"}]}]}]})");
    w.frames(2);
  }
  Renderer& renderer() { return w->service<Renderer>(); }
  GameObject& object(const std::string& path) { return *w->find(path); }
  // Frames drawn while running `count` frames.
  long drawnOver(int count) {
    const long before = renderer().framesDrawn();
    w.frames(count);
    return renderer().framesDrawn() - before;
  }
  test::TestWorld w;
};

TEST_F(RedrawTest, AStillSceneIsDrawnOnceAndThenNotAgain) {
  // The setup ran two frames, and the second already had nothing new to draw.
  EXPECT_EQ(renderer().framesDrawn(), 1);
  EXPECT_EQ(drawnOver(30), 0);
}

TEST_F(RedrawTest, EachKindOfChangeDrawsOneFrame) {
  // The changes build on one another in one scene, so their order matters: each has to differ from
  // what the earlier ones left. The panel must be active again before the red square's own
  // deactivation can show, and the label is hidden only after both text cases.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a move", [&] { object("Canvas/Panel/Red").setLocalPosition({10, 0, 0}); }},
      {"a parent's move", [&] { object("Canvas/Panel").setLocalPosition({0, 25, 0}); }},
      {"a turn", [&] { object("Canvas/Panel/Red").setLocalRotation(30); }},
      {"a scale", [&] { object("Canvas/Panel").setLocalScale({2, 2, 1}); }},
      {"a rect's size", [&] { object("Canvas/Panel/Red").rect().sizeDelta = {50, 80}; }},
      {"a colour", [&] { object("Canvas/Panel/Red").get<Image>()->color = {0, 1, 0, 1}; }},
      {"an alpha", [&] { object("Canvas/Panel/Red").get<Image>()->color.a = 0.5f; }},
      {"a canvas group's alpha", [&] { object("Canvas/Panel").addComponent<CanvasGroup>()->alpha = 0.3f; }},
      {"a sprite", [&] { object("Canvas/Panel/Red").get<Image>()->sprite.name = "star.svg"; }},
      {"a fill", [&] {
         auto* image = object("Canvas/Panel/Red").get<Image>();
         image->imageType = ImageType::Filled;
         image->fillAmount = 0.4f;
       }},
      {"a text", [&] { object("Canvas/Panel/Label").get<Text>()->text = "Bye"; }},
      {"a text's size", [&] { object("Canvas/Panel/Label").get<Text>()->fontSize = 40; }},
      {"a new object", [&] { w.object("Blue", &object("Canvas"))->addComponent<Image>(); }},
      {"a runtime sprite's pixels", [&] {
         object("Canvas/Panel/Red").get<Image>()->sprite.name = "photo";
         auto pixels = std::make_shared<PixelImage>();
         // One opaque blue pixel, so the four bytes below are the whole picture.
         pixels->width = pixels->height = 1;
         pixels->rgba = {0, 0, 255, 255};
         w->service<RuntimeSprites>().put("photo", pixels);
       }},
      {"a disabled component", [&] { object("Canvas/Panel/Label").get<Text>()->setEnabled(false); }},
      {"a parent's deactivation", [&] { object("Canvas/Panel").setActive(false); }},
      {"a parent's activation", [&] { object("Canvas/Panel").setActive(true); }},
      {"deactivation", [&] { object("Canvas/Panel/Red").setActive(false); }},
      {"a redraw request", [&] { renderer().requestRedraw(); }},
      {"the window exposed", [&] {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_EXPOSED;
         // The event is pushed and pumped within the change itself, so the request to draw is in
         // place before the counted frame starts.
         SDL_PushEvent(&e);
         w->service<Window>().pumpEvents();
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    EXPECT_EQ(drawnOver(1), 1);
    EXPECT_EQ(drawnOver(3), 0) << "the changed scene stands still again";
  }
}

TEST_F(RedrawTest, LiveParticlesDrawEveryFrameAndOnceMoreWhenGone) {
  auto* particles = w.object("Sparks", &object("Canvas"))->addComponent<ParticleSystem>();
  w.frame();
  particles->emit(3);
  EXPECT_EQ(drawnOver(5), 5);
  particles->clear();
  // One more frame is needed to wipe the last particles off the window; the two after it draw
  // nothing.
  EXPECT_EQ(drawnOver(3), 1);
}

// The Red square (100 reference pixels, half that on this window) in window pixels from the top left.
SDL_Rect redOnScreen(float shiftX = 0) {
  // The square is 50 pixels wide and centred: (360 - 50) / 2 = 155 and (640 - 50) / 2 = 295. A
  // shift of 240 reference pixels moves it by 120, to x = 275.
  return {155 + static_cast<int>(shiftX / 2), 295, 50, 50};
}

bool covers(const std::vector<SDL_Rect>& rects, const SDL_Rect& what) {
  for (const SDL_Rect& r : rects) {
    SDL_Rect both{};
    // The whole area must lie within a single rect; one covered only by several rects together
    // counts as not covered.
    if (SDL_IntersectRect(&r, &what, &both) && both.w == what.w && both.h == what.h) return true;
  }
  return false;
}

long long areaOf(const std::vector<SDL_Rect>& rects) {
  long long area = 0;
  // Overlapping rects are counted twice, so the sum can only be too high and the upper limit stays
  // a strict one.
  for (const SDL_Rect& r : rects) area += static_cast<long long>(r.w) * r.h;
  return area;
}

TEST_F(RedrawTest, ChangesRepaintOnlyTheirPlace) {
  const long long screen = 360 * 640;
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<SDL_Rect> covered;  // must be repainted
    long long mostArea;             // at most this many pixels repainted
  };
  // The cases run in order on one scene: the third expects the square where the second moved it. A
  // limit of 60 * 60 leaves about 5 pixels on each side of the 50 x 50 square for rounding and
  // soft edges.
  const Case cases[] = {
      {"a colour: its own rect", [&] { object("Canvas/Panel/Red").get<Image>()->color = {0, 1, 0, 1}; }, {redOnScreen()}, 60 * 60},
      {"a move: where it was and where it is", [&] { object("Canvas/Panel/Red").setLocalPosition({240, 0, 0}); },
       {redOnScreen(), redOnScreen(240)}, 2 * 60 * 60},
      {"going away: where it was", [&] { object("Canvas/Panel/Red").setActive(false); }, {redOnScreen(240)}, 60 * 60},
      {"the clear colour: all", [&] { renderer().setClearColor({0.5f, 0.5f, 0.5f, 1}); }, {SDL_Rect{0, 0, 360, 640}}, screen},
      {"a picture over the whole screen: all", [&] {
         GameObject* cover = w.object("Cover", &object("Canvas"));
         // Twice the window in each direction, since a reference pixel is half a window pixel
         // here: it covers exactly 360 x 640.
         cover->rect().sizeDelta = {720, 1280};
         cover->addComponent<Image>()->color = {0, 0, 1, 0.5f};
       }, {SDL_Rect{0, 0, 360, 640}}, screen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    ASSERT_EQ(drawnOver(1), 1);
    const std::vector<SDL_Rect>& rects = renderer().repainted();
    for (const SDL_Rect& r : c.covered) EXPECT_TRUE(covers(rects, r)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_LE(areaOf(rects), c.mostArea);
  }
}

// The first pixel where two frames differ, as "x,y"; empty when they are equal.
std::string firstDifference(const PixelImage& a, const PixelImage& b) {
  // Empty frames count as a difference too, or two failed reads would pass as equal.
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return "the sizes differ";
  for (size_t i = 0; i < a.rgba.size(); ++i)
    if (a.rgba[i] != b.rgba[i]) {
      // There are four bytes to a pixel. In a frame 360 wide, byte 1443 belongs to pixel 360,
      // reported as "0,1".
      const size_t pixel = i / 4;
      return std::to_string(pixel % static_cast<size_t>(a.width)) + "," + std::to_string(pixel / static_cast<size_t>(a.width));
    }
  return "";
}

TEST_F(RedrawTest, APartialRepaintLooksLikeAFullPaint) {
  // Overlapping pictures, scaled and turned, a mask, a text and particles: each change repaints
  // in part, over and under its neighbours.
  w.load(R"({"name": "More", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
      {"name": "Star", "rect": {"size": [260, 180]}, "position": [40, -30, 0], "components": [{"type": "Image", "sprite": "star.svg"}]},
      {"name": "Window", "rect": {"size": [300, 200]}, "position": [0, 300, 0], "components": [{"type": "Mask"}, {"type": "Image"}],
       "children": [{"name": "Inside", "rect": {"size": [200, 200]}, "position": [120, 0, 0],
                     "components": [{"type": "Image", "sprite": "star.svg", "color": [1, 0.5, 0.5, 0.8]}]}]},
      {"name": "Note", "rect": {"size": [400, 80]}, "position": [0, -350, 0], "components": [{"type": "Text", "text": "Hello there"}]}]})");
  auto* sparks = w.object("Sparks", &object("More"))->addComponent<ParticleSystem>();
  w.frames(2);
  // Changes pile up on one scene, so an error left on the window by one partial repaint can still
  // show in a later comparison. The empty change lets the particles just emitted move on by
  // themselves for a frame.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a move under a picture", [&] { object("Canvas/Panel/Red").setLocalPosition({30, -20, 0}); }},
      {"a scale", [&] { object("More/Star").setLocalScale({1.13f, 1.13f, 1}); }},
      {"a turn", [&] { object("More/Star").setLocalRotation(17); }},
      {"a fade", [&] { object("More/Star").get<Image>()->color.a = 0.4f; }},
      {"a move inside a mask", [&] { object("More/Window/Inside").setLocalPosition({40, 60, 0}); }},
      {"the mask's move", [&] { object("More/Window").setLocalPosition({-90, 280, 0}); }},
      {"a text", [&] { object("More/Note").get<Text>()->text = "Bye"; }},
      {"a move to the other side", [&] { object("Canvas/Panel/Red").setLocalPosition({-200, 400, 0}); }},
      {"particles", [&] { sparks->emit(5); }},
      {"particles moving", [] {}},
      {"particles gone", [&] { sparks->clear(); }},
      {"an element gone", [&] { object("More/Star").setActive(false); }},
      {"an element back", [&] { object("More/Star").setActive(true); }},
      {"a new element", [&] {
         GameObject* dot = w.object("Dot", &object("Canvas/Panel"));
         // Odd sizes and a fractional position put the edges between window pixels (37 becomes
         // 18.5), where a repaint rect rounded too tightly would leave a seam.
         dot->rect().sizeDelta = {37, 23};
         dot->setLocalPosition({-61.5f, 13.25f, 0});
         dot->addComponent<Image>()->color = {0.2f, 0.9f, 0.3f, 0.7f};
       }},
  };
  int partly = 0;
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    w.frame();
    if (renderer().repaintedShare() < 1) ++partly;
    // The window's content is read before captureFrame paints the whole scene, so the full paint
    // can't hide a fault in the partial one.
    const PixelImage shown = renderer().readFrame();
    const PixelImage full = renderer().captureFrame();
    EXPECT_EQ(firstDifference(shown, full), "");
  }
  // Without this the comparison would prove nothing if every change led to a full repaint. Ten of
  // the fourteen must be partial.
  EXPECT_GE(partly, 10) << "most changes repaint in part";
}

TEST_F(RedrawTest, ScreenshotsStillDrawAStillFrame) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() / ("kiddoc-redraw-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(renderer().saveScreenshot(file));
  // The setup drew the first frame; the screenshot adds a second although nothing has changed.
  EXPECT_EQ(renderer().framesDrawn(), 2);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace kd
