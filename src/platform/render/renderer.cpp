/*
 * Draws the scene through an SDL renderer, either into the window or into a headless surface, and
 * saves or returns pictures of it. Opening builds a backend, and adopt puts it to use. On each
 * render stage a window goes through presentIfChanged, which paints and presents only when
 * something changed, while a pending screenshot goes through drawFrame, which always draws
 * everything. Both paths share the redraw request, the content-lost counter and the frame count,
 * so each has to leave them matching what the window shows.
 */
#include "platform/render/renderer.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/picture_prefetch.h"
#include "platform/render/runtime_sprites.h"
#include "platform/render/scene_drawer.h"
#include "platform/render/text_renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/resources/png_codec.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/window/window.h"

namespace kd {

// The SDL objects behind the renderer and what is made for one SDL renderer.
class RendererBackend {
 public:
  // The order matters: the drawer is built on the two caches, their textures belong to the SDL
  // renderer, and a headless renderer draws into the surface. The window isn't destroyed here, as
  // it belongs to Window.
  ~RendererBackend() {
    drawer.reset();
    texts.reset();
    textures.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  // Needs `renderer` and `keepsFrame` set beforehand, since both are passed on here.
  bool start(Engine& engine, Color clear) {
    textures = std::make_unique<TextureCache>(renderer, engine);
    texts = std::make_unique<TextRenderer>(renderer);
    drawer = std::make_unique<SceneDrawer>(engine, renderer, *textures, *texts);
    drawer->clearColor = clear;
    drawer->copiesScaledOnce = keepsFrame;
    return true;
  }

  // Succeeds with a renderer size above zero, or else with the headless surface's size. Callers
  // rely on this: presentIfChanged divides by the area.
  bool outputSize(int& w, int& h) const {
    if (renderer && SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) return true;
    if (surface) {
      w = surface->w;
      h = surface->h;
      return true;
    }
    return false;
  }

  SDL_Window* window = nullptr;  // the Window's, drawn into
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // the headless frame
  // The window keeps what was presented (software drawing on its own surface): a frame can
  // repaint and present only the rectangles that changed.
  bool keepsFrame = false;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<TextRenderer> texts;
  std::unique_ptr<SceneDrawer> drawer;
};

// The window is asked for first, so it is made before the renderer and goes after it: an SDL
// renderer never outlives its window.
Renderer::Renderer(Engine& engine) : engine_(engine), window_(engine.service<Window>()) {
  // The stage captures `this`, so the renderer must stay alive as long as the engine runs its
  // stages.
  engine_.addStage(FrameStage::Render, [this] { onRenderStage(); });
}

Renderer::~Renderer() { close(); }

bool Renderer::isOpen() const { return backend_ && backend_->renderer; }
bool Renderer::hasWindow() const { return backend_ && backend_->window; }

void Renderer::close() {
  // Asked before the reset, because hasWindow looks inside the backend.
  const bool hadWindow = hasWindow();
  backend_.reset();  // the SDL renderer goes before its window
  if (hadWindow) window_.close();
}

// The colour is also kept outside the backend, so one set before opening, or before a reopening,
// still applies.
void Renderer::setClearColor(Color color) {
  clearColor_ = color;
  if (backend_ && backend_->drawer) backend_->drawer->clearColor = color;
}

// Closes whatever was open first, so a failure leaves the renderer closed rather than on its
// former target.
bool Renderer::openWindow(int width, int height, const std::string& title) {
  close();
  // SDL reads this hint when a texture is created, so it has to be set before the caches make any.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const bool accelerated = windowDrawing() == WindowDrawing::Accelerated;
  // Drawn in software, the window's own surface is shown as it is (shared memory under X11):
  // SDL would otherwise carry it through a GL texture, presenting the whole of it each time.
  if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!window_.open(width, height, title)) return false;
  auto backend = std::make_unique<RendererBackend>();
  backend->window = window_.sdlWindow();
  // The chosen kind is tried first and the other one is the fallback: accelerated then software,
  // or software then accelerated.
  if (accelerated) backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!backend->renderer) backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_SOFTWARE);
  if (!backend->renderer && !accelerated)
    backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!backend->renderer) {
    Log::error(std::string("Can't make a renderer for the window: ") + SDL_GetError());
    // The backend was not adopted yet, so close() would not see this window; it is closed by hand.
    window_.close();
    return false;
  }
  SDL_RendererInfo info{};
  // Asks SDL what was really made, because a fallback may have given the other kind than the one
  // chosen.
  backend->keepsFrame = SDL_GetRendererInfo(backend->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  adopt(std::move(backend));
  return true;
}

