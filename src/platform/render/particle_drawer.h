#pragma once
// Draws one particle effect: each living particle as its sprite (or the soft dot) tinted with its
// colour, centred on its world position, sized and turned as the simulation left it. The scene
// drawer calls it in the effect's place in the drawing order.
#include <SDL.h>

#include <functional>

#include "platform/core/math.h"

namespace kd {

class ParticleSystem;
class TextureCache;

class ParticleDrawer {
 public:
  // `toTarget` maps a world position to a target pixel; `pixelsPerUnit` is the world scale there.
  ParticleDrawer(SDL_Renderer* renderer, TextureCache& textures) : renderer_(renderer), textures_(textures) {}

  void draw(const ParticleSystem& system, const std::function<Vec2(Vec2)>& toTarget, float pixelsPerUnit);

  // Particles drawn by the last calls since the counter was reset (tests, diagnostics).
  size_t drawnParticles() const { return drawn_; }
  void resetCount() { drawn_ = 0; }

 private:
  SDL_Renderer* renderer_;
  TextureCache& textures_;
  size_t drawn_ = 0;
};

}  // namespace kd
