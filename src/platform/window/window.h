#pragma once
// The game window: the SDL window, platform events turned into input, full screen, and the
// background. The Renderer draws into it; nothing here draws.
//
// Events: the left mouse button and one finger are the one pointer (SDL's touch-to-mouse and
// mouse-to-touch copies are switched off, so a tap never counts twice); Escape and the Android
// back key are the back key; focus and background notices pause and resume; closing the window
// quits. F11 toggles full screen. Going to the background is told to the engine at once, while
// the notice is handled (Android may stop the process right after it): the engine saves the
// settings then, and nothing is drawn until the app is back.
//
// Without a window the events still come (scripts and tests push them); pointer positions are
// then taken against the camera's screen size.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/core/math.h"

namespace kd {

class Engine;

class Window {
 public:
  explicit Window(Engine& engine);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A resizable game window; false (and a logged error) when SDL can't make one.
  bool open(int width, int height, const std::string& title);
  void close();
  bool isOpen() const { return window_ != nullptr; }
  SDL_Window* sdlWindow() const { return window_; }
  // Gives the window this size in pixels (a replayed resize); nothing without a window.
  void resize(int width, int height);
  // The drawable size in pixels; false without a window.
  bool pixelSize(int& width, int& height) const;

  // Platform events to the engine's Input (pointer, back key, pause/resume, quit) and to the
  // engine's background notice; window resizes go to the Camera and are fed to the Input too.
  // Call once before each engine frame. True when any platform event came. The window system
  // is asked once a frame: by the wait before it, or here when there was none.
  bool pumpEvents();
  // Waits at most `seconds` for a platform event (not taken from the queue); true when one came.
  bool waitForEvent(double seconds);

  // The screen size changed (a window resize, or a frame opened without a window): the Camera
  // takes it, and the Input records it with its frame.
  void screenSizeChanged(int width, int height);

  // Counts up each time what the window shows may be gone (shown, exposed, resized, restored,
  // back from the background, a lost render target): the next frame is drawn whole.
  std::uint64_t shownContentLost() const { return shownContentLost_; }

 private:
  void setPaused(bool paused);
  void screenSizeChanged();
  void toggleFullScreen();
  // Window coordinates to drawable pixels (they differ on high-density screens).
  Vec2 pixelScale() const;

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  Uint32 subsystems_ = 0;
  bool paused_ = false;
  std::uint64_t shownContentLost_ = 0;
  // SDL has looked at the platform since the events were last taken (a wait did).
  bool lookedSinceTaken_ = false;
  // The one pointer: the left mouse button, or the first finger down.
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace kd
