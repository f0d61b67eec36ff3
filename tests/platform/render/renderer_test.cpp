/*
 * Draws small JSON scenes through the engine and checks the resulting pixels, mostly by saving a
 * PNG and decoding it again. The fixture opens a 720 x 1280 headless frame, so one reference unit
 * of a root canvas is one pixel and the expected positions can be worked out by hand from the
 * rects. A test loads its scene into the shared test world, takes a shot, then compares sampled
 * points or counts differing pixels in a region. Tests that need another frame size, a window or a
 * missing font reopen the renderer first. Frame counters and the log cover what pixels can't show,
 * such as how often a frame is drawn or a message is written.
 */
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <fstream>

#include "platform/camera/camera.h"
#include "platform/animation/particle_system.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/png_codec.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

struct Rgba {
  int r, g, b, a;
};

// A screenshot read back; x to the right and y down from the top left, like the PNG.
struct Shot {
  PixelImage img;
  Rgba at(int x, int y) const {
    // Four bytes a pixel, rows packed without padding. There is no bounds check, so x and y must
    // lie inside the image. The widening to size_t comes before the multiplication, which keeps
    // the offset out of int arithmetic.
    const std::uint8_t* p = img.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Reference pixels of a 720 x 1280 frame, from the centre with y up (a root canvas's space).
  Rgba ref(float x, float y) const { return at(static_cast<int>(360 + x), static_cast<int>(640 - y)); }
  // Counts over a half-open box: x1 and y1 themselves are not visited, so (0, 0, 720, 1280) covers
  // a whole frame exactly.
  int countDifferent(int x0, int y0, int x1, int y1, Rgba from) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Rgba c = at(x, y);
        // The three colour differences are summed and alpha is ignored. Against black, (20, 20,
        // 20) sums to 60 and still counts as the same, while (21, 20, 20) counts as different.
        // Faint smoothing at edges therefore goes unnoticed.
        if (std::abs(c.r - from.r) + std::abs(c.g - from.g) + std::abs(c.b - from.b) > 60) ++n;
      }
    return n;
  }
};

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 4) {
  // The tolerance applies to each channel separately and is inclusive; alpha is not compared. It
  // absorbs rounding: half of 255 may come out as 127 or 128.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r << ","
                                       << want.g << "," << want.b << ")";
}

// Equals the clear colour that SetUp chooses. A test that sets another clear colour has to compare
// with that one instead.
constexpr Rgba kBackground{0, 0, 0, 255};

// Each test gets its own world and its own screenshot folder. The frame size set here is the one
// Shot::ref assumes, so a test that reopens at another width must sample with Shot::at.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shots_ = test::uniqueTempDir("kiddoc-shots");
    renderer().openHeadless(720, 1280);
    renderer().setClearColor({0, 0, 0, 1});
  }
  void TearDown() override { fs::remove_all(shots_); }
  Renderer& renderer() { return w.engine().service<Renderer>(); }
  Shot shoot(const std::string& name = "shot.png") {
    const fs::path file = shots_ / name;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failed save the test still goes on to read the file.
    EXPECT_TRUE(renderer().saveScreenshot(file));
    return {PngCodec::readFile(file)};
  }
  test::TestWorld w;
  fs::path shots_;
};

