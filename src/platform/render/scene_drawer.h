#pragma once
// Draws the scene into an SDL renderer: the letterboxed reference frame (black bars), then the
// UI elements under canvases back to front. The order is the one pointer routing uses: each
// element takes the sortingOrder of its layer (the nearest canvas that is a root canvas or
// overrides sorting), and elements of one sortingOrder draw in depth-first hierarchy order.
// Inactive objects and disabled components are skipped; masks clip their children to their
// rect; particle effects draw in the layer of the canvas they sit under (or layer 0).
#include <SDL.h>

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/frame_signature.h"
#include "platform/render/particle_drawer.h"
#include "platform/render/scaled_copies.h"

namespace kd {

class Engine;
class Component;
class GameObject;
class Image;
class RawImage;
class Text;
class TextureCache;
class TextRenderer;
struct ImageMesh;

class SceneDrawer {
 public:
  SceneDrawer(Engine& engine, SDL_Renderer* renderer, TextureCache& textures, TextRenderer& texts);

  // Draws one frame over a target of the given size (pixels).
  void draw(int width, int height) {
    prepare(width, height);
    paint();
  }
  // Works out what the frame shows, and its signature, without drawing anything.
  void prepare(int width, int height);
  // Draws the prepared frame.
  void paint();
  // Paints the prepared frame again only where it differs from the last one painted, which the
  // target must still show, and returns those rectangles (empty when nothing visible changed).
  // Each rectangle is cleared and every element reaching into it drawn again, cut to it, so it
  // ends up as a full paint would leave it. Where the frame changed as a whole (size, letterbox,
  // clear colour, runtime sprites, drawing order) or over most of the target, it paints it all.
  std::vector<SDL_Rect> paintChanges();
  // True when the last paint covered the whole target.
  bool paintedWhole() const { return paintedWhole_; }
  // True when the prepared frame would look different from the last one painted.
  bool changedSincePaint() const { return !painted_ || !(signature_ == paintedSignature_); }

  // The colour of the reference frame where nothing is drawn.
  Color clearColor{0.19f, 0.30f, 0.47f, 1};
  // Straight copies at another size than the picture's are scaled once into a picture of the
  // drawn size (see ScaledCopies): set for a software target that is repainted in part, so a
  // partial repaint matches a full one. Left off, frames are drawn exactly as SDL scales them.
  bool copiesScaledOnce = false;

  // Objects whose subtrees the next frames leave out, as if inactive (a picture taken without
  // the buttons over it). Set and cleared around one draw; never kept across frames.
  std::vector<const GameObject*> leftOut;

  // Elements drawn in the last frame (tests, diagnostics).
  size_t drawnElements() const { return drawn_; }

 private:
  struct Item {
    Component* component;
    int sortingOrder;
    SDL_Rect clip;
    bool clipped;
    size_t wordsBegin = 0;  // its part of the signature
    size_t wordsEnd = 0;
    SDL_Rect bounds{};      // the target pixels it may touch
    long painted = -1;      // the same element in the last painted frame, if it was there
  };
  void collect(GameObject& object, int sortingOrder, bool underCanvas, SDL_Rect clip, bool clipped);
  // What a component is to the drawer (KindBits), worked out once per component class: the walk
  // over the scene runs every frame, also on a still screen.
  enum KindBit : std::uint8_t { kCanvas = 1, kMask = 2, kRectMask = 4, kParticles = 8, kGraphic = 16 };
  std::uint8_t kindOf(const Component& component);
  // Finds each element in the last painted frame and works out its bounds (kept when unchanged).
  void settleBounds();
  SDL_Rect boundsOf(const Item& item);
  // Paints the whole target (null) or one rectangle of it.
  void paintArea(const SDL_Rect* area);
  void remember();
  void drawImage(Image& image);
  void drawRawImage(RawImage& image);
  void drawText(Text& text);
  // Calls `draw(min, max, texture, colour)` for each laid-out piece of a text, in local units.
  template <typename Draw>
  void forEachTextPiece(Text& text, Draw&& draw);
  void drawParticles(Component& particles);
  // `opaque`: the texture has no transparent texel, so a straight copy at full alpha needs no blending.
  void drawMesh(const GameObject& object, const ImageMesh& mesh, SDL_Texture* texture, Color color, bool opaque = false);
  bool drawQuad(SDL_Texture* texture, SDL_Color color, bool opaque);
  Vec2 toTarget(Vec2 world) const;
  float pixelsPerLocalUnit(const GameObject& object) const;
  bool clipRectOf(const GameObject& object, SDL_Rect& out) const;

  Engine& engine_;
  SDL_Renderer* renderer_;
  TextureCache& textures_;
  TextRenderer& texts_;
  std::vector<Item> items_;
  std::vector<std::pair<const std::type_info*, std::uint8_t>> kinds_;
  SDL_Rect viewport_{};
  int height_ = 0;
  size_t drawn_ = 0;
  std::vector<SDL_Vertex> vertices_;
  FrameSignature signature_;
  FrameSignature paintedSignature_;
  size_t headerWords_ = 0;  // the words before the first element's
  // The last painted frame's elements, known by address only: never reached through it.
  struct PaintedItem {
    std::uintptr_t id = 0;
    size_t wordsBegin = 0;
    size_t wordsEnd = 0;
    SDL_Rect bounds{};
  };
  std::vector<PaintedItem> paintedItems_;
  std::unordered_map<std::uintptr_t, size_t> paintedIndex_;
  int width_ = 0;
  bool painted_ = false;
  bool paintedWhole_ = false;
  std::uint64_t prepared_ = 0;
  ParticleDrawer particles_;
  ScaledCopies scaled_;
};

}  // namespace kd
