#include "platform/render/renderer.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/picture_prefetch.h"
#include "platform/render/runtime_sprites.h"
#include "platform/render/scene_drawer.h"
#include "platform/render/text_renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/resources/png_codec.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"

namespace kd {

// The SDL objects behind the renderer and what is made for one SDL renderer.
class RendererBackend {
 public:
  ~RendererBackend() {
    drawer.reset();
    texts.reset();
    textures.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (subsystems) SDL_QuitSubSystem(subsystems);
  }

  bool start(Engine& engine, Color clear) {
    textures = std::make_unique<TextureCache>(renderer, engine);
    texts = std::make_unique<TextRenderer>(renderer);
    drawer = std::make_unique<SceneDrawer>(engine, renderer, *textures, *texts);
    drawer->clearColor = clear;
    drawer->copiesScaledOnce = keepsFrame;
    return true;
  }

  bool outputSize(int& w, int& h) const {
    if (renderer && SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) return true;
    if (surface) {
      w = surface->w;
      h = surface->h;
      return true;
    }
    return false;
  }

  // Window coordinates to renderer pixels (they differ on high-density screens).
  Vec2 pixelScale() const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    if (!window) return {1, 1};
    SDL_GetWindowSize(window, &ww, &wh);
    if (ww <= 0 || wh <= 0 || !outputSize(ow, oh)) return {1, 1};
    return {static_cast<float>(ow) / static_cast<float>(ww), static_cast<float>(oh) / static_cast<float>(wh)};
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // the headless frame
  Uint32 subsystems = 0;
  // The window keeps what was presented (software drawing on its own surface): a frame can
  // repaint and present only the rectangles that changed.
  bool keepsFrame = false;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<TextRenderer> texts;
  std::unique_ptr<SceneDrawer> drawer;
  // The one pointer: the left mouse button, or the first finger down.
  bool mouseDown = false;
  bool fingerDown = false;
  SDL_FingerID finger = 0;
};

Renderer::Renderer(Engine& engine) : engine_(engine) {
  engine_.addStage(FrameStage::Render, [this] { onRenderStage(); });
}

Renderer::~Renderer() { close(); }

bool Renderer::isOpen() const { return backend_ && backend_->renderer; }
bool Renderer::hasWindow() const { return backend_ && backend_->window; }

void Renderer::resizeWindow(int width, int height) {
  if (!hasWindow() || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(backend_->window, width, height);
  resized();
  // The window's own size events are not pumped during a replay: draw it all again here.
  redrawRequested_ = true;
}

void Renderer::close() { backend_.reset(); }

void Renderer::setClearColor(Color color) {
  clearColor_ = color;
  if (backend_ && backend_->drawer) backend_->drawer->clearColor = color;
}

bool Renderer::openWindow(int width, int height, const std::string& title) {
  close();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const bool accelerated = windowDrawing() == WindowDrawing::Accelerated;
  // Drawn in software, the window's own surface is shown as it is (shared memory under X11):
  // SDL would otherwise carry it through a GL texture, presenting the whole of it each time.
  if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto backend = std::make_unique<RendererBackend>();
  // Only video and events: joystick and haptic start-up can take seconds, and the sound device
  // opens after the first frame is shown (AudioSystem).
  const Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(wanted) != 0) {
    Log::error(std::string("Can't start SDL video: ") + SDL_GetError());
    return false;
  }
  backend->subsystems = wanted;
  backend->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!backend->window) {
    Log::error(std::string("Can't open the window: ") + SDL_GetError());
    return false;
  }
  if (accelerated) backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!backend->renderer) backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_SOFTWARE);
  if (!backend->renderer && !accelerated)
    backend->renderer = SDL_CreateRenderer(backend->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!backend->renderer) {
    Log::error(std::string("Can't make a renderer for the window: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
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
  auto backend = std::make_unique<RendererBackend>();
  // Events only, so scripts and tests can push platform events; no video device is needed.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) backend->subsystems = SDL_INIT_EVENTS;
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

void Renderer::adopt(std::unique_ptr<RendererBackend> backend) {
  backend->start(engine_, clearColor_);
  backend_ = std::move(backend);
  background_ = false;
  redrawRequested_ = true;
  resized();
}

void Renderer::resized() {
  int w = 0, h = 0;
  if (!backend_ || !backend_->outputSize(w, h)) return;
  engine_.service<Camera>().setScreenSize(w, h);
  // Fed as well, so a recorded session carries the resize with its frame.
  engine_.service<Input>().feedScreenSize(w, h);
}

void Renderer::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  engine_.service<Input>().feedPause(paused);
}

bool Renderer::pumpEvents() {
  Input& input = engine_.service<Input>();
  bool came = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    came = true;
    int width = 0, height = 0;
    if (backend_) backend_->outputSize(width, height);
    const Vec2 scale = backend_ ? backend_->pixelScale() : Vec2{1, 1};
    // Window coordinates have their origin at the top left; the screen's is at the bottom left.
    auto fromWindow = [&](int x, int y) {
      return Vec2{static_cast<float>(x) * scale.x, static_cast<float>(height) - static_cast<float>(y) * scale.y};
    };
    auto fromFinger = [&](float x, float y) {
      return Vec2{x * static_cast<float>(width), (1 - y) * static_cast<float>(height)};
    };
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        input.feedQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        setPaused(true);
        engine_.settings().flushIfChanged();
        background_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        background_ = false;
        redrawRequested_ = true;
        setPaused(false);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setPaused(false);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) resized();
        // What the window shows may be gone: draw it again even if the scene stood still.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          redrawRequested_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        redrawRequested_ = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.feedBackKey();
        else if (e.key.keysym.sym == SDLK_F11 && backend_ && backend_->window) {
          const bool full = (SDL_GetWindowFlags(backend_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(backend_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          resized();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !backend_) break;
        if (backend_->fingerDown || backend_->mouseDown) break;
        backend_->mouseDown = true;
        input.feedPointerDown(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !backend_ || !backend_->mouseDown) break;
        backend_->mouseDown = false;
        input.feedPointerUp(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !backend_ || backend_->fingerDown) break;
        input.feedPointerMove(fromWindow(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
        if (!backend_ || backend_->fingerDown || backend_->mouseDown) break;
        backend_->fingerDown = true;
        backend_->finger = e.tfinger.fingerId;
        input.feedPointerDown(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (!backend_ || !backend_->fingerDown || e.tfinger.fingerId != backend_->finger) break;
        input.feedPointerMove(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (!backend_ || !backend_->fingerDown || e.tfinger.fingerId != backend_->finger) break;
        backend_->fingerDown = false;
        input.feedPointerUp(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      default:
        break;
    }
  }
  return came;
}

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
  prefetchedScene_ = engine_.scenes().activeSceneId();
  std::vector<PicturePrefetch::Wanted> wanted;
  auto add = [&wanted](std::filesystem::path file) {
    if (!file.empty()) wanted.push_back({std::move(file)});
  };
  const TextureCache* cache = backend_ ? backend_->textures.get() : nullptr;  // what it holds is not asked for
  RuntimeSprites& runtime = engine_.service<RuntimeSprites>();
  for (Image* image : engine_.findAllComponents<Image>()) {
    const Color c = image->drawColor();
    if (image->enabled() && !image->sprite.empty() && c.a > 0 && !runtime.find(image->sprite.name) &&
        !(cache && cache->knowsSprite(image->sprite.name)))
      add(TextureCache::spriteSource(image->sprite.name));
  }
  for (RawImage* image : engine_.findAllComponents<RawImage>())
    if (image->enabled() && !image->texture && !image->textureFile.empty() && image->drawColor().a > 0 &&
        !(cache && cache->knowsTextureFile(image->textureFile.name)))
      add(TextureCache::textureFileSource(image->textureFile.name));
  engine_.service<PicturePrefetch>().prefetch(wanted);
}

bool Renderer::presentIfChanged() {
  int w = 0, h = 0;
  if (!backend_ || !backend_->drawer || !backend_->outputSize(w, h)) return false;
  if (engine_.scenes().activeSceneId() != prefetchedScene_) prefetchScene();
  SceneDrawer& drawer = *backend_->drawer;
  drawer.prepare(w, h);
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
  repaintedShare_ = static_cast<float>(static_cast<double>(area) / (static_cast<double>(w) * h));
  if (partly && !drawer.paintedWhole()) {
    SDL_RenderFlush(backend_->renderer);
    SDL_UpdateWindowSurfaceRects(backend_->window, repainted_.data(), static_cast<int>(repainted_.size()));
  } else {
    SDL_RenderPresent(backend_->renderer);
  }
  return true;
}

void Renderer::letGoOfLeftovers() {
  if (auto* prefetch = engine_.serviceIfCreated<PicturePrefetch>()) prefetch->endFrame();
}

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

PixelImage Renderer::readFrame() {
  PixelImage image;
  readPixels(image, "read the frame");
  return image;
}

bool Renderer::waitForEvent(double seconds) {
  const int ms = seconds > 0 ? static_cast<int>(seconds * 1000.0) : 0;
  return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

bool Renderer::readPixels(PixelImage& image, const std::string& what) {
  int w = 0, h = 0;
  if (!backend_ || !backend_->outputSize(w, h)) return false;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (SDL_RenderReadPixels(backend_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), w * 4) != 0) {
    Log::error("Can't " + what + ": " + SDL_GetError());
    image = PixelImage{};
    return false;
  }
  return true;
}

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
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    PngCodec::writeFile(rows, file);
  } catch (const ImageCodecError& e) {
    Log::error("Can't save screenshot " + file.string() + ": " + e.what());
    return false;
  }
  return true;
}

PixelImage Renderer::captureFrame(const std::vector<const GameObject*>& leaveOut) {
  PixelImage image;
  if (!isOpen()) {
    const Camera& camera = engine_.service<Camera>();
    if (!openHeadless(camera.screenWidth(), camera.screenHeight())) return image;
  }
  if (backend_ && backend_->drawer) backend_->drawer->leftOut = leaveOut;
  const bool drawn = drawFrame();
  if (backend_ && backend_->drawer) backend_->drawer->leftOut.clear();
  if (!drawn) {
    Log::error("Can't take a picture of the frame: nothing to draw with");
    return image;
  }
  readPixels(image, "take a picture of the frame");
  return image;
}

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

void Renderer::requestScreenshot(const std::filesystem::path& file) { pendingScreenshot_ = file; }

void Renderer::onRenderStage() {
  if (background_) return;  // the pending screenshot waits for the app to come back
  if (!screenshotPending()) {
    if (hasWindow()) {
      presentIfChanged();
      letGoOfLeftovers();
    }
    return;
  }
  const std::filesystem::path file = std::move(pendingScreenshot_);
  pendingScreenshot_.clear();
  if (!hasWindow()) {
    saveScreenshot(file);
    return;
  }
  if (drawFrame()) {
    writeScreenshot(file);
    SDL_RenderPresent(backend_->renderer);
    redrawRequested_ = false;
    int w = 0, h = 0;
    backend_->outputSize(w, h);
    repainted_ = {SDL_Rect{0, 0, w, h}};
    repaintedShare_ = 1;
  }
}

}  // namespace kd
