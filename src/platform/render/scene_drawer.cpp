/*
 * Turns the object tree into a sorted list of drawable components and paints it with SDL, whole or
 * only where it changed. prepare must come first: it fits the camera, collects the items and
 * writes a signature of the target and of each item. paint or paintChanges then settles each
 * item's bounds, draws through paintArea, and stores signature and bounds as the record the next
 * paintChanges compares with. Images, raw images and text all end in drawMesh, which copies
 * rectangles and leaves other shapes to triangles.
 */
#include "platform/render/scene_drawer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animation/particle_system.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/render/dirty_region.h"
#include "platform/render/image_mesh.h"
#include "platform/render/runtime_sprites.h"
#include "platform/render/particle_drawer.h"
#include "platform/render/text_renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/text.h"


namespace kd {
namespace {

// Rounds to the nearest step after clamping: 0.5 gives 127.5, so 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Edges on whole pixels: the software renderer cuts fractions off, which would leave a
// one-pixel gap along the edge of a full-screen picture.
SDL_FRect snapped(const SDL_FRect& r) {
  // Rounds both edges and takes the width from them: x 10.4 with width 5.3 runs from 10 to 16, so
  // 6 wide. Rounding the width by itself would give 5 and open a gap to a neighbour that starts at
  // 15.7.
  const float x0 = std::round(r.x), y0 = std::round(r.y);
  return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
  return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE;
}

// Pixels an element may reach beyond its exact outline: rounding to whole pixels, filtering.
constexpr int kBoundsMargin = 2;

SDL_Rect outward(float x0, float y0, float x1, float y1) {
  // Grows to whole pixels, then by the margin: 10.3 to 20.2 becomes 8 to 23.
  const int left = static_cast<int>(std::floor(x0)) - kBoundsMargin, top = static_cast<int>(std::floor(y0)) - kBoundsMargin;
  return {left, top, static_cast<int>(std::ceil(x1)) + kBoundsMargin - left, static_cast<int>(std::ceil(y1)) + kBoundsMargin - top};
}

}  // namespace

SceneDrawer::SceneDrawer(Engine& engine, SDL_Renderer* renderer, TextureCache& textures, TextRenderer& texts)
    : engine_(engine), renderer_(renderer), textures_(textures), texts_(texts), particles_(renderer, textures), scaled_(renderer) {}

// Flips y, because the camera's screen counts up from the bottom and SDL counts down from the top:
// on a target 1280 high, 1200 becomes 80. Needs the height that prepare stores.
Vec2 SceneDrawer::toTarget(Vec2 world) const {
  Vec3 s = engine_.service<Camera>().worldToScreen({world.x, world.y, 0});
  return {s.x, static_cast<float>(height_) - s.y};
}

// Measures the transformed local x axis, so turning the object doesn't change the result. A
// different scale along y is not taken into account.
float SceneDrawer::pixelsPerLocalUnit(const GameObject& object) const {
  const Camera& camera = engine_.service<Camera>();
  return object.localToWorld().applyVector({1, 0}).length() * Camera::kPixelsPerUnit * camera.scale();
}

bool SceneDrawer::clipRectOf(const GameObject& object, SDL_Rect& out) const {
  const Affine2 m = object.localToWorld();
  const Vec2 min = object.rectMin();
  const Vec2 max = min + object.rectSize();
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  // All four corners are needed, as a turn can make any of them the outermost. A turned object
  // therefore gets the upright box around it, which is larger than its own shape.
  for (Vec2 c : {min, Vec2{max.x, min.y}, max, Vec2{min.x, max.y}}) {
    Vec2 p = toTarget(m.apply(c));
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
  out = {left, top, std::max(0, static_cast<int>(std::lround(x1)) - left), std::max(0, static_cast<int>(std::lround(y1)) - top)};
  return true;
}

void SceneDrawer::prepare(int width, int height) {
  height_ = height;
  Camera& camera = engine_.service<Camera>();
  // Set before collecting, because canvases that follow the screen and every clip rectangle are
  // worked out through the camera.
  if (camera.screenWidth() != width || camera.screenHeight() != height) camera.setScreenSize(width, height);

  // The letterboxed reference frame; bars stay black.
  const float scale = camera.scale();
  const Vec2 origin = camera.viewportOrigin();
  const int vw = static_cast<int>(std::lround(Camera::kReferenceWidth * scale));
  const int vh = static_cast<int>(std::lround(Camera::kReferenceHeight * scale));
  const int vx = static_cast<int>(std::lround(origin.x));
  // The origin is measured from the bottom, so the top edge is the height less the origin and the
  // frame's own height.
  viewport_ = {vx, height - static_cast<int>(std::lround(origin.y)) - vh, vw, vh};

  items_.clear();
  for (const auto& root : engine_.roots()) collect(*root, 0, false, viewport_, false);
  // Must be stable: items with equal order keep the order collect gave them, parents before
  // children.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.sortingOrder < b.sortingOrder; });

  ++prepared_;
  width_ = width;
  signature_.clear();
  // These first words describe what concerns the whole target. When one of them differs,
  // paintChanges repaints everything; a new run-time sprite does that too, since the version
  // doesn't say which elements show it.
  signature_.add(SDL_Rect{width, height, 0, 0});
  signature_.add(viewport_);
  signature_.add(clearColor);
  signature_.add(static_cast<std::uint64_t>(engine_.service<RuntimeSprites>().version()));
  headerWords_ = signature_.size();
  for (Item& item : items_) {
    // Each item remembers its own stretch of words, so it can be compared with its earlier stretch
    // even when items before it came or went.
    item.wordsBegin = signature_.size();
    signature_.addElement(*item.component, item.clipped ? item.clip : viewport_, prepared_);
    item.wordsEnd = signature_.size();
  }
}

void SceneDrawer::paint() {
  // A full paint doesn't use the bounds itself, but remember stores them and the next paintChanges
  // needs them to know what to erase.
  settleBounds();
  drawn_ = 0;
  paintArea(nullptr);
  paintedWhole_ = true;
  remember();
}

// Gathers the areas where this frame differs from the last painted one, repaints each and returns
// them. With no difference nothing is drawn, not even the background.
std::vector<SDL_Rect> SceneDrawer::paintChanges() {
  settleBounds();
  DirtyRegion region;
  region.reset(width_, height_);
  if (!painted_ || !signature_.sameWords(0, headerWords_, paintedSignature_, 0, headerWords_)) region.addWholeTarget();
  std::vector<bool> kept(paintedItems_.size(), false);
  long lastKept = -1;
  for (const Item& item : items_) {
    if (region.whole()) break;
    // Not in the last painted frame, so only its new place needs painting.
    if (item.painted < 0) {
      region.add(item.bounds);
      continue;
    }
    const PaintedItem& old = paintedItems_[static_cast<size_t>(item.painted)];
    kept[static_cast<size_t>(item.painted)] = true;
    // Elements drawn in another order may cover each other differently anywhere.
    if (item.painted < lastKept) region.addWholeTarget();
    lastKept = item.painted;
    if (!signature_.sameWords(item.wordsBegin, item.wordsEnd, paintedSignature_, old.wordsBegin, old.wordsEnd)) {
      // The old place must be repainted to erase the element and the new one to show it. A button
      // moved from x 100 to x 300 dirties both spots.
      region.add(old.bounds);
      region.add(item.bounds);
    }
  }
  // Elements that are gone leave their old pixels behind, so what lay beneath is painted again.
  // The marks are complete here unless the region is already whole, and then they aren't needed.
  for (size_t i = 0; i < paintedItems_.size() && !region.whole(); ++i)
    if (!kept[i]) region.add(paintedItems_[i].bounds);

  drawn_ = 0;
  std::vector<SDL_Rect> rects = region.rects();
  if (region.whole()) paintArea(nullptr);
  else
    for (const SDL_Rect& r : rects) paintArea(&r);
  paintedWhole_ = region.whole();
  remember();
  return rects;
}

// Paints background and items inside one rectangle, or the whole target when it is null.
// Everything overlapping the rectangle is redrawn, changed or not, because the background fill
// wipes it first.
void SceneDrawer::paintArea(const SDL_Rect* area) {
  SDL_RenderSetClipRect(renderer_, area);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // SDL_RenderClear ignores the clip rectangle and would wipe the pixels that are to be kept, so a
  // part is filled instead.
  if (area) SDL_RenderFillRect(renderer_, area);
  else SDL_RenderClear(renderer_);
  SDL_Color clear = sdlColor(clearColor);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
  SDL_Rect frame = viewport_;
  if (!area || intersect(viewport_, *area, frame)) SDL_RenderFillRect(renderer_, &frame);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  for (const Item& item : items_) {
    SDL_Rect clip = item.clipped ? item.clip : viewport_;
    // Cutting the clip to the area keeps an element that reaches beyond it from blending a second
    // time over pixels that weren't cleared.
    if (area && (!SDL_HasIntersection(&item.bounds, area) || !intersect(clip, *area, clip))) continue;
    if (clip.w <= 0 || clip.h <= 0) continue;
    SDL_RenderSetClipRect(renderer_, &clip);
    Component* c = item.component;
    // Whatever is none of these three is a particle system, as collect lets nothing else into the
    // list.
    if (auto* text = dynamic_cast<Text*>(c)) drawText(*text);
    else if (auto* image = dynamic_cast<Image*>(c)) drawImage(*image);
    else if (auto* raw = dynamic_cast<RawImage*>(c)) drawRawImage(*raw);
    else drawParticles(*c);
    ++drawn_;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneDrawer::remember() {
  // Ends the frame for the scaled copies too. After a partial paint only copies drawn in the
  // painted areas count as used.
  scaled_.endFrame();
  paintedSignature_ = signature_;
  paintedItems_.clear();
  paintedIndex_.clear();
  for (const Item& item : items_) {
    // The address serves as a key only; the component may be gone by the next frame, so it must
    // not be followed.
    const auto id = reinterpret_cast<std::uintptr_t>(item.component);
    paintedIndex_[id] = paintedItems_.size();
    paintedItems_.push_back({id, item.wordsBegin, item.wordsEnd, item.bounds});
  }
  painted_ = true;
}

// Matches each item with its record from the last painted frame (-1 when it has none) and finds
// its bounds. Unchanged items reuse the old ones, which saves laying out text and walking
// particles again.
void SceneDrawer::settleBounds() {
  const bool sameHeader = painted_ && signature_.sameWords(0, headerWords_, paintedSignature_, 0, headerWords_);
  for (Item& item : items_) {
    item.painted = -1;
    if (painted_) {
      const auto id = reinterpret_cast<std::uintptr_t>(item.component);
      if (auto found = paintedIndex_.find(id); found != paintedIndex_.end()) item.painted = static_cast<long>(found->second);
    }
    // An unchanged element on an unchanged target covers the same pixels as before.
    if (item.painted >= 0 && sameHeader) {
      const PaintedItem& old = paintedItems_[static_cast<size_t>(item.painted)];
      if (signature_.sameWords(item.wordsBegin, item.wordsEnd, paintedSignature_, old.wordsBegin, old.wordsEnd)) {
        item.bounds = old.bounds;
        continue;
      }
    }
    item.bounds = boundsOf(item);
  }
}

// Gives a rectangle that covers all the item may draw, cut to its clip. Too large only costs
// painting; too small would leave stale pixels on the screen.
SDL_Rect SceneDrawer::boundsOf(const Item& item) {
  SDL_Rect clip = item.clipped ? item.clip : viewport_;
  SDL_Rect bounds = clip;
  Component* c = item.component;
  if (auto* particles = dynamic_cast<ParticleSystem*>(c)) {
    const float pixelsPerUnit = Camera::kPixelsPerUnit * engine_.service<Camera>().scale();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Particle& p : particles->particles()) {
      const Vec2 centre = toTarget(p.position.xy());
      // The exact factor is about 0.7071, so a 100 pixel particle gets a reach of 71, a little
      // more than its corners need.
      const float reach = p.size * pixelsPerUnit * 0.71f;  // half the diagonal: any turn
      x0 = std::min(x0, centre.x - reach), y0 = std::min(y0, centre.y - reach);
      x1 = std::max(x1, centre.x + reach), y1 = std::max(y1, centre.y + reach);
    }
    // With no particles x0 is still infinite and x1 minus infinite, so the test fails and the
    // bounds are empty.
    bounds = x0 <= x1 ? outward(x0, y0, x1, y1) : SDL_Rect{0, 0, 0, 0};
  } else if (auto* text = dynamic_cast<Text*>(c)) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    forEachTextPiece(*text, [&](Vec2 pMin, Vec2 pMax, SDL_Texture*, Color) {
      const Affine2 m = text->gameObject().localToWorld();
      for (Vec2 corner : {pMin, Vec2{pMax.x, pMin.y}, pMax, Vec2{pMin.x, pMax.y}}) {
        const Vec2 p = toTarget(m.apply(corner));
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
    });
    bounds = x0 <= x1 ? outward(x0, y0, x1, y1) : SDL_Rect{0, 0, 0, 0};
  } else if (dynamic_cast<Image*>(c) || dynamic_cast<RawImage*>(c)) {
    SDL_Rect rect{};
    clipRectOf(c->gameObject(), rect);
    bounds = outward(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.x + rect.w),
                     static_cast<float>(rect.y + rect.h));
  }
  SDL_Rect cut{0, 0, 0, 0};
  if (!intersect(bounds, clip, cut)) return SDL_Rect{0, 0, 0, 0};
  return cut;
}

// Works out which roles a component has as bit flags, and keeps the answer per concrete type so
// the casts aren't repeated for every object in every frame. Types with no role are kept as 0 for
// the same reason.
std::uint8_t SceneDrawer::kindOf(const Component& component) {
  const std::type_info& type = typeid(component);
  for (const auto& [known, kind] : kinds_)
    if (known == &type) return kind;
  std::uint8_t kind = 0;
  if (dynamic_cast<const Canvas*>(&component)) kind |= kCanvas;
  if (dynamic_cast<const Mask*>(&component)) kind |= kMask;
  if (dynamic_cast<const RectMask2D*>(&component)) kind |= kRectMask;
  if (dynamic_cast<const ParticleSystem*>(&component)) kind |= kParticles;
  if (dynamic_cast<const Image*>(&component) || dynamic_cast<const RawImage*>(&component) || dynamic_cast<const Text*>(&component))
    kind |= kGraphic;
  kinds_.emplace_back(&type, kind);
  return kind;
}

// Walks the tree depth first. Order, canvas state and clip are passed by value, so what an object
// changes reaches its descendants but not its siblings.
void SceneDrawer::collect(GameObject& object, int sortingOrder, bool underCanvas, SDL_Rect clip, bool clipped) {
  // Leaves out the whole subtree, children included.
  if (!object.activeSelf() || object.destroyPending()) return;
  if (!leftOut.empty() && std::find(leftOut.begin(), leftOut.end(), &object) != leftOut.end()) return;
  // One look at the object's components: its canvas (a root canvas follows the screen, a resize
  // moves nothing else), masks and clipping. A canvas is a root one when no object above has an
  // enabled canvas, which is what `underCanvas` says here.
  const bool rootLevel = !underCanvas;
  bool layerFound = false, hideOwnGraphic = false, clips = false;
  for (const auto& component : object.components()) {
    const Component& c = *component;
    if (c.destroyed() || !c.enabled()) continue;
    const std::uint8_t kind = kindOf(c);
    if (kind & kCanvas) {
      auto& canvas = static_cast<Canvas&>(*component);
      // Done before any rectangle below is read, as those can depend on the canvas's size.
      if (rootLevel) canvas.fitToScreen();
      // The first canvas that qualifies decides the order; a nested one without its own sorting
      // stays in the layer above.
      if (!layerFound && (canvas.overrideSorting || rootLevel)) {
        sortingOrder = canvas.sortingOrder;
        layerFound = true;
      }
      underCanvas = true;
    }
    // A mask's own graphic may be hidden; its children are clipped to its (axis-aligned) rect.
    if (kind & kMask) {
      clips = true;
      if (!static_cast<const Mask&>(c).showMaskGraphic) hideOwnGraphic = true;
    }
    if (kind & kRectMask) clips = true;
  }
  // A second pass, because a canvas or mask may come after the graphic in the component list and
  // still decides whether it is drawn. Particles need no canvas and aren't hidden by the mask
  // setting.
  for (const auto& component : object.components()) {
    Component* c = component.get();
    if (!c->enabled()) continue;
    const std::uint8_t kind = kindOf(*c);
    if ((kind & kParticles) || (underCanvas && !hideOwnGraphic && (kind & kGraphic))) items_.push_back({c, sortingOrder, clip, clipped});
  }
  // Comes after the object's own graphics were added, so a mask clips its children but not itself.
  if (clips) {
    SDL_Rect own{}, both{};
    clipRectOf(object, own);
    // Nested clips only shrink: 0 to 100 inside 50 to 150 leaves 50 to 100. Without overlap the
    // clip is empty, and paintArea skips those items.
    if (!intersect(clip, own, both)) both = {0, 0, 0, 0};
    clip = both;
    clipped = true;
  }
  for (const auto& child : object.children()) collect(*child, sortingOrder, underCanvas, clip, clipped);
}

void SceneDrawer::drawMesh(const GameObject& object, const ImageMesh& mesh, SDL_Texture* texture, Color color, bool opaque) {
  if (mesh.empty() || color.a <= 0) return;
  const Affine2 m = object.localToWorld();
  const SDL_Color c = sdlColor(color);
  vertices_.clear();
  for (const MeshVertex& v : mesh.vertices) {
    Vec2 p = toTarget(m.apply(v.position));
    vertices_.push_back({{p.x, p.y}, c, {v.uv.x, v.uv.y}});
  }
  // True means the quad is dealt with, even if there was nothing to draw; false sends it on to the
  // triangles. drawQuad reads the corners from vertices_, so they must be filled first.
  if (mesh.vertices.size() == 4 && drawQuad(texture, c, opaque)) return;
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), mesh.indices.data(),
                     static_cast<int>(mesh.indices.size()));
}

