// Each picture file is decoded once, however it is asked for.
#include "platform/render/texture_cache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/render/runtime_sprites.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/png_codec.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// Sets up an asset root with one opaque PNG of 4 x 2 and one SVG circle, plus an SDL renderer for
// the textures. Each test makes its TextureCache as a local, so it is gone before TearDown
// destroys the renderer it was given.
class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::uniqueTempDir("kiddoc-textures");
    fs::create_directories(root_ / "sprites");
    PixelImage red;
    red.width = 4;
    red.height = 2;
    for (int i = 0; i < 8; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    PngCodec::writeFile(red, root_ / "sprites" / "Red.png");
    std::ofstream(root_ / "sprites" / "Dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="5" fill="#00ff00"/></svg>)";
    AssetPaths::setRoot(root_);
    // A software renderer drawing into a surface needs no window. The surface must outlive the
    // renderer, hence the order in TearDown.
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(frame_);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(frame_);
    AssetPaths::setRoot({});
    fs::remove_all(root_);
  }
  fs::path root_;
  SDL_Surface* frame_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  test::TestWorld w;
};

// The size passed along is the size the picture is drawn at. The decode counter shows the work
// done, and equal pointers show that one texture is shared: Red stays at one decode for four
// requests, and Dot brings the total to two.
TEST_F(TextureCacheTest, AFileIsDecodedOnceUnderEveryNameAndSize) {
  TextureCache cache(renderer_, w.engine());
  const Texture* byName = cache.sprite("Red", {4, 2});
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->width, 4);
  EXPECT_TRUE(byName->opaque);
  EXPECT_EQ(cache.sprite("Red.png", {40, 20}), byName) << "with its extension, drawn larger";
  EXPECT_EQ(cache.textureFile("Red", {4, 2}), byName) << "a raw image's texture of the same file";
  EXPECT_EQ(cache.sprite("Red", {2, 1}), byName);
  EXPECT_EQ(cache.decodes(), 1);
  const Texture* dot = cache.sprite("Dot", {10, 10});
  ASSERT_TRUE(dot);
  // The circle leaves the corners of its square transparent.
  EXPECT_FALSE(dot->opaque);
  // Drawn smaller than it was rasterised, the existing texture is good enough.
  EXPECT_EQ(cache.sprite("Dot.svg", {5, 5}), dot);
  EXPECT_EQ(cache.decodes(), 2);
  EXPECT_FALSE(cache.sprite("Absent", {4, 4}));
  EXPECT_FALSE(cache.sprite("Absent", {4, 4}));
  EXPECT_EQ(cache.decodes(), 2) << "a missing name is looked up once and decodes nothing";
}

// Both pictures are SVGs asked for again at a larger size. The flat one keeps its texture even at
// 720 x 1280, while the circle, first made for 10 x 10, gets a new one at least 40 wide. The old
// pointer is not used after that second request.
TEST_F(TextureCacheTest, OnlyAPictureWithDetailIsRasterisedAgainWhenDrawnLarger) {
  std::ofstream(root_ / "sprites" / "Plain.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#ffffff"/></svg>)";
  TextureCache cache(renderer_, w.engine());
  const Texture* plain = cache.sprite("Plain", {16, 16});
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->uniform);
  EXPECT_EQ(cache.sprite("Plain", {720, 1280}), plain) << "a flat colour stretched looks the same";
  const Texture* dot = cache.sprite("Dot", {10, 10});
  ASSERT_TRUE(dot);
  EXPECT_FALSE(dot->uniform);
  const Texture* bigDot = cache.sprite("Dot", {40, 40});
  ASSERT_TRUE(bigDot);
  EXPECT_GE(bigDot->width, 40) << "drawn four times larger: rasterised again";
}

// Red is drawn in frame 1 and Dot in frame 2, two decodes in all. After the scene change frame 3
// draws Dot alone, so its endFrame drops Red, and showing Red again makes the third decode.
// Requests belong to the frame closed by the next endFrame, so their order relative to it matters.
TEST_F(TextureCacheTest, TheFirstFrameOfANewSceneDropsWhatItDidNotDraw) {
  TextureCache cache(renderer_, w.engine());
  const fs::path scene = root_ / "Next.json";
  std::ofstream(scene) << R"({"objects": [{"name": "Empty"}]})";
  ASSERT_TRUE(cache.sprite("Red", {4, 2}));
  cache.endFrame(1);
  ASSERT_TRUE(cache.sprite("Dot", {10, 10}));
  cache.endFrame(2);
  EXPECT_EQ(cache.decodes(), 2);
  // The scene is really loaded through the world's scene manager, since that change is what the
  // cache reacts to at the next endFrame.
  ASSERT_TRUE(w->scenes().loadNow(scene.string()));
  const Texture* dot = cache.sprite("Dot", {10, 10});
  cache.endFrame(3);
  EXPECT_EQ(cache.sprite("Dot", {10, 10}), dot) << "drawn in the new scene's first frame: kept";
  cache.endFrame(4);
  EXPECT_EQ(cache.decodes(), 2);
  ASSERT_TRUE(cache.sprite("Red", {4, 2}));
  EXPECT_EQ(cache.decodes(), 3) << "the scene before's picture was dropped and is decoded again when shown";
  cache.endFrame(5);
  // Frame 5 is no longer the first of the scene, and Red stays cached.
  EXPECT_TRUE(cache.sprite("Red", {4, 2}));
  EXPECT_EQ(cache.decodes(), 3);
}

