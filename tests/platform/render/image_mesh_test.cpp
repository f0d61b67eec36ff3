/*
 * Checks the triangles built for partly filled pictures, and the fitting of a rectangle to an
 * aspect ratio. A fill is judged by its geometry rather than by its vertex list: the summed area
 * shows how much is filled, and one point inside and one outside show where. That leaves the
 * triangulation free to change as long as the shape stays the same.
 */
#include "platform/render/image_mesh.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

float area(const ImageMesh& m) {
  float a = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec2 p = m.vertices[static_cast<size_t>(m.indices[i])].position;
    Vec2 q = m.vertices[static_cast<size_t>(m.indices[i + 1])].position;
    Vec2 r = m.vertices[static_cast<size_t>(m.indices[i + 2])].position;
    // Half the absolute cross product, so winding doesn't matter. Triangles that overlap count
    // twice, which makes an overlap show as too large an area.
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
  }
  return a;
}

bool covers(const ImageMesh& m, Vec2 pt) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec2 a = m.vertices[static_cast<size_t>(m.indices[i])].position;
    Vec2 b = m.vertices[static_cast<size_t>(m.indices[i + 1])].position;
    Vec2 c = m.vertices[static_cast<size_t>(m.indices[i + 2])].position;
    auto side = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y); };
    float d1 = side(a, b, pt), d2 = side(b, c, pt), d3 = side(c, a, pt);
    // The point is inside when it lies on the same side of all three edges. Both signs are
    // accepted, for either winding, and a zero, a point on an edge, counts as inside.
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

// The square [-1, 1]^2. A radial fill's edge turns by the amount's share of a full turn, so at
// eighths (the corners) it covers that share of the square; points show where it starts.
TEST(ImageMesh, FillsCoverTheirShareFromTheOrigin) {
  const Vec2 min{-1, -1}, max{1, 1};
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Vec2 inside, outside;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {-0.9f, 0}, {0.9f, 0}},
      {FillMethod::Horizontal, 1, 0.25f, {0.9f, 0}, {-0.9f, 0}},
      {FillMethod::Vertical, 0, 0.3f, {0, -0.9f}, {0, 0.9f}},
      {FillMethod::Vertical, 1, 0.3f, {0, 0.9f}, {0, -0.9f}},
      {FillMethod::Radial360, 0, 0.125f, {-0.2f, -0.9f}, {0.2f, -0.9f}},  // from the bottom, clockwise: to the left
      {FillMethod::Radial360, 1, 0.125f, {0.9f, -0.2f}, {0.9f, 0.2f}},
      {FillMethod::Radial360, 2, 0.125f, {0.2f, 0.9f}, {-0.2f, 0.9f}},
      {FillMethod::Radial360, 3, 0.125f, {-0.9f, 0.2f}, {-0.9f, -0.2f}},
      {FillMethod::Radial360, 0, 0.625f, {0.1f, 0.9f}, {0.5f, -0.9f}},
      {FillMethod::Radial360, 2, 0.875f, {-0.9f, 0.5f}, {-0.3f, 0.9f}},
  };
  for (const auto& c : cases) {
    const ImageMesh m = filledMesh(min, max, c.method, c.origin, c.amount);
    // The square's area is 4, so an eighth of a turn must cover 0.5 and five eighths 2.5.
    EXPECT_NEAR(area(m), 4 * c.amount, 1e-3) << static_cast<int>(c.method) << "/" << c.origin << " " << c.amount;
    EXPECT_TRUE(covers(m, c.inside)) << static_cast<int>(c.method) << "/" << c.origin << " " << c.amount;
    EXPECT_FALSE(covers(m, c.outside)) << static_cast<int>(c.method) << "/" << c.origin << " " << c.amount;
  }
  EXPECT_TRUE(filledMesh(min, max, FillMethod::Radial360, 0, 0).empty());
  EXPECT_TRUE(filledMesh(min, max, FillMethod::Horizontal, 0, -1).empty());
  EXPECT_NEAR(area(filledMesh(min, max, FillMethod::Radial360, 0, 7)), 4, 1e-4) << "clamped to the whole rect";
}

TEST(ImageMesh, TexturePositionsFollowTheRect) {
  const ImageMesh m = filledMesh({0, 0}, {10, 20}, FillMethod::Horizontal, 0, 0.5f);
  for (const auto& v : m.vertices) {
    EXPECT_NEAR(v.uv.x, v.position.x / 10, 1e-6);
    EXPECT_NEAR(v.uv.y, 1 - v.position.y / 20, 1e-6) << "v runs down from the picture's top row";
  }
}

TEST(ImageMesh, FitAspectSharesTheFreeSpaceByThePivot) {
  Vec2 min{0, 0}, max{400, 400};
  // Width 400 at aspect 2 needs 200 of height; the free 200 is split evenly, 100 below and 100
  // above.
  fitAspect(min, max, 2, {0.5f, 0.5f});
  EXPECT_EQ(min, (Vec2{0, 100}));
  EXPECT_EQ(max, (Vec2{400, 300}));
  min = {0, 0}, max = {400, 100};
  // The height of 100 now limits the width to 100. Pivot x 0 leaves the free 300 on the right, and
  // pivot y has nothing to share.
  fitAspect(min, max, 1, {0, 1});
  EXPECT_EQ(min, (Vec2{0, 0}));
  EXPECT_EQ(max, (Vec2{100, 100}));
}

}  // namespace
}  // namespace kd