// A quad that is still a rectangle on screen (turned or mirrored, not skewed) is copied: exact
// texel placement, and much faster than triangles in the software renderer.
bool SceneDrawer::drawQuad(SDL_Texture* texture, SDL_Color c, bool opaque) {
  // Corners in order: lower left, lower right, upper right, upper left (of the local rect).
  const SDL_FPoint p0 = vertices_[0].position, p1 = vertices_[1].position, p3 = vertices_[3].position;
  // The two edges that leave the lower left corner, along the bottom and up the left side.
  const float e1x = p1.x - p0.x, e1y = p1.y - p0.y, e2x = p3.x - p0.x, e2y = p3.y - p0.y;
  const float w = std::sqrt(e1x * e1x + e1y * e1y), h = std::sqrt(e2x * e2x + e2y * e2y);
  if (w < 0.01f || h < 0.01f) return true;  // nothing to see
  // Compares the cosine between the edges with 0.001, so corners up to about 0.06 degrees off
  // square still count as a rectangle.
  if (std::fabs(e1x * e2x + e1y * e2y) > 1e-3f * w * h) return false;  // skewed
  // With y downwards an unmirrored 100 x 50 rect has edges (100, 0) and (0, -50), giving -5000.
  // Flipped left to right the first is (-100, 0): the result is positive and the angle 180, and a
  // vertical flip turned by 180 degrees is just that mirror image.
  const bool mirrored = e1x * e2y - e1y * e2x > 0;  // upwards in the rect is downwards on the target
  const double angle = std::atan2(e1y, e1x) * 180.0 / std::numbers::pi;
  const SDL_FPoint p2 = vertices_[2].position;
  // Placed unturned around the middle of the diagonal, since SDL turns a copy about its centre
  // when given no other point.
  SDL_FRect dst{(p0.x + p2.x) / 2 - w / 2, (p0.y + p2.y) / 2 - h / 2, w, h};
  const bool straight = std::fabs(angle) < 1e-3 && !mirrored;
  if (straight) dst = snapped(dst);
  if (!texture) {
    // SDL's rectangle fill can't be turned, so a turned plain quad goes to the triangles.
    if (!straight) return false;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &dst);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
  }
  int tw = 0, th = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
  // Vertex 3 is the upper left corner and vertex 1 the lower right, which hold the smallest and
  // largest texture coordinates.
  const SDL_FPoint uvMin = vertices_[3].tex_coord, uvMax = vertices_[1].tex_coord;
  // Edges are rounded to whole texels: 0.25 to 0.75 of a 64 texel picture is 16 to 48, so 32 wide.
  const int sx = static_cast<int>(std::lround(uvMin.x * static_cast<float>(tw)));
  const int sy = static_cast<int>(std::lround(uvMin.y * static_cast<float>(th)));
  SDL_Rect src{sx, sy, static_cast<int>(std::lround(uvMax.x * static_cast<float>(tw))) - sx,
               static_cast<int>(std::lround(uvMax.y * static_cast<float>(th))) - sy};
  if (src.w <= 0 || src.h <= 0) return true;
  // The target size is whole after snapping, so the copy matches it exactly. If no copy can be
  // made, the source stays in use and SDL scales it as it draws.
  if (straight && copiesScaledOnce) {
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if ((w != src.w || h != src.h) && w > 0 && h > 0)
      if (SDL_Texture* copy = scaled_.scaled(texture, src, w, h)) {
        texture = copy;
        src = {0, 0, w, h};
      }
  }
  // Tint, alpha and blend mode belong to the texture, which other elements may share, so they are
  // put back after the copy.
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  // A straight copy of an opaque picture covers its rect whole: no blending needed.
  const bool copyOnly = straight && opaque && c.a == 255;
  if (copyOnly) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  if (straight) SDL_RenderCopyF(renderer_, texture, &src, &dst);
  else SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  if (copyOnly) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