// The sample points follow from the rects. Red covers x -300..-100 and Blue x -150..50, so x =
// -120 lies in their overlap and x = 20 in Blue alone. The bar of 300 x 40 at (150, 0) covers x
// 130..170 and y -150..150 once turned. The half-filled image keeps x -100..0 of its -100..100.
// Hidden and Off come last and span the whole frame, so drawing either by mistake would cover the
// other samples too.
TEST_F(RendererTest, DrawsImagesWithAlphaRotationAndFill) {
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Red", "rect": {"anchoredPosition": [-200, 400], "size": [200, 200]},
       "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
      {"name": "Half", "rect": {"size": [720, 1280]}, "components": [{"type": "CanvasGroup", "alpha": 0.5}], "children": [
        {"name": "Blue", "rect": {"anchoredPosition": [-50, 400], "size": [200, 200]},
         "components": [{"type": "Image", "color": [0, 0, 1, 1]}]}]},
      {"name": "Turned", "rotation": 90, "rect": {"anchoredPosition": [150, 0], "size": [300, 40]},
       "components": [{"type": "Image", "color": [0, 1, 0, 1]}]},
      {"name": "HalfFull", "rect": {"anchoredPosition": [0, -400], "size": [200, 200]},
       "components": [{"type": "Image", "color": [1, 1, 0, 1], "imageType": 1, "fillMethod": 0, "fillAmount": 0.5}]},
      {"name": "Pie", "rect": {"anchoredPosition": [-250, -400], "size": [200, 200]},
       "components": [{"type": "Image", "color": [1, 1, 1, 1], "imageType": 1, "fillMethod": 2, "fillAmount": 0.25}]},
      {"name": "Hidden", "active": false, "rect": {"size": [720, 1280]}, "components": [{"type": "Image"}]},
      {"name": "Off", "rect": {"size": [720, 1280]}, "components": [{"type": "Image", "enabled": false}]}]})");
  const Shot s = shoot();
  // The size is fatal if wrong, since the samples below index the pixels on the assumption of a
  // 720 x 1280 frame.
  ASSERT_EQ(s.img.width, 720);
  ASSERT_EQ(s.img.height, 1280);
  struct Case {
    const char* what;
    float x, y;
    Rgba want;
  };
  const Case cases[] = {
      {"red alone", -250, 400, {255, 0, 0, 255}},
      {"blue at half alpha over red", -120, 400, {128, 0, 128, 255}},
      {"blue at half alpha over nothing", 20, 400, {0, 0, 128, 255}},
      {"turned bar: along its new length", 150, 120, {0, 255, 0, 255}},
      {"turned bar: where it lay before turning", 270, 0, kBackground},
      {"filled half: the left part", -60, -400, {255, 255, 0, 255}},
      {"filled half: the right part stays empty", 60, -400, kBackground},
      {"quarter pie from the bottom, clockwise: lower left", -300, -450, {255, 255, 255, 255}},
      {"quarter pie: lower right is empty", -200, -450, kBackground},
      {"quarter pie: upper left is empty", -300, -350, kBackground},
      {"nothing drawn for inactive objects and disabled images", 300, -600, kBackground},
  };
  // The case's text is printed on failure, and the loop goes on, so one run reports all the wrong
  // samples.
  for (const auto& c : cases) EXPECT_TRUE(near(s.ref(c.x, c.y), c.want)) << c.what;
}