// A packaged picture is held by its file: shown through a runtime sprite or a raw image, it is
// decoded when drawn, shares one texture with every other holder of the file, and goes like any
// file once a new scene does not show it.
TEST_F(TextureCacheTest, APictureDrawnFromItsFileIsDecodedWhenShownAndDroppedWhenNotShown) {
  fs::create_directories(root_ / "packaged");
  PixelImage blue;
  blue.width = 2;
  blue.height = 3;
  for (int i = 0; i < 6; ++i) blue.rgba.insert(blue.rgba.end(), {0, 0, 255, 255});
  PngCodec::writeFile(blue, root_ / "packaged" / "Blue.png");
  // Holds the path and the size of 2 x 3, not the pixels.
  auto picture = std::make_shared<const FileTexture>(FileTexture{root_ / "packaged" / "Blue.png", 2, 3});
  RuntimeSprites& runtime = w->service<RuntimeSprites>();
  // The returned sprite's name is what the cache is asked for below, so the lookup goes through
  // the runtime sprites to the file.
  const Sprite sprite = runtime.put("packaged/Blue.png", picture);
  TextureCache cache(renderer_, w.engine());
  EXPECT_EQ(cache.decodes(), 0) << "nothing is decoded before it is drawn";
  const Texture* shown = cache.sprite(sprite.name, {2, 3});
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 2);
  EXPECT_TRUE(shown->opaque);
  EXPECT_EQ(cache.fileTexture(*picture, {2, 3}), shown) << "a raw image holding the same file shares the texture";
  // A different object with the same path: sharing goes by the file, not by the pointer.
  auto again = std::make_shared<const FileTexture>(*picture);
  EXPECT_EQ(cache.fileTexture(*again, {2, 3}), shown) << "a second read of the same file too";
  EXPECT_EQ(cache.decodes(), 1);
  cache.endFrame(1);

  const fs::path scene = root_ / "Next.json";
  std::ofstream(scene) << R"({"objects": [{"name": "Empty"}]})";
  ASSERT_TRUE(w->scenes().loadNow(scene.string()));
  // The new scene's first frame draws Red, the second decode, and not Blue, so Blue's texture goes
  // at endFrame and showing it again is the third.
  ASSERT_TRUE(cache.sprite("Red", {4, 2}));
  cache.endFrame(2);
  EXPECT_FALSE(cache.knowsFileTexture(*picture)) << "not shown in the new scene: its texture went";
  ASSERT_TRUE(cache.sprite(sprite.name, {2, 3}));
  EXPECT_EQ(cache.decodes(), 3) << "shown again: decoded again";

  // Gone.png was never written. Both requests give null, and counting from this mark shows that
  // the second one adds no further line to the log.
  const size_t mark = Log::size();
  const FileTexture gone{root_ / "packaged" / "Gone.png", 2, 3};
  EXPECT_FALSE(cache.fileTexture(gone, {2, 3}));
  EXPECT_FALSE(cache.fileTexture(gone, {2, 3}));
  int lines = 0;
  for (size_t i = mark; i < Log::size(); ++i)
    if (const LogEntry* e = Log::at(i); e && e->text.find("Gone.png") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1) << "a file gone since it was read is said once, nothing crashes";
}

// 40 x 20, transparent but for a red block of 4 x 2 at (30, 4).
PixelImage borderedBlock() {
  PixelImage image;
  image.width = 40;
  image.height = 20;
  // All bytes zero means fully transparent, so the block has to set just red and alpha.
  image.rgba.assign(40 * 20 * 4, 0);
  for (int y = 4; y < 6; ++y)
    for (int x = 30; x < 34; ++x) {
      std::uint8_t* p = image.rgba.data() + (y * 40 + x) * 4;
      p[0] = 255, p[3] = 255;
    }
  return image;
}

