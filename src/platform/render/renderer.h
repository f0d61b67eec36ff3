#pragma once
// Drawing the scene with SDL2 into the game window (Window) or a headless software frame,
// presenting it, and screenshots.
//
// The 720 x 1280 reference frame is letterboxed into the window (black bars). At
// FrameStage::Render a window frame is drawn and presented only when it would look different
// from the one on the screen (see FrameSignature) or the window says what it showed may be gone
// (shown, exposed, resized, back from the background); an idle screen costs next to nothing. A window drawn in
// software keeps its pixels between frames, so only the rectangles that changed are painted and
// presented (a pulsing button costs its own rectangle, not the screen); a request from the
// window, or an accelerated renderer, whose back buffer is lost at each present, paints it whole.
//
// Desktop windows draw in software by default: under X11 without a GPU the "accelerated" driver
// is itself a software GL that costs more memory and start-up, and can't repaint in part.
// KIDDOC_RENDERER=accelerated (or "software") chooses; Android draws accelerated. Root canvases (and nested canvases that override
// sorting) are layers ordered by sortingOrder, then hierarchy order; inside a layer objects draw
// depth first, parents before children. Headless, nothing is drawn unless a screenshot is asked
// for. Nothing is drawn while the app is in the background (Engine::inBackground). Each window
// frame presented is told to the engine (Engine::notifyFramePresented).
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/resources/pixel_image.h"
#include "platform/resources/png_codec.h"

namespace kd {

class Engine;
class GameObject;
class Text;
class RendererBackend;
class Window;

class Renderer {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Opens the game window (Window) and draws into it; false (and a logged error) when SDL can't
  // make the window or a renderer for it.
  bool openWindow(int width, int height, const std::string& title);
  // A software frame of the given size without a window (works with SDL_VIDEODRIVER=dummy).
  bool openHeadless(int width = 720, int height = 1280);
  bool isOpen() const;
  bool hasWindow() const;
  // Stops drawing; a window opened by openWindow closes with it.
  void close();

  // Draws the current scene now and writes it as a PNG (folders made as needed); false (and a
  // logged error) on failure. Opens a headless frame first if nothing is open.
  bool saveScreenshot(const std::filesystem::path& file);
  // Draws the current scene now and reads the frame back (a picture the game keeps or saves);
  // an empty image (and a logged error) on failure. Opens a headless frame first if nothing is open.
  // The subtrees of `leaveOut` are not drawn into it (they stay as they are in the scene).
  PixelImage captureFrame(const std::vector<const GameObject*>& leaveOut = {});
  // The height in reference pixels that `text` takes when laid out `width` reference pixels wide
  // (wrapped as the text says); nullopt without fonts. Opens a headless frame first if nothing
  // is open.
  std::optional<float> measureTextHeight(const Text& text, float width);
  // Writes a PNG of the frame at the next Render stage.
  void requestScreenshot(const std::filesystem::path& file);
  bool screenshotPending() const { return !pendingScreenshot_.empty(); }

  // The colour of the reference frame where nothing is drawn (the bars are always black).
  void setClearColor(Color color);

  // Starts decoding the pictures the current scene shows on worker threads (PicturePrefetch), so
  // its first frame finds them ready. The game's start calls it before it opens the window; a
  // window frame calls it itself when the scene changed.
  void prefetchScene();

  // The next window frame is drawn and presented even when nothing in it changed.
  void requestRedraw() { redrawRequested_ = true; }
  // Frames drawn so far (window frames presented and screenshots; tests and diagnostics).
  long framesDrawn() const { return framesDrawn_; }
  // The target rectangles the last drawn window frame painted and presented (tests, diagnostics).
  const std::vector<SDL_Rect>& repainted() const { return repainted_; }
  // The part of the target (0 to 1) the last drawn window frame painted.
  float repaintedShare() const { return repaintedShare_; }
  // What the target shows now, read back without drawing (tests, diagnostics); empty on failure.
  PixelImage readFrame();

  enum class WindowDrawing { Software, Accelerated };
  // How windows are drawn here: KIDDOC_RENDERER when set, else the platform's choice.
  static WindowDrawing windowDrawing();

 private:
  void onRenderStage();
  bool drawFrame();
  // Draws and presents the window frame when it changed; true when it did.
  bool presentIfChanged();
  bool writeScreenshot(const std::filesystem::path& file);
  // The drawn frame's pixels; false (and logged with `what`) when they can't be read.
  bool readPixels(PixelImage& image, const std::string& what);
  // Takes a freshly opened window or headless frame into use.
  void adopt(std::unique_ptr<RendererBackend> backend);
  // After every window frame, drawn or not (a still screen may not draw again for long), and
  // every screenshot: lets go of pictures decoded ahead that nobody took and their memory.
  void letGoOfLeftovers();

  Engine& engine_;
  Window& window_;
  std::unique_ptr<RendererBackend> backend_;
  std::filesystem::path pendingScreenshot_;
  PngRows screenshotRows_;
  Color clearColor_{0.19f, 0.30f, 0.47f, 1};
  bool redrawRequested_ = true;
  std::uint64_t windowContentLostSeen_ = 0;  // Window::shownContentLost() at the last window frame
  long framesDrawn_ = 0;
  int prefetchedScene_ = -1;
  std::vector<SDL_Rect> repainted_;
  float repaintedShare_ = 0;
};

}  // namespace kd