bool Renderer::openHeadless(int width, int height) {
  close();
  if (width <= 0 || height <= 0) {
    Log::error("Can't open a headless frame of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    return false;
  }
  // On the failures below, the local backend's destructor frees the surface.
  auto backend = std::make_unique<RendererBackend>();
  backend->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!backend->surface) {
    Log::error(std::string("Can't make the headless frame: ") + SDL_GetError());
    return false;
  }
  backend->renderer = SDL_CreateSoftwareRenderer(backend->surface);
  if (!backend->renderer) {
    Log::error(std::string("Can't make the headless renderer: ") + SDL_GetError());
    return false;
  }
  adopt(std::move(backend));
  return true;
}

// The backend is started before it is stored. A fresh target holds no earlier frame, so a full
// redraw is requested, and the window object learns the new size, also when headless.
void Renderer::adopt(std::unique_ptr<RendererBackend> backend) {
  backend->start(engine_, clearColor_);
  backend_ = std::move(backend);
  redrawRequested_ = true;
  int w = 0, h = 0;
  if (backend_->outputSize(w, h)) window_.screenSizeChanged(w, h);
}

// Draws the whole frame without comparing it to the last one and without presenting it; the caller
// reads or presents the result. False when nothing is open.
bool Renderer::drawFrame() {
  int w = 0, h = 0;
  if (!backend_ || !backend_->drawer || !backend_->outputSize(w, h)) return false;
  // A screenshot draws every picture it shows at once: the ones not decoded yet decode side by side.
  prefetchScene();
  backend_->drawer->draw(w, h);
  ++framesDrawn_;
  backend_->textures->endFrame(static_cast<std::uint64_t>(framesDrawn_));
  backend_->texts->endFrame(static_cast<std::uint64_t>(framesDrawn_));
  letGoOfLeftovers();
  return true;
}

void Renderer::prefetchScene() {
  // Remembered so that presentIfChanged asks again only when the active scene changes.
  prefetchedScene_ = engine_.scenes().activeSceneId();
  std::vector<PicturePrefetch::Wanted> wanted;
  auto add = [&wanted](std::filesystem::path file) {
    if (!file.empty()) wanted.push_back({std::move(file)});
  };
  // With no backend there is no cache yet, so each visible picture is asked for.
  const TextureCache* cache = backend_ ? backend_->textures.get() : nullptr;  // what it holds is not asked for
  RuntimeSprites& runtime = engine_.service<RuntimeSprites>();
  auto addFile = [&](const FileTexture& picture) {
    if (!(cache && cache->knowsFileTexture(picture))) add(picture.file);
  };
  for (Image* image : engine_.findAllComponents<Image>()) {
    const Color c = image->drawColor();
    // Skips what won't be drawn, and sprites that have a picture made at run time, which need no
    // file.
    if (!image->enabled() || image->sprite.empty() || c.a <= 0 || runtime.find(image->sprite.name)) continue;
    // A file registered at run time goes before the sprite's usual source.
    if (auto file = runtime.findFile(image->sprite.name)) addFile(*file);
    else if (!(cache && cache->knowsSprite(image->sprite.name))) add(TextureCache::spriteSource(image->sprite.name));
  }
  for (RawImage* image : engine_.findAllComponents<RawImage>()) {
    // The order is a texture in memory (nothing to decode), then the file texture, then the named
    // texture file.
    if (!image->enabled() || image->texture || image->drawColor().a <= 0) continue;
    if (image->fileTexture) addFile(*image->fileTexture);
    else if (!image->textureFile.empty() && !(cache && cache->knowsTextureFile(image->textureFile.name)))
      add(TextureCache::textureFileSource(image->textureFile.name));
  }
  engine_.service<PicturePrefetch>().prefetch(wanted);
}