// The third argument of sprite lets the cache return a trimmed texture, so a caller passing true
// must place it by its content bounds. These are fractions of the whole picture with y down: 30 /
// 40 = 0.75 and 4 / 20 = 0.2 for the first corner, 34 / 40 = 0.85 and 6 / 20 = 0.3 for the other.
TEST_F(TextureCacheTest, APictureMostlyTransparentKeepsOnlyItsVisiblePart) {
  PngCodec::writeFile(borderedBlock(), root_ / "sprites" / "Block.png");
  TextureCache cache(renderer_, w.engine());
  const Texture* part = cache.sprite("Block", {40, 20}, true);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->width, 4);
  EXPECT_EQ(part->height, 2);
  // 40 / 20. The trimmed 4 x 2 happens to have the same ratio.
  EXPECT_FLOAT_EQ(part->aspect, 2.0f) << "the whole picture's shape";
  EXPECT_FLOAT_EQ(part->contentMin.x, 0.75f);
  EXPECT_FLOAT_EQ(part->contentMin.y, 0.2f);
  EXPECT_FLOAT_EQ(part->contentMax.x, 0.85f);
  EXPECT_FLOAT_EQ(part->contentMax.y, 0.3f);
  Vec2 min{-20, -10}, max{20, 10};  // y up: the block's top row is 4 rows below the top
  // Maps the fractions into a rect with y up. For x: -20 + 0.75 * 40 = 10 and -20 + 0.85 * 40 =
  // 14. For y, measured down from the top: 10 - 0.2 * 20 = 6 and 10 - 0.3 * 20 = 4.
  shrinkToContent(min, max, *part);
  EXPECT_FLOAT_EQ(min.x, 10);
  EXPECT_FLOAT_EQ(max.x, 14);
  EXPECT_FLOAT_EQ(max.y, 6);
  EXPECT_FLOAT_EQ(min.y, 4);
  const Texture* whole = cache.textureFile("Block", {40, 20});
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width, 40) << "a raw image's texture is the whole picture";
  EXPECT_FALSE(whole->trimmed());
  EXPECT_EQ(cache.sprite("Block", {40, 20}), whole) << "so is a sprite for a caller that draws whole pictures";
  // Asking for the whole picture after the trimmed one does not add to the count.
  EXPECT_EQ(cache.decodes(), 1);
}

// Draws the trimmed sprite through the full renderer, once as a simple and once as a completely
// filled image. Both must put the block where the untrimmed picture would have it, although they
// differ in image type.
TEST(TrimmedSprites, DrawWhereTheWholePictureWould) {
  const fs::path root = test::uniqueTempDir("kiddoc-trim");
  fs::create_directories(root / "sprites");
  PngCodec::writeFile(borderedBlock(), root / "sprites" / "Block.png");
  AssetPaths::setRoot(root);
  test::TestWorld w;
  Renderer& renderer = w->service<Renderer>();
  ASSERT_TRUE(renderer.openHeadless(720, 1280));
  renderer.setClearColor({0, 0, 0, 1});
  // Drawn 10 times its size from the frame's top left corner: the block covers (300..340, 40..60).
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Simple", "rect": {"anchoredPosition": [-160, 540], "size": [400, 200]},
       "components": [{"type": "Image", "sprite": "Block"}]},
      {"name": "Filled", "rect": {"anchoredPosition": [-160, 240], "size": [400, 200]},
       "components": [{"type": "Image", "sprite": "Block", "imageType": 1, "fillAmount": 1}]}]})");
  // Taken straight into memory, so the asset root can be reset and deleted before the checks.
  const PixelImage frame = renderer.captureFrame();
  AssetPaths::setRoot({});
  fs::remove_all(root);
  ASSERT_EQ(frame.width, 720);
  // Reads the red channel alone and has the width of 720 built in, which is why the width is
  // asserted first.
  auto red = [&](int x, int y) { return frame.rgba[(static_cast<size_t>(y) * 720 + static_cast<size_t>(x)) * 4]; };
  // The block is 40 x 20 pixels with its top at 40 or 340. Each outside sample lies 8 pixels
  // beyond an edge, for example 292 against 300 and top + 28 against top + 20, which leaves room
  // for edges blurred by the tenfold scaling.
  for (int top : {40, 340}) {  // the simple image, then the filled one 300 pixels lower
    EXPECT_GT(red(320, top + 10), 200) << "inside the block, top " << top;
    EXPECT_LT(red(292, top + 10), 60) << "left of it";
    EXPECT_LT(red(348, top + 10), 60) << "right of it";
    EXPECT_LT(red(320, top - 8), 60) << "above it";
    EXPECT_LT(red(320, top + 28), 60) << "below it";
  }
}

}  // namespace
}  // namespace kd