void SceneDrawer::drawImage(Image& image) {
  const GameObject& o = image.gameObject();
  const Color color = image.drawColor();
  if (color.a <= 0) return;
  Vec2 min = o.rectMin();
  Vec2 max = min + o.rectSize();
  const Texture* texture = nullptr;
  if (!image.sprite.empty()) {
    // The drawn size in target pixels goes with the request, so the cache can choose a picture to
    // suit it.
    const float ppu = pixelsPerLocalUnit(o);
    // A filled image's mesh covers its whole rect: only a simple one can take the visible part.
    texture = textures_.sprite(image.sprite.name, (max - min) * ppu, image.imageType != ImageType::Filled);
  }
  // Both steps change min and max in place, so the order matters: the shrink starts from the rect
  // already fitted to the aspect.
  if (texture && image.preserveAspect) fitAspect(min, max, texture->aspect, o.rect().pivot);
  if (texture && texture->trimmed()) shrinkToContent(min, max, *texture);
  const ImageMesh mesh = image.imageType == ImageType::Filled
                             ? filledMesh(min, max, image.fillMethod, image.fillOrigin, image.fillAmount)
                             : rectMesh(min, max);
  Color drawn = color;
  const SDL_Color rgb = sdlColor(color);
  // In software a coloured image uses a ready tinted picture, drawn in white. Alpha stays out of
  // the tint, so a fade keeps using the same tinted picture. If there is none, the colour is
  // applied at the copy.
  if (texture && textures_.software() && (rgb.r != 255 || rgb.g != 255 || rgb.b != 255)) {
    if (const Texture* tinted = textures_.tinted(*texture, rgb)) {
      texture = tinted;
      drawn = {1, 1, 1, color.a};
    }
  }
  // Without a texture the mesh is drawn as plain colour.
  drawMesh(o, mesh, texture ? texture->texture : nullptr, drawn, texture && texture->opaque);
}

