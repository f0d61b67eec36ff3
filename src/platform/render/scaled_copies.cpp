/*
 * Makes and keeps resized copies of textures by drawing the source into a render target once. A
 * request looks up source serial, source rectangle and size, and makes the copy on a miss. Copies
 * belong to this cache and stay valid until endFrame, which ages them and frees old ones, so
 * callers must not hold them across frames.
 */
#include "platform/render/scaled_copies.h"

#include <iterator>

namespace kd {
namespace {

// Drawn frames a copy is kept without being used. Short: an element scaled by an animation
// takes a new size nearly every frame, and each of those copies is seldom used again.
constexpr std::uint64_t kKeptFrames = 30;

}  // namespace

// Runs before the renderer is destroyed, since SDL frees a renderer's textures along with it.
ScaledCopies::~ScaledCopies() {
  for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
}

std::uintptr_t ScaledCopies::serialOf(SDL_Texture* texture) {
  auto serial = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture));
  // Zero means no serial yet, so numbering starts at 1. Nothing else may use these textures' user
  // data.
  if (serial == 0) {
    serial = nextSerial_++;
    SDL_SetTextureUserData(texture, reinterpret_cast<void*>(serial));
  }
  return serial;
}

SDL_Texture* ScaledCopies::scaled(SDL_Texture* source, const SDL_Rect& from, int width, int height) {
  if (!source || width <= 0 || height <= 0) return nullptr;
  const Key key{serialOf(source), from.x, from.y, from.w, from.h, width, height};
  if (auto found = copies_.find(key); found != copies_.end()) {
    found->second.lastUsed = frame_;
    return found->second.texture;
  }
  Uint32 format = 0;
  if (SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!copy) return nullptr;

  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip{};
  SDL_RenderGetClipRect(renderer_, &clip);
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(source, &blend);
  SDL_GetTextureColorMod(source, &r, &g, &b);
  SDL_GetTextureAlphaMod(source, &a);
  // Copied without blending or tint, so the new texture's undefined contents don't show through;
  // the caller tints the copy when drawing it.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  bool made = SDL_SetRenderTarget(renderer_, copy) == 0;
  if (made) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    made = SDL_RenderCopy(renderer_, source, &from, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, target);
  }
  // SDL reports an empty rectangle when clipping is off, so that goes back as null.
  SDL_RenderSetClipRect(renderer_, clip.w > 0 && clip.h > 0 ? &clip : nullptr);
  SDL_SetTextureBlendMode(source, blend);
  SDL_SetTextureColorMod(source, r, g, b);
  SDL_SetTextureAlphaMod(source, a);
  if (!made) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * SDL_BYTESPERPIXEL(format);
  copies_[key] = {copy, frame_, bytes};
  bytes_ += bytes;
  return copy;
}

void ScaledCopies::drop(std::map<Key, Copy>::iterator it) {
  SDL_DestroyTexture(it->second.texture);
  bytes_ -= it->second.bytes;
  copies_.erase(it);
}

void ScaledCopies::endFrame() {
  const std::uint64_t drawn = frame_;
  ++frame_;
  std::size_t spare = 0;
  for (auto it = copies_.begin(); it != copies_.end();) {
    auto next = std::next(it);
    // A copy last used in frame 10 goes at the end of frame 40, when 41 - 10 exceeds 30.
    if (frame_ - it->second.lastUsed > kKeptFrames) drop(it);
    else if (it->second.lastUsed != drawn) spare += it->second.bytes;
    it = next;
  }
  // Over the allowance, the copies unused longest go first.
  while (spare > kSpareBytes) {
    auto oldest = copies_.end();
    for (auto it = copies_.begin(); it != copies_.end(); ++it)
      if (it->second.lastUsed != drawn && (oldest == copies_.end() || it->second.lastUsed < oldest->second.lastUsed)) oldest = it;
    if (oldest == copies_.end()) break;
    spare -= oldest->second.bytes;
    drop(oldest);
  }
}

}  // namespace kd
