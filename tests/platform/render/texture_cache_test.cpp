// Each picture file is decoded once, however it is asked for.
#include "platform/render/texture_cache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/resources/asset_paths.h"
#include "platform/resources/png_codec.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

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
  EXPECT_FALSE(dot->opaque);
  EXPECT_EQ(cache.sprite("Dot.svg", {5, 5}), dot);
  EXPECT_EQ(cache.decodes(), 2);
  EXPECT_FALSE(cache.sprite("Absent", {4, 4}));
  EXPECT_FALSE(cache.sprite("Absent", {4, 4}));
  EXPECT_EQ(cache.decodes(), 2) << "a missing name is looked up once and decodes nothing";
}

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

TEST_F(TextureCacheTest, TheFirstFrameOfANewSceneDropsWhatItDidNotDraw) {
  TextureCache cache(renderer_, w.engine());
  const fs::path scene = root_ / "Next.json";
  std::ofstream(scene) << R"({"objects": [{"name": "Empty"}]})";
  ASSERT_TRUE(cache.sprite("Red", {4, 2}));
  cache.endFrame(1);
  ASSERT_TRUE(cache.sprite("Dot", {10, 10}));
  cache.endFrame(2);
  EXPECT_EQ(cache.decodes(), 2);
  ASSERT_TRUE(w->scenes().loadNow(scene.string()));
  const Texture* dot = cache.sprite("Dot", {10, 10});
  cache.endFrame(3);
  EXPECT_EQ(cache.sprite("Dot", {10, 10}), dot) << "drawn in the new scene's first frame: kept";
  cache.endFrame(4);
  EXPECT_EQ(cache.decodes(), 2);
  ASSERT_TRUE(cache.sprite("Red", {4, 2}));
  EXPECT_EQ(cache.decodes(), 3) << "the scene before's picture was dropped and is decoded again when shown";
  cache.endFrame(5);
  EXPECT_TRUE(cache.sprite("Red", {4, 2}));
  EXPECT_EQ(cache.decodes(), 3);
}

}  // namespace
}  // namespace kd
