#pragma once
// What one frame would show, written down as a row of numbers: the target and reference frame,
// then for every element to draw, in drawing order, everything its pixels follow from (world
// transform, rect, clip, colour, sprite, fill, text, particles). Two equal signatures draw the
// same frame, so an unchanged signature lets the renderer skip drawing and presenting.
//
// It is taken from the state itself rather than from flags set by each change, because much of
// that state is plain fields written directly by components and animation tracks: nothing a
// writer forgets to report can leave a stale picture on the screen.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace kd {

class Component;

class FrameSignature {
 public:
  void clear() { words_.clear(); }
  void add(std::uint64_t word) { words_.push_back(word); }
  void add(float value);
  void add(Vec2 v) { add(v.x), add(v.y); }
  void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
  void add(const SDL_Rect& r);
  void add(std::string_view text);
  void add(const void* pointer) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
  // One element to draw with its clip; an element of a kind it doesn't know never matches, so
  // it is drawn every frame.
  void addElement(const Component& element, const SDL_Rect& clip, std::uint64_t frame);

  bool operator==(const FrameSignature& other) const { return words_ == other.words_; }
  size_t size() const { return words_.size(); }
  // True when words [begin, end) here equal words [otherBegin, otherEnd) of `other`: one
  // element's part of two frames.
  bool sameWords(size_t begin, size_t end, const FrameSignature& other, size_t otherBegin, size_t otherEnd) const {
    return end - begin == otherEnd - otherBegin &&
           std::equal(words_.begin() + static_cast<std::ptrdiff_t>(begin), words_.begin() + static_cast<std::ptrdiff_t>(end),
                      other.words_.begin() + static_cast<std::ptrdiff_t>(otherBegin));
  }

 private:
  std::vector<std::uint64_t> words_;
};

}  // namespace kd
