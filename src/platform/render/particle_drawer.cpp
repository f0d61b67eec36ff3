#include "platform/render/particle_drawer.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/particle_system.h"
#include "platform/render/texture_cache.h"

namespace kd {
namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }

// Edges on whole pixels, as the other pictures have them.
SDL_FRect snapped(const SDL_FRect& r) {
  const float x0 = std::round(r.x), y0 = std::round(r.y);
  return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}

}  // namespace

void ParticleDrawer::draw(const ParticleSystem& system, const std::function<Vec2(Vec2)>& toTarget, float pixelsPerUnit) {
  const auto& particles = system.particles();
  if (particles.empty()) return;
  // One texture for the whole effect, rasterised at the largest particle's size.
  float largest = 0;
  for (const Particle& p : particles) largest = std::max(largest, p.size);
  const Texture* texture = nullptr;
  if (!system.sprite.empty()) texture = textures_.sprite(system.sprite.name, Vec2{largest, largest} * pixelsPerUnit);
  if (!texture) texture = textures_.softDot();
  SDL_Texture* t = texture ? texture->texture : nullptr;
  for (const Particle& p : particles) {
    if (p.color.a <= 0 || p.size <= 0) continue;
    const Vec2 centre = toTarget(p.position.xy());
    const float side = p.size * pixelsPerUnit;
    if (side < 0.5f) continue;
    const SDL_FRect rect{centre.x - side / 2, centre.y - side / 2, side, side};
    const SDL_FRect dst = p.rotation == 0 ? snapped(rect) : rect;
    const SDL_Color c{channel(p.color.r), channel(p.color.g), channel(p.color.b), channel(p.color.a)};
    ++drawn_;
    if (!t) {
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &dst);
      continue;
    }
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    // Screen y points down, so a turn counter-clockwise in the world is a negative angle here.
    if (p.rotation == 0) SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    else SDL_RenderCopyExF(renderer_, t, nullptr, &dst, -static_cast<double>(p.rotation), nullptr, SDL_FLIP_NONE);
  }
  if (t) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  }
}

}  // namespace kd