// Later comes after Top in the hierarchy and covers x and y -150..150, so without the sorting
// order it would hide the green square of -50..50. The point (120, 0) is red because it lies
// outside the green, and (300, 500) is outside both and shows the clear colour, 0.5 * 255 rounded
// to 128.
TEST_F(RendererTest, HigherSortingOrderDrawsOverLaterSiblingsAndClearsToTheFrameColour) {
  renderer().setClearColor({0, 0, 0.5f, 1});
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Top", "rect": {"size": [100, 100]}, "components": [{"type": "Canvas", "overrideSorting": true, "sortingOrder": 5}],
       "children": [{"name": "Green", "rect": {"size": [100, 100]}, "components": [{"type": "Image", "color": [0, 1, 0, 1]}]}]},
      {"name": "Later", "rect": {"size": [300, 300]}, "components": [{"type": "Image", "color": [1, 0, 0, 1]}]}]})");
  const Shot s = shoot();
  EXPECT_TRUE(near(s.ref(0, 0), {0, 255, 0, 255})) << "the sorting layer wins over hierarchy order";
  EXPECT_TRUE(near(s.ref(120, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(near(s.ref(300, 500), {0, 0, 128, 255}));
}

// The clear colour is white so that black bars can't come from clearing, and the image is larger
// than the whole frame so that it would paint the bars if it were not clipped. At height 1280 the
// scale stays 1, which puts the frame at x 140..860.
TEST_F(RendererTest, LetterboxesTheReferenceFrameWithBlackBars) {
  renderer().setClearColor({1, 1, 1, 1});
  renderer().openHeadless(1000, 1280);  // wider than the portrait reference
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Everything", "rect": {"size": [4000, 4000]}, "components": [{"type": "Image", "color": [1, 0, 0, 1]}]}]})");
  const Shot s = shoot();
  ASSERT_EQ(s.img.width, 1000);
  // Opening a frame also passes its size on to the camera.
  EXPECT_EQ(w->service<Camera>().screenWidth(), 1000);
  EXPECT_TRUE(near(s.at(100, 640), {0, 0, 0, 255})) << "left bar";
  EXPECT_TRUE(near(s.at(900, 640), {0, 0, 0, 255})) << "right bar";
  EXPECT_TRUE(near(s.at(500, 640), {255, 0, 0, 255})) << "inside the frame";
  // Five pixels inside the left edge at 140, so a frame shifted by more than that is caught.
  EXPECT_TRUE(near(s.at(145, 10), {255, 0, 0, 255})) << "the frame starts at (1000 - 720) / 2";
}

TEST_F(RendererTest, SpritesStretchTintKeepAspectAndRasteriseSvg) {
  // A private asset root holds the sprites. It has to be set before the scene is drawn and is
  // reset only after the shot, when the checks need nothing but the pixels in memory.
  const fs::path assets = test::uniqueTempDir("kiddoc-sprites");
  fs::create_directories(assets / "sprites");
  PixelImage halves;  // left half white, right half black, 2:1
  halves.width = 8;
  halves.height = 4;
  // i runs row by row over 8 x 4 pixels, so i % 8 is the column: columns 0 to 3 are white, 4 to 7
  // black, and all are opaque.
  for (int i = 0; i < 32; ++i)
    for (std::uint8_t v : {i % 8 < 4 ? 255 : 0, i % 8 < 4 ? 255 : 0, i % 8 < 4 ? 255 : 0, 255}) halves.rgba.push_back(v);
  PngCodec::writeFile(halves, assets / "sprites" / "Halves.png");
  std::ofstream(assets / "sprites" / "Dot.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="5" fill="#00ff00"/></svg>)";
  AssetPaths::setRoot(assets);
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Stretched", "rect": {"anchoredPosition": [0, 400], "size": [400, 100]},
       "components": [{"type": "Image", "sprite": "Halves.png", "color": [1, 0, 0, 1]}]},
      {"name": "Fitted", "rect": {"anchoredPosition": [0, 0], "size": [400, 400]},
       "components": [{"type": "Image", "sprite": "Halves", "preserveAspect": true}]},
      {"name": "Dot", "rect": {"anchoredPosition": [0, -400], "size": [300, 300]},
       "components": [{"type": "Image", "sprite": "Dot"}]},
      {"name": "Missing", "rect": {"anchoredPosition": [250, -400], "size": [50, 50]},
       "components": [{"type": "Image", "sprite": "NoSuchSprite"}]}]})");
  // The scene names one sprite with its extension and the others without, so both forms of lookup
  // are drawn here.
  const Shot s = shoot("sprites.png");
  AssetPaths::setRoot({});
  fs::remove_all(assets);
  EXPECT_TRUE(near(s.ref(-150, 400), {255, 0, 0, 255})) << "white half tinted red";
  EXPECT_TRUE(near(s.ref(150, 400), {0, 0, 0, 255}));
  EXPECT_TRUE(near(s.ref(-150, 0), {255, 255, 255, 255})) << "2:1 fitted into a square: 400 x 200";
  // The fitted picture covers y -100..100 of a rect reaching to 200, so y = 150 is inside the rect
  // but outside the picture.
  EXPECT_TRUE(near(s.ref(-150, 150), kBackground)) << "above the fitted picture";
  EXPECT_TRUE(near(s.ref(0, -400), {0, 255, 0, 255})) << "SVG drawn at the size it is shown";
  // Inside the rect's corner but 198 units from its centre, where the circle's radius is 150.
  EXPECT_TRUE(near(s.ref(-140, -540), kBackground)) << "outside the circle";
  EXPECT_TRUE(near(s.ref(250, -400), {255, 255, 255, 255})) << "a missing sprite draws the plain colour";
  EXPECT_TRUE(w.logged("Sprite not found: NoSuchSprite"));
}

