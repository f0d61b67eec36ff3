#pragma once
// The orthographic main camera and the screen. One world unit is 100 reference pixels; the
// 720 x 1280 portrait reference is fitted into the screen keeping its aspect (letterboxed), so
// the visible world is 7.2 x 12.8 units around the camera. The camera sits at z = -100 looking
// towards +z; "depth" is the distance in front of it, so depth 100 is the plane z = 0 where the
// UI canvas lies.
#include "platform/core/math.h"

namespace kd {

class Engine;

class Camera {
 public:
  static constexpr float kReferenceWidth = 720;
  static constexpr float kReferenceHeight = 1280;
  static constexpr float kPixelsPerUnit = 100;

  explicit Camera(Engine& engine);

  // Screen (window or headless frame) size in pixels.
  void setScreenSize(int width, int height);
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
  float dpi() const { return dpi_; }
  void setDpi(float dpi) { dpi_ = dpi; }
  bool portrait() const { return height_ >= width_; }
  // The game may ask for a resolution; it is recorded, the window keeps its aspect.
  void setResolution(int width, int height, bool fullScreen);
  int requestedWidth() const { return requestedWidth_; }
  int requestedHeight() const { return requestedHeight_; }
  bool requestedFullScreen() const { return requestedFullScreen_; }

  Vec3 position() const { return position_; }
  void setPosition(Vec3 p) { position_ = p; }

  // Screen pixels (origin bottom left) + depth in front of the camera <-> world.
  Vec3 screenToWorld(Vec3 screen) const;
  Vec3 worldToScreen(Vec3 world) const;
  // Screen pixels <-> reference pixels of the letterboxed 720 x 1280 frame (origin bottom left).
  Vec2 screenToReference(Vec2 screen) const;
  Vec2 referenceToScreen(Vec2 reference) const;
  // Screen pixels per reference pixel, and the letterbox's lower-left corner on screen.
  float scale() const { return scale_; }
  Vec2 viewportOrigin() const { return origin_; }

 private:
  void update();
  Engine& engine_;
  int width_ = 720;
  int height_ = 1280;
  float dpi_ = 160;
  int requestedWidth_ = 0;
  int requestedHeight_ = 0;
  bool requestedFullScreen_ = false;
  Vec3 position_{0, 0, -100};
  float scale_ = 1;
  Vec2 origin_{0, 0};
};

}  // namespace kd
