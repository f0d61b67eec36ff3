/*
 * Checks the picture codec by round trips through bytes and files, by encoding on two threads at
 * once, by decoding an SVG and by the errors it throws. Most tests start from pattern, whose bytes
 * depend on their position, and compare the result with the original buffer. Failures are expected
 * as ImageCodecError with a telling message.
 */
#include "platform/resources/png_codec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_world.h"

namespace kd {
namespace {

PixelImage pattern(int w, int h) {
  PixelImage img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // Each byte's value comes from its place, wrapped to 0 to 255: byte 4 is 148 + 11 = 159, and
  // byte 7 is 259 + 11 = 270, which wraps to 14. Neighbouring bytes differ, so swapped channels
  // would show, and alpha varies like the colours.
  for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 4 * 11) & 0xFF);
  return img;
}

TEST(PngCodec, RoundTripKeepsEveryPixelAndAlpha) {
  const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {17, 5}, {64, 64}};
  for (auto [w, h] : sizes) {
    const PixelImage original = pattern(w, h);
    const std::vector<std::uint8_t> bytes = PngCodec::encode(original);
    ASSERT_GE(bytes.size(), 8u);
    // A PNG file begins with an eight-byte signature whose second to fourth bytes are these
    // letters.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    const PixelImage back = PngCodec::decode(bytes);
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.rgba, original.rgba) << w << "x" << h;
  }
}

// A picture saved on a worker thread while a screenshot is packed on the main one: each packs
// its own pixels, whatever the other's size.
TEST(PngCodec, PicturesEncodedOnTwoThreadsAtOnceStayTheirOwn) {
  const PixelImage small = pattern(31, 17), large = pattern(256, 160);
  // The expected bytes are made before the second thread starts, so they can't be touched by the
  // clash the test looks for.
  const std::vector<std::uint8_t> smallBytes = PngCodec::encode(small), largeBytes = PngCodec::encode(large);
  std::atomic<int> wrong{0};
  auto encodeOften = [&wrong](const PixelImage& image, const std::vector<std::uint8_t>& expected) {
    for (int i = 0; i < 40; ++i)
      if (PngCodec::encode(image) != expected) ++wrong;
  };
  // std::thread copies its arguments unless they are wrapped in cref. The picture and its bytes
  // outlive the thread, which is joined below before the counter is read.
  std::thread other(encodeOften, std::cref(large), std::cref(largeBytes));
  encodeOften(small, smallBytes);
  other.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(PngCodec, WritesAndReadsFiles) {
  const auto dir = test::uniqueTempDir("kiddoc-png");
  const PixelImage original = pattern(9, 4);
  PngCodec::writeFile(original, dir / "a.png");
  PngCodec::writeFile(original, dir / "a.png");  // replaces
  EXPECT_EQ(PngCodec::readFile(dir / "a.png").rgba, original.rgba);
  std::filesystem::remove_all(dir);
}

TEST(PngCodec, DecodesSvgAtItsOwnSize) {
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="20" height="20" fill="#ff0000"/></svg>)";
  const PixelImage img = PngCodec::decode(std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()));
  // The sizes must hold before at is used, since it counts on rows of 40 pixels: (35, 10) starts
  // at byte (10 * 40 + 35) * 4 = 1740.
  ASSERT_EQ(img.width, 40);
  ASSERT_EQ(img.height, 20);
  auto at = [&](int x, int y) { return img.rgba.data() + (static_cast<size_t>(y) * 40 + static_cast<size_t>(x)) * 4; };
  EXPECT_EQ(at(5, 10)[0], 255);
  EXPECT_EQ(at(5, 10)[3], 255);
  EXPECT_EQ(at(35, 10)[3], 0) << "outside the rect the picture is transparent";
}

TEST(PngCodec, FailuresSayWhat) {
  const auto dir = test::uniqueTempDir("kiddoc-png");
  std::ofstream(dir / "broken.png") << "not a picture";
  PixelImage wrongSize = pattern(4, 4);
  // Four by four pixels need 64 bytes, and this leaves 63.
  wrongSize.rgba.pop_back();
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  const Case cases[] = {
      {"empty image", [] { PngCodec::encode(PixelImage{}); }, "Can't encode"},
      {"bytes don't match the size", [&] { PngCodec::encode(wrongSize); }, "Can't encode image"},
      {"no bytes", [] { PngCodec::decode({}); }, "Can't decode image"},
      {"broken file", [&] { PngCodec::readFile(dir / "broken.png"); }, "Can't decode image"},
      {"missing file", [&] { PngCodec::readFile(dir / "missing.png"); }, "File not found"},
      {"unwritable place", [&] { PngCodec::writeFile(pattern(2, 2), dir / "no" / "such" / "x.png"); }, "Can't write file"},
  };
  for (const auto& c : cases) {
    try {
      c.run();
      // Reached only when nothing was thrown. An exception of another type isn't caught here and
      // fails the test too.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ImageCodecError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kd
