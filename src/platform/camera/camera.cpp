/*
 * Converts between screen pixels, the reference frame and world units. update derives scale_ and
 * origin_ from the screen size, and the conversions in both directions use that pair, so it must
 * run after each size change.
 */
#include "platform/camera/camera.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace kd {

Camera::Camera(Engine& engine) : engine_(engine) { update(); }

void Camera::setScreenSize(int width, int height) {
  // At least 1, which keeps scale_ above 0 for the divisions by it.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  update();
}

void Camera::setResolution(int width, int height, bool fullScreen) {
  requestedWidth_ = width;
  requestedHeight_ = height;
  requestedFullScreen_ = fullScreen;
}

void Camera::update() {
  // The smaller ratio makes both sides fit. A 1440 x 1280 screen gives min(2, 1) = 1 and an origin
  // of (360, 0), leaving bars at the left and right.
  scale_ = std::min(static_cast<float>(width_) / kReferenceWidth, static_cast<float>(height_) / kReferenceHeight);
  origin_ = {(static_cast<float>(width_) - kReferenceWidth * scale_) * 0.5f,
             (static_cast<float>(height_) - kReferenceHeight * scale_) * 0.5f};
  engine_.service<Input>().setAxisScale(1.0f / scale_);
}

Vec2 Camera::screenToReference(Vec2 screen) const { return (screen - origin_) / scale_; }
Vec2 Camera::referenceToScreen(Vec2 reference) const { return reference * scale_ + origin_; }

Vec3 Camera::screenToWorld(Vec3 screen) const {
  Vec2 ref = screenToReference(screen.xy());
  // The frame's centre maps to the camera's position: reference x 460 is 100 pixels right of 360,
  // so one unit to the right.
  float x = position_.x + (ref.x - kReferenceWidth * 0.5f) / kPixelsPerUnit;
  float y = position_.y + (ref.y - kReferenceHeight * 0.5f) / kPixelsPerUnit;
  return {x, y, position_.z + screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
  Vec2 ref{(world.x - position_.x) * kPixelsPerUnit + kReferenceWidth * 0.5f,
           (world.y - position_.y) * kPixelsPerUnit + kReferenceHeight * 0.5f};
  Vec2 s = referenceToScreen(ref);
  return {s.x, s.y, world.z - position_.z};
}

}  // namespace kd