TEST_F(RendererTest, TextsDrawLatinAndChineseInTheirRects) {
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Latin", "rect": {"anchoredPosition": [0, 300], "size": [600, 120]},
       "components": [{"type": "Text", "text": "Hello <b>doctor</b>", "fontSize": 60}]},
      {"name": "Chinese", "rect": {"anchoredPosition": [0, -300], "size": [600, 120]},
       "components": [{"type": "Text", "text": "隐私政策", "fontSize": 60, "color": [1, 0, 0, 1]}]}]})");
  const Shot s = shoot();
  // Rects in PNG pixels: x 60..660, Latin y 280..400, Chinese y 880..1000.
  EXPECT_GT(s.countDifferent(60, 280, 660, 400, kBackground), 800);
  // The threshold asks for a good amount of ink rather than an exact shape, so the check does not
  // depend on one particular font.
  EXPECT_GT(s.countDifferent(60, 880, 660, 1000, kBackground), 800);
  EXPECT_EQ(s.countDifferent(0, 0, 720, 250, kBackground), 0) << "nothing outside the texts";
  EXPECT_EQ(s.countDifferent(0, 450, 720, 850, kBackground), 0);
  // Smoothed edges blend the red with the background, so the search looks for one pixel of nearly
  // full colour and stops at the first it finds.
  bool sawRed = false;
  for (int y = 880; y < 1000 && !sawRed; ++y)
    for (int x = 60; x < 660 && !sawRed; ++x) sawRed = near(s.at(x, y), {255, 0, 0, 255}, 10);
  EXPECT_TRUE(sawRed) << "the text's colour";
}

// Window shows x -100..100 and y 200..400 of a child that reaches far beyond it on all sides.
// Inner covers x 0..200 while its mask ends at 100, so x = 50 shows blue, x = 150 is clipped, and
// x = -50 would be green if the mask's own image were drawn.
TEST_F(RendererTest, MasksClipTheirChildrenAndMayHideTheirOwnGraphic) {
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Window", "rect": {"anchoredPosition": [0, 300], "size": [200, 200]}, "components": [{"type": "RectMask2D"}],
       "children": [{"name": "Big", "rect": {"size": [600, 600]}, "components": [{"type": "Image", "color": [1, 0, 0, 1]}]}]},
      {"name": "Hidden", "rect": {"anchoredPosition": [0, -300], "size": [200, 200]},
       "components": [{"type": "Image", "color": [0, 1, 0, 1]}, {"type": "Mask", "showMaskGraphic": false}],
       "children": [{"name": "Inner", "rect": {"anchoredPosition": [100, 0], "size": [200, 100]},
                     "components": [{"type": "Image", "color": [0, 0, 1, 1]}]}]}]})");
  const Shot s = shoot();
  EXPECT_TRUE(near(s.ref(50, 300), {255, 0, 0, 255}));
  EXPECT_TRUE(near(s.ref(150, 300), kBackground)) << "clipped by the mask";
  EXPECT_TRUE(near(s.ref(0, 380), {255, 0, 0, 255}));
  EXPECT_TRUE(near(s.ref(0, 420), kBackground));
  EXPECT_TRUE(near(s.ref(50, -300), {0, 0, 255, 255}));
  EXPECT_TRUE(near(s.ref(-50, -300), kBackground)) << "the mask's own graphic is not shown";
  EXPECT_TRUE(near(s.ref(150, -300), kBackground)) << "the child beyond the mask";
}

// The object stands at world (1, 2), which is reference (100, 200). A size of 1 gives a dot of
// radius 50, so the point 80 above its centre is background.
TEST_F(RendererTest, ParticlesDrawAtTheirWorldPositions) {
  GameObject* fx = w.load(R"({"name": "Sparkles", "position": [1, 2, 0], "components": [
      {"type": "ParticleSystem", "playOnAwake": false, "startSize": 1, "startSpeed": 0, "startLifetime": 10,
       "startColor": [1, 1, 0, 1]}]})");
  // One particle emitted by hand, with no speed and a long lifetime, stays at the object's
  // position until the shot.
  fx->get<ParticleSystem>()->emit(1);
  const Shot s = shoot();
  EXPECT_TRUE(near(s.ref(100, 200), {255, 255, 0, 255}, 12)) << "one world unit is 100 reference pixels";
  EXPECT_TRUE(near(s.ref(100, 280), kBackground)) << "a soft round dot one unit across";
  EXPECT_TRUE(near(s.ref(0, 0), kBackground));
}

