#pragma once
// The shapes images are drawn with, in the element's local space: a rect, a part of a rect
// (horizontal and vertical fill) or a pie (radial fill, clockwise from the fill origin), each
// vertex with its texture coordinate (u to the right, v downwards from the texture's top row).
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/image.h"

namespace kd {

struct MeshVertex {
  Vec2 position;  // local space, y up
  Vec2 uv;
};

struct ImageMesh {
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;  // triangles
  bool empty() const { return indices.empty(); }
};

// The whole rect [min, max] showing the texture part [uvMin, uvMax] (uvMin is the top left).
ImageMesh rectMesh(Vec2 min, Vec2 max, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
// The filled part of the rect [min, max] for a fill amount (clamped to 0..1). The texture
// covers the whole rect, so the shown part keeps its place in the picture.
ImageMesh filledMesh(Vec2 min, Vec2 max, FillMethod method, int fillOrigin, float amount);
// The largest rect with the aspect `aspect` (width / height) inside [min, max], placed by the
// pivot as the free space is shared out (pivot 0.5 centres).
void fitAspect(Vec2& min, Vec2& max, float aspect, Vec2 pivot);

}  // namespace kd
