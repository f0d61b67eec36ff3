// The software renderer draws a tinted sprite from a tinted copy: the pixels are those of the
// tint, and a new tint is a new copy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/renderer.h"
#include "platform/resources/png_codec.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

TEST(Tint, ATintedSpriteShowsItsTintAndFollowsAChange) {
  test::TestWorld w;
  Renderer& renderer = w->service<Renderer>();
  ASSERT_TRUE(renderer.openHeadless(720, 1280));
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Square", "rect": {"size": [200, 200]},
       "components": [{"type": "Image", "sprite": "white_square.svg", "color": [0.5, 1, 0.25, 1]}]}]})");
  w.frame();
  // The process id keeps test runs at the same time from writing the same file.
  const fs::path file = fs::temp_directory_path() / ("kiddoc-tint-" + std::to_string(::getpid()) + ".png");
  auto centre = [&] {
    EXPECT_TRUE(renderer.saveScreenshot(file));
    const PixelImage shot = PngCodec::readFile(file);
    // Pixel (360, 640) is the middle of the 720 x 1280 frame, inside the centred square.
    const std::uint8_t* p = shot.rgba.data() + (640u * 720u + 360u) * 4u;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The sprite is white, so the pixel is the tint times 255: 0.5 gives 127.5, about 128, and 0.2
  // gives 51. The third case returns to the first tint, which would fail if the second tint's copy
  // were still drawn.
  const struct {
    Color tint;
    std::array<int, 3> want;
  } cases[] = {{{0.5f, 1, 0.25f, 1}, {128, 255, 64}}, {{1, 0.2f, 0.6f, 1}, {255, 51, 153}}, {{0.5f, 1, 0.25f, 1}, {128, 255, 64}}};
  for (const auto& c : cases) {
    // No engine frame runs between this change and the screenshot, so the screenshot itself has to
    // pick up the new colour.
    w->find("Canvas/Square")->get<Image>()->color = c.tint;
    const auto got = centre();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[static_cast<size_t>(i)], c.want[static_cast<size_t>(i)], 3) << "channel " << i;
  }
  fs::remove(file);
}

}  // namespace
}  // namespace kd