void SceneDrawer::drawRawImage(RawImage& image) {
  const GameObject& o = image.gameObject();
  const Color color = image.drawColor();
  if (color.a <= 0) return;
  const Vec2 min = o.rectMin();
  const Vec2 max = min + o.rectSize();
  const Texture* texture = nullptr;
  // The first source that is set wins: pixels, then a picture file, then a named file. With none
  // the rect is filled with the colour.
  if (image.texture) texture = textures_.pixels(image.texture);
  else if (image.fileTexture) texture = textures_.fileTexture(*image.fileTexture, (max - min) * pixelsPerLocalUnit(o));
  else if (!image.textureFile.empty()) texture = textures_.textureFile(image.textureFile.name, (max - min) * pixelsPerLocalUnit(o));
  drawMesh(o, rectMesh(min, max), texture ? texture->texture : nullptr, color, texture && texture->opaque);
}

// Lays the text out in target pixels and hands each visible piece to `draw` as a rect in local
// units. Bounds and drawing both go through here, so they agree on where the text is.
template <typename Draw>
void SceneDrawer::forEachTextPiece(Text& text, Draw&& draw) {
  if (text.text.empty() || !texts_.available()) return;
  const std::vector<TextRun> runs = text.runs();
  if (runs.empty()) return;
  const GameObject& o = text.gameObject();
  const float ppu = pixelsPerLocalUnit(o);
  // Also turns away NaN; the scale is divided by below.
  if (!(ppu > 0)) return;
  const Vec2 min = o.rectMin();
  const Vec2 size = o.rectSize();
  const TextLayout& layout = texts_.layout(runs, ppu, size * ppu, text.alignment, text.wrap);
  const float top = min.y + size.y;
  for (const PlacedText& piece : layout.pieces) {
    const Color color = piece.run < runs.size() ? runs[piece.run].color : Color{};
    if (color.a <= 0) continue;
    SDL_Texture* t = texts_.texture(piece);
    int tw = 0, th = 0;
    if (!t || SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) != 0) continue;
    // Layout y runs down from the top, local y upwards. With top 100, scale 2, piece y 20 and
    // texture height 40, the piece spans 70 to 90.
    const Vec2 pMin{min.x + piece.x / ppu, top - (piece.y + static_cast<float>(th)) / ppu};
    const Vec2 pMax{min.x + (piece.x + static_cast<float>(tw)) / ppu, top - piece.y / ppu};
    draw(pMin, pMax, t, color);
  }
}

void SceneDrawer::drawText(Text& text) {
  // An upright text scaled equally both ways lands at its texture's own size, so its glyphs are
  // copied without scaling.
  forEachTextPiece(text, [&](Vec2 pMin, Vec2 pMax, SDL_Texture* t, Color color) {
    drawMesh(text.gameObject(), rectMesh(pMin, pMax), t, color);
  });
}

void SceneDrawer::drawParticles(Component& component) {
  const float pixelsPerUnit = Camera::kPixelsPerUnit * engine_.service<Camera>().scale();
  // The cast relies on collect having listed only particle systems besides the graphics.
  particles_.draw(static_cast<ParticleSystem&>(component), [this](Vec2 world) { return toTarget(world); }, pixelsPerUnit);
}

}  // namespace kd
