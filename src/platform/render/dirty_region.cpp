#include "platform/render/dirty_region.h"

#include <algorithm>

namespace kd {
namespace {

long long area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect bothOf(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u{};
  SDL_UnionRect(&a, &b, &u);
  return u;
}

bool close(const SDL_Rect& a, const SDL_Rect& b, int gap) {
  return a.x - gap < b.x + b.w && b.x - gap < a.x + a.w && a.y - gap < b.y + b.h && b.y - gap < a.y + a.h;
}

}  // namespace

void DirtyRegion::reset(int width, int height) {
  width_ = width;
  height_ = height;
  whole_ = false;
  rects_.clear();
}

void DirtyRegion::add(const SDL_Rect& rect) {
  if (whole_) return;
  const SDL_Rect target{0, 0, width_, height_};
  SDL_Rect cut{};
  if (SDL_IntersectRect(&rect, &target, &cut) != SDL_TRUE) return;
  rects_.push_back(cut);
  settle();
}

// Merges rectangles that lie close until none do; too many, or too much of the target, paints all.
void DirtyRegion::settle() {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects_.size() && !merged; ++j)
        if (close(rects_[i], rects_[j], kMergeGap)) {
          rects_[i] = bothOf(rects_[i], rects_[j]);
          rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
  }
  if (rects_.size() > kMostRects) {
    SDL_Rect all = rects_.front();
    for (const SDL_Rect& r : rects_) all = bothOf(all, r);
    rects_ = {all};
  }
  long long painted = 0;
  for (const SDL_Rect& r : rects_) painted += area(r);
  // Past about two thirds of the target the pieces cost as much as one full paint.
  if (painted * 3 > static_cast<long long>(width_) * height_ * 2) {
    whole_ = true;
    rects_.clear();
  }
}

std::vector<SDL_Rect> DirtyRegion::rects() const {
  if (whole_) return {SDL_Rect{0, 0, width_, height_}};
  return rects_;
}

}  // namespace kd