TEST_F(RendererTest, WithoutFontsTextsAreSkippedAndSaidOnce) {
  const auto empty = test::uniqueTempDir("kiddoc-nofonts");
  ::setenv("KIDDOC_FONTS", empty.c_str(), 1);
  // The variable must be set before this call, because the renderer opened in SetUp may already
  // have found its fonts.
  renderer().openHeadless(720, 1280);  // a fresh text renderer looks for its fonts again
  renderer().setClearColor({0, 0, 0, 1});
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "rect": {"size": [600, 200]}, "components": [{"type": "Text", "text": "Hello", "fontSize": 80}]},
      {"name": "Box", "rect": {"anchoredPosition": [0, 400], "size": [100, 100]}, "components": [{"type": "Image"}]}]})");
  const Shot s = shoot("a.png");
  // The second shot meets the same missing font again; it is what gives the count of one below its
  // meaning.
  shoot("b.png");
  ::unsetenv("KIDDOC_FONTS");
  fs::remove_all(empty);
  // The label's rect in PNG pixels: centre (360, 640), size 600 x 200.
  EXPECT_EQ(s.countDifferent(60, 540, 660, 740, kBackground), 0);
  EXPECT_TRUE(near(s.ref(0, 400), {255, 255, 255, 255})) << "the rest still draws";
  size_t said = 0;
  // Starts at the world's log mark, so messages from earlier tests are not counted. An entry that
  // can't be read back is passed over.
  for (size_t i = w.logMark(); i < Log::size(); ++i) if (const LogEntry* e = Log::at(i)) said += e->text.find("Can't open the text font") != std::string::npos;
  EXPECT_EQ(said, 1u);
}

// The dummy video driver lets this run without a display. The last argument of setenv is 0, so a
// driver already chosen in the environment is kept.
TEST_F(RendererTest, AWindowDrawsItsFirstFrameAndSizesTheScreen) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_TRUE(renderer().openWindow(360, 640, "kiddoc test")) << SDL_GetError();
  EXPECT_TRUE(renderer().hasWindow());
  EXPECT_EQ(w->service<Camera>().screenWidth(), 360);
  EXPECT_EQ(w->service<Camera>().screenHeight(), 640);
  // 360 / 720 and 640 / 1280 are both 0.5, so this window has no bars.
  EXPECT_FLOAT_EQ(w->service<Camera>().scale(), 0.5f);
  const long before = renderer().framesDrawn();
  w.frames(3);
  EXPECT_EQ(renderer().framesDrawn(), before + 1) << "a still screen is drawn once (see redraw_test)";
  const Shot s = shoot();
  EXPECT_EQ(s.img.width, 360);
  renderer().close();
  EXPECT_FALSE(renderer().isOpen());
  // A frame of the engine must also run with the renderer closed.
  w.frame();
}

// Headless frames cost no drawing until someone wants a picture: three frames leave the counter at
// 0, and the one after the request draws once and writes the file.
TEST_F(RendererTest, HeadlessDrawsOnlyForScreenshotsAndRequestsWriteAtTheNextRenderStage) {
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Red", "rect": {"size": [100, 100]}, "components": [{"type": "Image", "color": [1, 0, 0, 1]}]}]})");
  w.frames(3);
  EXPECT_EQ(renderer().framesDrawn(), 0);
  // Neither folder exists yet, so writing the screenshot has to create them.
  const fs::path file = shots_ / "deep" / "folder" / "later.png";
  renderer().requestScreenshot(file);
  EXPECT_FALSE(fs::exists(file));
  w.frame();
  // Fatal, because the file is decoded just below.
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(renderer().framesDrawn(), 1);
  EXPECT_TRUE(near(Shot{PngCodec::readFile(file)}.ref(0, 0), {255, 0, 0, 255}));
  EXPECT_FALSE(renderer().screenshotPending());
}

TEST_F(RendererTest, AnEmptySceneIsAClearFrame) {
  renderer().setClearColor({0, 1, 0, 1});
  const Shot s = shoot();
  EXPECT_EQ(s.countDifferent(0, 0, 720, 1280, {0, 255, 0, 255}), 0);
}

// With the frame closed, the shot takes its size from the camera, here 360 x 640 rather than the
// 720 x 1280 of SetUp.
TEST_F(RendererTest, ScreenshotWithoutAFrameOpensOneAtTheScreenSize) {
  renderer().close();
  w->service<Camera>().setScreenSize(360, 640);
  const Shot s = shoot();
  EXPECT_EQ(s.img.width, 360);
  EXPECT_EQ(s.img.height, 640);
  // A regular file can't serve as a folder, so a path below it fails whatever the permissions of
  // the user running the test.
  std::ofstream(shots_ / "file") << "x";
  EXPECT_FALSE(renderer().saveScreenshot(shots_ / "file" / "inside-a-file.png")) << "an unwritable place is an error";
  EXPECT_TRUE(w.logged("Can't save screenshot"));
}

}  // namespace
}  // namespace kd
