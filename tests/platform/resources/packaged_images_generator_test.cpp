// Draws the placeholder pictures of the packaged folder (the main background and the two
// loading panels): soft gradients with bubbles, crosses and a heart, 720 x 1280.
// Run on purpose only:
//   test_platform_resources --gtest_also_run_disabled_tests --gtest_filter='*MakePackagedImages*'
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/resources/asset_paths.h"
#include "platform/resources/png_codec.h"
#include "platform/resources/pixel_image.h"

namespace kd {
namespace {

struct Rgb {
  float r, g, b;
};

// Splits 0xRRGGBB into fractions of 1: 0xFF8FA3 gives r = 1, g = 143 / 255 = 0.56 and b = 163 /
// 255 = 0.64.
Rgb hex(unsigned v) {
  return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
          static_cast<float>(v & 0xFF) / 255.0f};
}

// A picture in float colours, painted from back to front: gradient overwrites the pixels, the
// shapes blend over what is already there, and image() rounds to bytes once at the end.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h)) {}

  void gradient(Rgb top, Rgb bottom) {
    for (int y = 0; y < h_; ++y) {
      // The height must be at least 2, since h_ - 1 is the divisor that brings the last row to t =
      // 1.
      float t = static_cast<float>(y) / static_cast<float>(h_ - 1);
      // Smoothstep flattens the change at both ends: t = 0.25 becomes 0.0625 * 2.5 = 0.156, while
      // 0, 0.5 and 1 stay put.
      t = t * t * (3 - 2 * t);
      Rgb c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
      for (int x = 0; x < w_; ++x) at(x, y) = c;
    }
  }

  // Paints where `inside(x, y)` holds, 4x4 samples a pixel for soft edges, within a bounding box.
  void shape(float x0, float y0, float x1, float y1, Rgb color, float alpha, const std::function<bool(float, float)>& inside) {
    // The box grows by a pixel to make up for truncation and is clipped to the canvas, so a shape
    // may hang over the edge while at() stays in range.
    const int ix0 = std::max(0, static_cast<int>(x0) - 1), iy0 = std::max(0, static_cast<int>(y0) - 1);
    const int ix1 = std::min(w_ - 1, static_cast<int>(x1) + 1), iy1 = std::min(h_ - 1, static_cast<int>(y1) + 1);
    for (int y = iy0; y <= iy1; ++y)
      for (int x = ix0; x <= ix1; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4, static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4)) ++hits;
        if (!hits) continue;
        // Coverage scales the opacity: 8 of 16 samples at alpha 0.35 mix in 17.5 percent of the
        // colour.
        const float a = alpha * static_cast<float>(hits) / 16.0f;
        Rgb& d = at(x, y);
        d = {d.r + (color.r - d.r) * a, d.g + (color.g - d.g) * a, d.b + (color.b - d.b) * a};
      }
  }

  void circle(float cx, float cy, float r, Rgb color, float alpha) {
    shape(cx - r, cy - r, cx + r, cy + r, color, alpha,
          [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
  }
  void ring(float cx, float cy, float r, float width, Rgb color, float alpha) {
    // The stroke is centred on r: radius 230 with width 10 covers distances 225 to 235.
    shape(cx - r - width, cy - r - width, cx + r + width, cy + r + width, color, alpha, [=](float x, float y) {
      float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      return std::fabs(d - r) <= width / 2;
    });
  }
  // A medical cross with rounded ends: two rounded bars.
  void cross(float cx, float cy, float size, Rgb color, float alpha) {
    // For size 90 a bar reaches 45 from the centre lengthwise and 15 across, with a corner radius
    // of 9.
    const float half = size / 2, arm = size / 6, round = arm * 0.6f;
    auto bar = [=](float dx, float dy, float hx, float hy) {
      // Signed distance to a rounded box: measured to a box shrunk by round, then reduced by
      // round. fabs folds the four quadrants into one.
      float qx = std::fabs(dx) - hx + round, qy = std::fabs(dy) - hy + round;
      float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - round <= 0;
    };
    shape(cx - half, cy - half, cx + half, cy + half, color, alpha,
          [=](float x, float y) { return bar(x - cx, y - cy, half, arm) || bar(x - cx, y - cy, arm, half); });
  }
  void heart(float cx, float cy, float size, Rgb color, float alpha) {
    shape(cx - size, cy - size, cx + size, cy + size, color, alpha, [=](float x, float y) {
      // Maps the pixel onto the curve (u^2 + v^2 - 1)^3 = u^2 v^3, negating y because rows grow
      // downwards. The tip at v = -1 lands 1.2 / 1.3 = 0.92 of size below cy, inside the box.
      float u = (x - cx) / size * 1.3f, v = -(y - cy) / size * 1.3f + 0.2f;
      float k = u * u + v * v - 1;
      return k * k * k - u * u * v * v * v <= 0;
    });
  }
  // Rolling hills along the bottom: everything below a wave.
  void hills(float base, float height, float waves, float phase, Rgb color, float alpha) {
    shape(0, base - height, static_cast<float>(w_), static_cast<float>(h_), color, alpha, [=, w = w_](float x, float y) {
      // Crests lie at base - height and troughs at base: base 1150 and height 90 swing between
      // rows 1060 and 1150. waves counts full periods across the width.
      return y >= base - height * (0.5f + 0.5f * std::sin(x / static_cast<float>(w) * waves * 6.2831853f + phase));
    });
  }

  PixelImage image() const {
    PixelImage img;
    img.width = w_;
    img.height = h_;
    img.rgba.reserve(px_.size() * 4);
    // Clamping comes before the conversion so that the rounded value fits a byte; alpha is fixed
    // at 1, making the picture opaque.
    for (const Rgb& c : px_)
      for (float v : {c.r, c.g, c.b, 1.0f}) img.rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    return img;
  }

 private:
  Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)]; }
  int w_, h_;
  std::vector<Rgb> px_;
};

