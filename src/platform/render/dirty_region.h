#pragma once
// The parts of the target a frame has to paint again: rectangles gathered from the elements that
// changed (where they were and where they are now), merged where they touch or lie close, so a
// few rectangles are painted instead of many small ones. Past a handful of rectangles, or most
// of the target, it becomes the whole target: one full paint is then cheaper than the pieces.
#include <SDL.h>

#include <vector>

namespace kd {

class DirtyRegion {
 public:
  // A region over a target of `width` x `height` pixels.
  void reset(int width, int height);
  // Adds a rectangle (cut to the target; empty ones are ignored).
  void add(const SDL_Rect& rect);
  void addWholeTarget() { whole_ = true; }

  bool whole() const { return whole_; }
  bool empty() const { return !whole_ && rects_.empty(); }
  // The rectangles to paint: the whole target when whole().
  std::vector<SDL_Rect> rects() const;

  // Rectangles closer than this are painted as one.
  static constexpr int kMergeGap = 16;
  // More rectangles than this are painted as their bounding box.
  static constexpr size_t kMostRects = 8;

 private:
  void settle();

  int width_ = 0;
  int height_ = 0;
  bool whole_ = false;
  std::vector<SDL_Rect> rects_;
};

}  // namespace kd
