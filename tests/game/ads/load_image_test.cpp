/*
 * Checks how LoadImage fills a graphic with a packaged picture. Tests build scene elements from
 * JSON, then run a few frames so that the queued reads can finish. A picture that arrives goes
 * into the static LoadImage::textureCache under its name, and later elements take it from there
 * without a read. Once an element has its own picture, the loading panels of the ad bridge are
 * filled too, if there is a bridge. The fixture points the asset root at a temporary folder, which
 * must happen before the first element is loaded.
 */
#include "game/ads/load_image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/ads/ad_empty.h"
#include "platform/log/log.h"
#include "platform/render/runtime_sprites.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/image_request.h"
#include "platform/resources/png_codec.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;
namespace fs = std::filesystem;

const kd::Color kBlack{0, 0, 0, 1};
const kd::Color kWhite{1, 1, 1, 1};

// An assets folder whose packaged folder holds MainBG and Loading1 (no Loading2).
class LoadImageTest : public ::testing::Test {
 protected:
  // The widths differ (MainBG 4, Loading1 2) so that a test can tell by the width which file
  // arrived. MainBG, for example, takes 4 * 3 * 4 = 48 bytes of RGBA.
  void SetUp() override {
    root_ = kd::test::uniqueTempDir("kiddoc-packaged");
    fs::create_directories(root_ / "packaged");
    for (auto [name, w] : {std::pair{"MainBG", 4}, std::pair{"Loading1", 2}}) {
      kd::PixelImage image;
      image.width = w;
      image.height = 3;
      image.rgba.assign(static_cast<size_t>(w * 3 * 4), 200);
      kd::PngCodec::writeFile(image, root_ / "packaged" / (std::string(name) + ".png"));
    }
    kd::AssetPaths::setRoot(root_);
  }
  // The root is reset before the folder is deleted, so it doesn't go on naming a folder that is
  // gone.
  void TearDown() override {
    kd::AssetPaths::setRoot({});
    fs::remove_all(root_);
  }

  // The arguments are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
  kd::GameObject* element(const std::string& name, const char* imageType, const char* graphic = "Image") {
    return w.load(std::string(R"({"name":")") + name + R"(","rect":{"size":[720,1280]},"components":[{"type":")" +
                  graphic + R"("},{"type":"LoadImage","imageType":")" + imageType + R"("}]})");
  }
  size_t requestsPending() { return w->service<kd::ImageRequests>().pendingCount(); }

  fs::path root_;
  TestWorld w;
};

TEST_F(LoadImageTest, APictureIsReadOnceThenComesFromTheCache) {
  kd::GameObject* first = element("Background", "MainBG");
  auto* image = first->get<kd::Image>();
  EXPECT_EQ(image->color, kBlack) << "black until the picture arrives";
  EXPECT_EQ(requestsPending(), 1u);
  w.frames(3);
  EXPECT_EQ(image->color, kWhite);
  ASSERT_FALSE(image->sprite.empty());
  auto picture = w->service<kd::RuntimeSprites>().findFile(image->sprite.name);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width, 4);
  EXPECT_EQ(picture->file.filename(), "MainBG.png");
  ASSERT_TRUE(LoadImage::textureCache.contains("MainBG"));

  // The next scene's background: at once, never black, no second read.
  w.clearLog();
  // No frame runs between this load and the checks, so the picture has to be set during the load
  // itself.
  kd::GameObject* second = element("Background2", "MainBG");
  EXPECT_EQ(second->get<kd::Image>()->color, kWhite);
  EXPECT_EQ(second->get<kd::Image>()->sprite, image->sprite);
  EXPECT_EQ(requestsPending(), 0u);
  EXPECT_TRUE(w.logged("MainBG图片已经存在, 从缓存中取"));
}

TEST_F(LoadImageTest, ARawImageGetsTheTextureItself) {
  kd::GameObject* o = element("Raw", "Loading1", "RawImage");
  w.frames(3);
  auto* raw = o->get<kd::RawImage>();
  ASSERT_NE(raw->fileTexture, nullptr);
  EXPECT_EQ(raw->fileTexture, LoadImage::textureCache.at("Loading1"));
  EXPECT_EQ(raw->color, kWhite);
}

TEST_F(LoadImageTest, TwoElementsLoadingAtOnceBothReadAndTheSecondOnlyLogs) {
  kd::GameObject* a = element("A", "MainBG");
  kd::GameObject* b = element("B", "MainBG");
  // Neither read has finished, so the cache can't serve B yet and both elements ask for the file.
  EXPECT_EQ(requestsPending(), 2u);
  w.frames(3);
  EXPECT_EQ(a->get<kd::Image>()->color, kWhite);
  EXPECT_EQ(b->get<kd::Image>()->color, kWhite);
  EXPECT_TRUE(w.logged("MainBG图片已经存在, 从缓存中取"));
}

TEST_F(LoadImageTest, TheLoadingPanelsOfTheBridgeGetTheirPicturesAndAMissingOneStaysBlack) {
  w.load(R"({"name":"AdEmpty","components":[{"type":"AdEmpty","Loading1":"./L1","Loading2":"./L2"}],
             "children":[{"name":"L1","rect":{"size":[10,10]},"components":[{"type":"Image"}]},
                         {"name":"L2","rect":{"size":[10,10]},"components":[{"type":"Image"}]}]})");
  kd::Log::setEnabled(true);
  element("Background", "MainBG");
  w.frames(4);
  AdEmpty* bridge = AdEmpty::Instance.get();
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->Loading1->get<kd::Image>()->color, kWhite);
  EXPECT_FALSE(bridge->Loading1->get<kd::Image>()->sprite.empty());
  // The packaged folder has no Loading2, and a failed read must leave no cache entry behind.
  EXPECT_EQ(bridge->Loading2->get<kd::Image>()->color, kBlack);
  EXPECT_TRUE(w.logged("File not found: " + LoadImage::FileAddress("Loading2")));
  EXPECT_FALSE(LoadImage::textureCache.contains("Loading2"));
}

TEST_F(LoadImageTest, NoTargetOrNoBridgeDoesNothingButSaySo) {
  w.load(R"({"name":"Bare","components":[{"type":"LoadImage"}]})");
  EXPECT_TRUE(w.logged("加载插图脚本未正确挂载到游戏对象上"));
  element("Background", "MainBG");
  w.frames(3);
  EXPECT_TRUE(w.logged("LoadImage: no ad bridge, so no loading panels to fill"));
  w.load(R"({"name":"AdEmpty","components":[{"type":"AdEmpty"}]})");
  // MainBG is in the cache by now, so this also shows that a cached picture still goes on to the
  // panels.
  element("Background2", "MainBG");
  w.frames(3);
  EXPECT_TRUE(w.logged("LoadImage: the ad bridge has no loading panel image for Loading1"));
}

}  // namespace
