// SDL's large buffers come from blocks a worker made ready; everything else goes on as before.
#include "platform/render/warm_memory.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace kd {
namespace {

TEST(WarmMemory, ALargeBufferTakesAReadyBlockAndEverythingElseIsUnchanged) {
  ASSERT_TRUE(WarmMemory::install());
  WarmMemory::releaseUnused();
  const size_t picture = 720 * 1280 * 4;
  WarmMemory::prepare(picture);
  WarmMemory::prepare(1000);  // too small to be worth it
  EXPECT_EQ(WarmMemory::waiting(), 1u);

  // A surface of that picture's size, the way a texture is made, takes the block.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_TRUE(s);
  EXPECT_EQ(WarmMemory::waiting(), 0u);
  const auto* px = static_cast<const std::uint8_t*>(s->pixels);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[picture - 1], 0) << "a ready block reads as zeros, as SDL's own buffers do";
  SDL_FreeSurface(s);

  // No block fits a much larger request: the C library serves it, and small ones.
  WarmMemory::prepare(picture);
  void* big = SDL_malloc(picture * 2);
  void* small = SDL_calloc(10, 10);
  ASSERT_TRUE(big && small);
  EXPECT_EQ(WarmMemory::waiting(), 1u);
  SDL_free(big);
  SDL_free(small);

  // A block grown by realloc keeps what it held.
  auto* lent = static_cast<char*>(SDL_malloc(picture));
  ASSERT_TRUE(lent);
  EXPECT_EQ(WarmMemory::waiting(), 0u);
  std::memcpy(lent, "pixels", 7);
  auto* grown = static_cast<char*>(SDL_realloc(lent, picture * 3));
  ASSERT_TRUE(grown);
  EXPECT_STREQ(grown, "pixels");
  SDL_free(grown);

  WarmMemory::prepare(picture);
  WarmMemory::releaseUnused();
  EXPECT_EQ(WarmMemory::waiting(), 0u);
}

}  // namespace
}  // namespace kd
