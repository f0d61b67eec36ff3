#include "platform/window/window.h"

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace kd {

Window::Window(Engine& engine) : engine_(engine) {
  // Events only, so scripts and tests can push platform events without a video device.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) subsystems_ = SDL_INIT_EVENTS;
}

Window::~Window() {
  close();
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

bool Window::open(int width, int height, const std::string& title) {
  close();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Only video and events: joystick and haptic start-up can take seconds, and the sound device
  // opens after the first frame is shown (AudioSystem).
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::error(std::string("Can't start SDL video: ") + SDL_GetError());
    return false;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Log::error(std::string("Can't open the window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  mouseDown_ = fingerDown_ = false;
  ++shownContentLost_;
  return true;
}

void Window::close() {
  if (!window_) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::resize(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(window_, width, height);
  screenSizeChanged();
  // The window's own size events are not pumped during a replay: draw it all again here.
  ++shownContentLost_;
}

bool Window::pixelSize(int& width, int& height) const {
  if (!window_) return false;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  return width > 0 && height > 0;
}

Vec2 Window::pixelScale() const {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  if (!window_) return {1, 1};
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0 || !pixelSize(pw, ph)) return {1, 1};
  return {static_cast<float>(pw) / static_cast<float>(ww), static_cast<float>(ph) / static_cast<float>(wh)};
}

void Window::screenSizeChanged(int width, int height) {
  engine_.service<Camera>().setScreenSize(width, height);
  // Fed as well, so a recorded session carries the resize with its frame.
  engine_.service<Input>().feedScreenSize(width, height);
}

void Window::screenSizeChanged() {
  int w = 0, h = 0;
  if (pixelSize(w, h)) screenSizeChanged(w, h);
}

void Window::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  engine_.service<Input>().feedPause(paused);
}

void Window::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  screenSizeChanged();
}

bool Window::pumpEvents() {
  Input& input = engine_.service<Input>();
  bool came = false;
  // The wait before this frame has had SDL look at the platform already; looking again (as
  // SDL_PollEvent does) would only ask the window system a second time for nothing.
  if (!lookedSinceTaken_) SDL_PumpEvents();
  lookedSinceTaken_ = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    came = true;
    int width = 0, height = 0;
    if (!pixelSize(width, height)) {
      const Camera& camera = engine_.service<Camera>();
      width = camera.screenWidth();
      height = camera.screenHeight();
    }
    const Vec2 scale = pixelScale();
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
        engine_.notifyBackground(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine_.notifyBackground(false);
        ++shownContentLost_;
        setPaused(false);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setPaused(false);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) screenSizeChanged();
        // What the window shows may be gone: draw it again even if the scene stood still.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
          ++shownContentLost_;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        ++shownContentLost_;
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) input.feedBackKey();
        else if (e.key.keysym.sym == SDLK_F11 && window_) toggleFullScreen();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (fingerDown_ || mouseDown_) break;
        mouseDown_ = true;
        input.feedPointerDown(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        input.feedPointerUp(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
        input.feedPointerMove(fromWindow(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
        if (fingerDown_ || mouseDown_) break;
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        input.feedPointerDown(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        input.feedPointerMove(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        fingerDown_ = false;
        input.feedPointerUp(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      default:
        break;
    }
  }
  return came;
}

bool Window::waitForEvent(double seconds) {
  const int ms = seconds > 0 ? static_cast<int>(seconds * 1000.0) : 0;
  // No wait: the next pumpEvents looks at the platform itself.
  if (ms <= 0) return SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  // A wait looks at the platform before it sleeps and takes in what wakes it.
  const bool came = SDL_WaitEventTimeout(nullptr, ms) == 1;
  lookedSinceTaken_ = true;
  return came;
}

}  // namespace kd
