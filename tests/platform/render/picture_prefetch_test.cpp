// Pictures decoded ahead on the worker threads: the scene asks for what it will draw, the texture
// cache takes it as it meets it, and a picture taken is the same as one decoded on the spot.
#include "platform/render/picture_prefetch.h"

#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "platform/render/runtime_sprites.h"
#include "platform/render/texture_cache.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/png_codec.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

PixelImage filled(int w, int h, std::array<std::uint8_t, 4> rgba) {
  PixelImage p;
  p.width = w;
  p.height = h;
  for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), rgba.begin(), rgba.end());
  return p;
}

class PicturePrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::uniqueTempDir("kiddoc-prefetch");
    fs::create_directories(root_ / "sprites");
    fs::create_directories(root_ / "packaged");
    PngCodec::writeFile(filled(8, 4, {10, 20, 30, 255}), root_ / "sprites" / "Solid.png");
    // A red 2 x 3 spot in a transparent 16 x 16 picture: kept trimmed to the spot.
    PixelImage spot = filled(16, 16, {0, 0, 0, 0});
    for (int y = 5; y < 8; ++y)
      for (int x = 9; x < 11; ++x) {
        // Row by row, four bytes a pixel: the first spot pixel, x 9 and y 5, starts at (5 * 16 +
        // 9) * 4 = 356. Alpha 200 makes the spot one colour yet not opaque.
        std::uint8_t* px = &spot.rgba[static_cast<size_t>(y * 16 + x) * 4];
        px[0] = 255, px[3] = 200;
      }
    PngCodec::writeFile(spot, root_ / "sprites" / "Spot.png");
    PngCodec::writeFile(filled(2, 2, {1, 2, 3, 255}), root_ / "sprites" / "Hidden.png");
    PngCodec::writeFile(filled(3, 3, {9, 9, 9, 255}), root_ / "packaged" / "Photo.png");
    AssetPaths::setRoot(root_);
  }
  void TearDown() override {
    // The root is global state, so it is reset before the folder goes, or later tests would keep
    // pointing at a deleted one.
    AssetPaths::setRoot({});
    fs::remove_all(root_);
  }
  // Adds an object with an Image under one canvas, made on the first call and shared by the later
  // ones. The object is named after the sprite, so several may carry the same name.
  Image* image(const std::string& sprite) {
    if (!canvas_) canvas_ = w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}]})");
    auto* i = w.object(sprite, canvas_)->addComponent<Image>();
    i->sprite.name = sprite;
    return i;
  }
  fs::path root_;
  test::TestWorld w;
  GameObject* canvas_ = nullptr;
};

TEST_F(PicturePrefetchTest, APictureTakenIsTheSameAsOneDecodedOnTheSpot) {
  for (const char* name : {"Solid.png", "Spot.png"}) {
    SCOPED_TRACE(name);
    const fs::path file = root_ / "sprites" / name;
    // A fresh prefetch for each file, so that the count of waiting pictures starts at zero.
    PicturePrefetch prefetch(w.engine());
    prefetch.prefetch({{file}, {file}});
    EXPECT_EQ(prefetch.waiting(), 1u) << "asked twice, decoded once";
    // Nothing waits for the worker here: take has to hand over the picture even if the decoding
    // hasn't finished by the time of the call.
    std::optional<DecodedPicture> ahead = prefetch.take(root_ / "sprites" / "." / name);
    ASSERT_TRUE(ahead) << "found under the same file's other spelling";
    const DecodedPicture here = decodePictureFile(file);
    EXPECT_TRUE(ahead->ok);
    EXPECT_EQ(std::tie(ahead->width, ahead->height, ahead->partX, ahead->partY, ahead->partWidth, ahead->partHeight),
              std::tie(here.width, here.height, here.partX, here.partY, here.partWidth, here.partHeight));
    EXPECT_EQ(ahead->pixels.rgba, here.pixels.rgba);
    EXPECT_EQ(std::tie(ahead->opaque, ahead->uniform), std::tie(here.opaque, here.uniform));
    EXPECT_FALSE(prefetch.take(file)) << "taken once; after that the cache decodes it itself";
  }
  const DecodedPicture spot = decodePictureFile(root_ / "sprites" / "Spot.png");
  // The trimmed part as x, y, width and height: columns 9 and 10, rows 5 to 7.
  EXPECT_EQ(std::tie(spot.partX, spot.partY, spot.partWidth, spot.partHeight), std::make_tuple(9, 5, 2, 3));
  EXPECT_TRUE(spot.uniform);
  EXPECT_FALSE(spot.opaque);
  EXPECT_FALSE(decodePictureFile(root_ / "sprites" / "Absent.png").ok);
}

TEST_F(PicturePrefetchTest, ADrawnFrameLetsGoOfWhatNobodyTook) {
  PicturePrefetch prefetch(w.engine());
  prefetch.prefetch({{root_ / "sprites" / "Solid.png"}, {root_ / "sprites" / "Spot.png"}});
  // Taking Solid leaves Spot as the one picture nobody claims.
  ASSERT_TRUE(prefetch.take(root_ / "sprites" / "Solid.png"));
  // endFrame lets go only of what is decoded by then; the worker is done soon enough.
  for (int i = 0; i < 2000 && prefetch.waiting(); ++i) {
    prefetch.endFrame();
    std::this_thread::yield();
  }
  EXPECT_EQ(prefetch.waiting(), 0u);
  EXPECT_FALSE(prefetch.take(root_ / "sprites" / "Spot.png"));
}

TEST_F(PicturePrefetchTest, TheSceneAsksForThePicturesItWillDrawAndTheFirstFrameTakesThem) {
  image("Solid.png");
  image("Spot.png");
  image("Solid.png");  // the same file twice
  // The next pictures must not be asked for: one object is inactive, one component disabled, one
  // colour fully transparent, and Absent.png has no file.
  image("Hidden.png")->gameObject().setActive(false);
  image("Hidden.png")->setEnabled(false);
  image("Hidden.png")->color.a = 0;
  image("Absent.png");
  w->service<RuntimeSprites>().put("Hidden.png", std::make_shared<PixelImage>(filled(1, 1, {0, 0, 0, 255})));
  image("Hidden.png");  // a runtime sprite of that name wins over the file
  // Photo.png exists in packaged/ alone, so it is found only if raw images look there.
  w.object("Photo", canvas_)->addComponent<RawImage>()->textureFile.name = "Photo.png";

  Renderer& renderer = w->service<Renderer>();
  // Called before a frame is open: asking needs the scene and the files, not a render target.
  renderer.prefetchScene();
  PicturePrefetch& prefetch = w->service<PicturePrefetch>();
  EXPECT_EQ(prefetch.waiting(), 3u) << "Solid, Spot and the raw image's Photo";

  ASSERT_TRUE(renderer.openHeadless(64, 64));
  ASSERT_TRUE(renderer.saveScreenshot(root_ / "shot.png"));
  EXPECT_EQ(prefetch.taken(), 3) << "the frame took what it drew";
}

}  // namespace
}  // namespace kd