// The sequence depends on the seed alone, so a rerun draws the same bubbles. The draws are taken
// in the order x, y, radius, opacity; changing that order changes the picture. Positions assume a
// 720 x 1280 canvas.
void bubbles(Canvas& c, unsigned seed, int count, Rgb color) {
  unsigned s = seed;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    // A float holds the upper 24 bits exactly, so the result stays below 1.
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    float x = next() * 720, y = next() * 1280, r = 12 + next() * 46;
    c.circle(x, y, r, color, 0.18f + next() * 0.15f);
    c.circle(x - r * 0.35f, y - r * 0.35f, r * 0.22f, {1, 1, 1}, 0.35f);
  }
}

// GoogleTest skips names starting with DISABLED_, which matters here because the test overwrites
// pictures in the packaged folder.
TEST(PackagedImageArt, DISABLED_MakePackagedImages) {
  const auto folder = AssetPaths::resolve("packaged");
  std::filesystem::create_directories(folder);

  Canvas main(720, 1280);
  main.gradient(hex(0xBDE6F7), hex(0xEAF8EE));
  bubbles(main, 7, 26, {1, 1, 1});
  for (auto [x, y, s] : {std::tuple{110.f, 180.f, 90.f}, {610.f, 330.f, 70.f}, {560.f, 880.f, 60.f}, {150.f, 760.f, 50.f}})
    main.cross(x, y, s, hex(0xFF8FA3), 0.35f);
  main.hills(1150, 90, 1.5f, 0.7f, hex(0xA8E0B5), 1);
  main.hills(1210, 70, 2.2f, 2.1f, hex(0x8FD3A1), 1);
  PngCodec::writeFile(main.image(), folder / "MainBG.png");

  Canvas one(720, 1280);
  one.gradient(hex(0xFFE4C7), hex(0xFFC3D3));
  bubbles(one, 11, 20, {1, 1, 1});
  one.circle(360, 600, 190, {1, 1, 1}, 0.9f);
  one.ring(360, 600, 230, 10, {1, 1, 1}, 0.7f);
  // Twelve dots, 30 degrees apart, on a radius of 290, clear of the ring that ends at 235.
  for (int i = 0; i < 12; ++i) {
    float a = static_cast<float>(i) / 12 * 6.2831853f;
    one.circle(360 + std::cos(a) * 290, 600 + std::sin(a) * 290, 14, hex(0xFF9EB5), 0.8f);
  }
  one.cross(360, 600, 230, hex(0xFF6F8E), 1);
  PngCodec::writeFile(one.image(), folder / "Loading1.png");

  Canvas two(720, 1280);
  two.gradient(hex(0xDAD3FF), hex(0xBDEBFF));
  bubbles(two, 23, 22, {1, 1, 1});
  two.circle(360, 620, 200, {1, 1, 1}, 0.85f);
  two.heart(360, 630, 150, hex(0xFF7A9A), 1);
  // Drawn after the opaque heart, which would otherwise hide it.
  two.cross(360, 610, 90, {1, 1, 1}, 0.95f);
  for (auto [x, y] : {std::pair{150.f, 300.f}, {580.f, 250.f}, {120.f, 1000.f}, {600.f, 1050.f}}) two.heart(x, y, 40, hex(0xFFA7C0), 0.7f);
  PngCodec::writeFile(two.image(), folder / "Loading2.png");
}

}  // namespace
}  // namespace kd