// Returns true only when a new frame was presented. The signature is prepared first, then
// compared; an unchanged frame without a redraw request ends here with no drawing.
bool Renderer::presentIfChanged() {
  int w = 0, h = 0;
  if (!backend_ || !backend_->drawer || !backend_->outputSize(w, h)) return false;
  if (engine_.scenes().activeSceneId() != prefetchedScene_) prefetchScene();
  SceneDrawer& drawer = *backend_->drawer;
  drawer.prepare(w, h);
  const std::uint64_t contentLost = window_.shownContentLost();
  // A counter that moved since the last look means that the window lost what it showed, so equal
  // signatures are no longer enough to skip the frame.
  if (contentLost != windowContentLostSeen_) redrawRequested_ = true;
  windowContentLostSeen_ = contentLost;
  if (!redrawRequested_ && !drawer.changedSincePaint()) return false;
  // What the window shows may be gone or stale after a request: those frames are painted whole.
  const bool partly = backend_->keepsFrame && !redrawRequested_;
  redrawRequested_ = false;
  if (partly) {
    repainted_ = drawer.paintChanges();
    if (repainted_.empty()) return false;  // only invisible things changed
  } else {
    drawer.paint();
    repainted_ = {SDL_Rect{0, 0, w, h}};
  }
  ++framesDrawn_;
  backend_->textures->endFrame(static_cast<std::uint64_t>(framesDrawn_));
  backend_->texts->endFrame(static_cast<std::uint64_t>(framesDrawn_));
  long long area = 0;
  for (const SDL_Rect& r : repainted_) area += static_cast<long long>(r.w) * r.h;
  // The share of the target painted: one 200x120 rectangle in an 800x600 frame gives 24000 /
  // 480000 = 0.05.
  repaintedShare_ = static_cast<float>(static_cast<double>(area) / (static_cast<double>(w) * h));
  // The drawer may have painted everything even when asked only for changes; then the full present
  // is used.
  if (partly && !drawer.paintedWhole()) {
    // SDL queues its drawing commands; without the flush the window could be updated before they
    // reach its surface.
    SDL_RenderFlush(backend_->renderer);
    SDL_UpdateWindowSurfaceRects(backend_->window, repainted_.data(), static_cast<int>(repainted_.size()));
  } else {
    SDL_RenderPresent(backend_->renderer);
  }
  engine_.notifyFramePresented();
  return true;
}

// Uses serviceIfCreated so that clearing up doesn't create the prefetch service.
void Renderer::letGoOfLeftovers() {
  if (auto* prefetch = engine_.serviceIfCreated<PicturePrefetch>()) prefetch->endFrame();
}

// The environment variable decides when it holds a known name; an unknown one is warned about and
// the platform's default is used, as when it is unset or empty.
Renderer::WindowDrawing Renderer::windowDrawing() {
  const char* chosen = std::getenv("KIDDOC_RENDERER");
  const std::string_view name = chosen ? chosen : "";
  if (name == "accelerated") return WindowDrawing::Accelerated;
  if (name == "software") return WindowDrawing::Software;
  if (!name.empty()) Log::warning("KIDDOC_RENDERER is \"" + std::string(name) + "\"; it takes \"software\" or \"accelerated\"");
#ifdef __ANDROID__
  return WindowDrawing::Accelerated;
#else
  return WindowDrawing::Software;
#endif
}

// Returns an empty image when reading fails.
PixelImage Renderer::readFrame() {
  PixelImage image;
  readPixels(image, "read the frame");
  return image;
}

