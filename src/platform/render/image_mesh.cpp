/*
 * Builds the triangles for whole and partly filled images. filledMesh settles the empty and full
 * cases first, cuts a smaller rect for straight fills, and makes a fan around the centre for the
 * radial one. Texture coordinates of a part are measured against the whole rect, so the picture
 * doesn't stretch as the fill changes. fitAspect stands apart and only shrinks a rect.
 */
#include "platform/render/image_mesh.h"

#include <cmath>
#include <numbers>

namespace kd {
namespace {

Vec2 uvOf(Vec2 p, Vec2 min, Vec2 max) {
  Vec2 size = max - min;
  // A rect with no width or height would divide by zero here.
  float u = size.x != 0 ? (p.x - min.x) / size.x : 0;
  float v = size.y != 0 ? (p.y - min.y) / size.y : 0;
  // Positions grow upwards but v grows downwards, so v is turned over.
  return {u, 1 - v};
}

ImageMesh rectPart(Vec2 min, Vec2 max, Vec2 partMin, Vec2 partMax) {
  ImageMesh m;
  const Vec2 corners[4] = {partMin, {partMax.x, partMin.y}, partMax, {partMin.x, partMax.y}};
  for (Vec2 c : corners) m.vertices.push_back({c, uvOf(c, min, max)});
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

// A point on the square [-1, 1]^2's edge in the direction `angle`.
Vec2 squareEdge(double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  // Dividing by the larger part puts it at 1 or -1: 45 degrees gives the corner (1, 1), 0 degrees
  // gives (1, 0).
  double k = std::max(std::fabs(c), std::fabs(s));
  return {static_cast<float>(c / k), static_cast<float>(s / k)};
}

}  // namespace

ImageMesh rectMesh(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax) {
  ImageMesh m;
  m.vertices = {{min, {uvMin.x, uvMax.y}}, {{max.x, min.y}, uvMax}, {max, {uvMax.x, uvMin.y}}, {{min.x, max.y}, uvMin}};
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

ImageMesh filledMesh(Vec2 min, Vec2 max, FillMethod method, int fillOrigin, float amount) {
  amount = clamp01(amount);
  if (amount <= 0) return {};
  if (amount >= 1) return rectMesh(min, max);
  const Vec2 size = max - min;
  switch (method) {
    case FillMethod::Horizontal:
      if (fillOrigin == 1) return rectPart(min, max, {max.x - size.x * amount, min.y}, max);
      return rectPart(min, max, min, {min.x + size.x * amount, max.y});
    case FillMethod::Vertical:
      if (fillOrigin == 1) return rectPart(min, max, {min.x, max.y - size.y * amount}, max);
      return rectPart(min, max, min, {max.x, min.y + size.y * amount});
    case FillMethod::Radial360:
      break;
  }
  // A fan around the centre: from the origin's edge, clockwise, through the corners it passes.
  constexpr double pi = std::numbers::pi;
  static const double kStart[4] = {-pi / 2, 0, pi / 2, pi};  // bottom, right, top, left
  // The double remainder brings negative origins into 0..3 as well: -1 becomes 3.
  const double start = kStart[(fillOrigin % 4 + 4) % 4];
  // Angles fall as the fill goes clockwise: 0.25 from the bottom runs from -90 to -180 degrees,
  // the left.
  const double end = start - amount * 2 * pi;
  std::vector<Vec2> edge{squareEdge(start)};
  // Corners sit at odd multiples of 45 degrees; walk down from the start.
  double corner = std::floor((start - pi / 4) / (pi / 2)) * (pi / 2) + pi / 4;
  if (corner >= start - 1e-9) corner -= pi / 2;
  // From the bottom, the first corner is at -135 degrees. The small margin keeps a corner from
  // being added twice when the fill ends on it.
  for (; corner > end + 1e-9; corner -= pi / 2) edge.push_back(squareEdge(corner));
  edge.push_back(squareEdge(end));

  ImageMesh m;
  const Vec2 centre = min + size * 0.5f;
  auto place = [&](Vec2 sq) { return Vec2{min.x + (sq.x + 1) * 0.5f * size.x, min.y + (sq.y + 1) * 0.5f * size.y}; };
  m.vertices.push_back({centre, uvOf(centre, min, max)});
  for (Vec2 e : edge) {
    Vec2 p = place(e);
    m.vertices.push_back({p, uvOf(p, min, max)});
  }
  // Vertex 0 is the centre, so three edge points give the triangles 0 1 2 and 0 2 3.
  for (int i = 1; i + 1 < static_cast<int>(m.vertices.size()); ++i) {
    m.indices.push_back(0);
    m.indices.push_back(i);
    m.indices.push_back(i + 1);
  }
  return m;
}

void fitAspect(Vec2& min, Vec2& max, float aspect, Vec2 pivot) {
  // Written this way round so that NaN is turned away too.
  if (!(aspect > 0)) return;
  Vec2 size = max - min;
  if (size.x <= 0 || size.y <= 0) return;
  if (size.x / size.y > aspect) {
    float w = size.y * aspect;
    // A 200x100 rect with aspect 1 and pivot 0.5 has 100 to spare, so its left edge moves in by
    // 50.
    min.x += (size.x - w) * pivot.x;
    max.x = min.x + w;
  } else {
    float h = size.x / aspect;
    min.y += (size.y - h) * pivot.y;
    max.y = min.y + h;
  }
}

}  // namespace kd
