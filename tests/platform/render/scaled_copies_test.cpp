// Scaled copies of an animated picture must not pile up: each frame of a growing element makes a
// new one, while a still element keeps its copy from frame to frame.
#include "platform/render/scaled_copies.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

class ScaledCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(frame_);
    ASSERT_TRUE(renderer_) << SDL_GetError();
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 400, 400);
    ASSERT_TRUE(source_) << SDL_GetError();
  }
  void TearDown() override {
    SDL_DestroyTexture(source_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(frame_);
  }
  SDL_Surface* frame_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;
};

TEST_F(ScaledCopiesTest, AnAnimatedSizeKeepsFewCopiesAndAStillOneKeepsItsOwn) {
  ScaledCopies copies(renderer_);
  const SDL_Rect whole{0, 0, 400, 400};
  SDL_Texture* still = copies.scaled(source_, whole, 300, 300);
  ASSERT_TRUE(still);
  for (int frame = 0; frame < 25; ++frame) {
    // A picture grown by an animation: 500 x 500 and more, about 1 MiB a frame, none used twice.
    ASSERT_TRUE(copies.scaled(source_, whole, 500 + frame, 500 + frame));
    EXPECT_EQ(copies.scaled(source_, whole, 300, 300), still) << "a still element keeps its copy, frame " << frame;
    copies.endFrame();
    const std::size_t usedThisFrame = static_cast<std::size_t>(500 + frame) * (500 + frame) * 4 + 300 * 300 * 4;
    EXPECT_LE(copies.bytes(), ScaledCopies::kSpareBytes + usedThisFrame) << "frame " << frame;
  }
  EXPECT_LT(copies.size(), 10u) << "not one copy for every frame of the animation";
  for (int frame = 0; frame < 40; ++frame) copies.endFrame();
  EXPECT_EQ(copies.size(), 0u) << "unused for a while: all gone";
  EXPECT_EQ(copies.bytes(), 0u);
}

}  // namespace
}  // namespace kd