bool Renderer::readPixels(PixelImage& image, const std::string& what) {
  int w = 0, h = 0;
  if (!backend_ || !backend_->outputSize(w, h)) return false;
  image.width = w;
  image.height = h;
  // Four bytes per pixel, rows without padding: 320x200 takes 256000 bytes, with a pitch of 1280.
  image.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (SDL_RenderReadPixels(backend_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) {
    Log::error("Can't " + what + ": " + SDL_GetError());
    // Cleared so that a failed read never passes for a picture of the right size.
    image = PixelImage{};
    return false;
  }
  return true;
}

// Saves what the render target holds now, so the frame must be drawn first and not yet presented.
bool Renderer::writeScreenshot(const std::filesystem::path& file) {
  // The frame is read straight into the PNG's rows, kept between screenshots: no copy, no
  // fresh pages each time.
  PngRows& rows = screenshotRows_;
  int w = 0, h = 0;
  if (!backend_ || !backend_->outputSize(w, h)) return false;
  rows.resize(w, h);
  if (SDL_RenderReadPixels(backend_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rows.pixels(), static_cast<int>(rows.pitch())) != 0) {
    Log::error("Can't save screenshot " + file.string() + ": " + SDL_GetError());
    return false;
  }
  try {
    std::error_code ec;
    // The error_code form doesn't throw a filesystem_error, which the catch below would not take.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    PngCodec::writeFile(rows, file);
  } catch (const ImageCodecError& e) {
    Log::error("Can't save screenshot " + file.string() + ": " + e.what());
    return false;
  }
  return true;
}

// Draws a fresh frame without the objects in `leaveOut`, opening a headless target of the camera's
// screen size when none is open; that target stays open afterwards.
PixelImage Renderer::captureFrame(const std::vector<const GameObject*>& leaveOut) {
  PixelImage image;
  if (!isOpen()) {
    const Camera& camera = engine_.service<Camera>();
    if (!openHeadless(camera.screenWidth(), camera.screenHeight())) return image;
  }
  if (backend_ && backend_->drawer) backend_->drawer->leftOut = leaveOut;
  const bool drawn = drawFrame();
  // Cleared before the result is checked, so a failed draw doesn't leave objects hidden in later
  // frames.
  if (backend_ && backend_->drawer) backend_->drawer->leftOut.clear();
  if (!drawn) {
    Log::error("Can't take a picture of the frame: nothing to draw with");
    return image;
  }
  readPixels(image, "take a picture of the frame");
  return image;
}

// Lays the text out at the given width in a box a million units high, so that the height in
// practice doesn't limit it. nullopt when no target can be opened or text drawing isn't available.
std::optional<float> Renderer::measureTextHeight(const Text& text, float width) {
  if (!isOpen()) {
    const Camera& camera = engine_.service<Camera>();
    if (!openHeadless(camera.screenWidth(), camera.screenHeight())) return std::nullopt;
  }
  if (!backend_ || !backend_->texts || !backend_->texts->available()) return std::nullopt;
  const TextLayout& layout =
      backend_->texts->layout(text.runs(), 1.0f, Vec2{width, 1.0e6f}, TextAlignment::UpperLeft, text.wrap);
  return layout.height;
}

bool Renderer::saveScreenshot(const std::filesystem::path& file) {
  if (!isOpen()) {
    const Camera& camera = engine_.service<Camera>();
    if (!openHeadless(camera.screenWidth(), camera.screenHeight())) return false;
  }
  if (!drawFrame()) {
    Log::error("Can't save screenshot " + file.string() + ": nothing to draw with");
    return false;
  }
  return writeScreenshot(file);
}

// Only one request is held: a second one before the next render stage replaces the first.
void Renderer::requestScreenshot(const std::filesystem::path& file) { pendingScreenshot_ = file; }

void Renderer::onRenderStage() {
  if (engine_.inBackground()) return;  // the pending screenshot waits for the app to come back
  if (!screenshotPending()) {
    // Without a window and a pending screenshot nothing is drawn, so headless runs pay for frames
    // only when asked.
    if (hasWindow()) {
      presentIfChanged();
      letGoOfLeftovers();
    }
    return;
  }
  const std::filesystem::path file = std::move(pendingScreenshot_);
  // A moved-from path has no promised value, so it is cleared; otherwise the request could seem to
  // be still pending. It is also dropped when saving fails, with no retry.
  pendingScreenshot_.clear();
  if (!hasWindow()) {
    saveScreenshot(file);
    return;
  }
  if (drawFrame()) {
    // Read before presenting, because SDL doesn't promise the back buffer's content afterwards.
    writeScreenshot(file);
    SDL_RenderPresent(backend_->renderer);
    engine_.notifyFramePresented();
    // This frame was painted and presented whole, so it settles any redraw request and any content
    // lost up to now.
    windowContentLostSeen_ = window_.shownContentLost();
    redrawRequested_ = false;
    int w = 0, h = 0;
    backend_->outputSize(w, h);
    repainted_ = {SDL_Rect{0, 0, w, h}};
    repaintedShare_ = 1;
  }
}

}  // namespace kd
