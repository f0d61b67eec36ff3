#pragma once
// Pictures copied at another size than their own, scaled once into a texture of exactly the
// drawn size, so the frame copies them pixel for pixel. With the software renderer this is what
// makes a repaint of part of the screen match a full paint: SDL scales a copy cut by a clip
// rectangle from a rounded part of the picture, which shifts its pixels a little, while a copy
// at the picture's own size is simply cut. It also saves scaling a still picture every frame.
// The scaling itself is SDL's (a copy into the texture, no blending), as an uncut copy does it.
//
// A texture is known by a serial stamped into its user data on first use, so a new texture at a
// freed one's address never finds the old copy. Copies unused for a while are dropped, and the
// ones the last frame did not use are held to 1 MiB: an element scaled by an animation makes
// a new copy nearly every frame, and kept for their while those were a fifth of the window's memory.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>

namespace kd {

class ScaledCopies {
 public:
  explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~ScaledCopies();
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // `source`'s rectangle `from` scaled to `width` x `height` texels (alpha and colours as they
  // are; blending on); null when it can't be made.
  SDL_Texture* scaled(SDL_Texture* source, const SDL_Rect& from, int width, int height);
  // Called once a drawn frame: drops copies unused for a while.
  void endFrame();

  size_t size() const { return copies_.size(); }
  // Bytes held by copies the frame just drawn did not use, at most this many once it ends.
  static constexpr std::size_t kSpareBytes = 1u << 20;
  std::size_t bytes() const { return bytes_; }

 private:
  struct Copy {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
  };
  using Key = std::tuple<std::uintptr_t, int, int, int, int, int, int>;  // serial, from, size
  std::uintptr_t serialOf(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  std::map<Key, Copy> copies_;
  std::uintptr_t nextSerial_ = 1;
  std::uint64_t frame_ = 0;
  std::size_t bytes_ = 0;
  void drop(std::map<Key, Copy>::iterator it);
};

}  // namespace kd
