/*
 * Keeps a root canvas at a fixed size and distance in front of the camera, cancelling the scale
 * and rotation of its parents. Creation fits it once and then hands it to the pointer router;
 * nested canvases are left where they are.
 */
#include "platform/ui/canvas.h"

#include <utility>

#include "platform/camera/camera.h"
#include "platform/ui/ui_pointer_router.h"

namespace kd {

KD_REGISTER_COMPONENT(Canvas, "Canvas");

namespace {
constexpr float kWorldUnitsPerReferencePixel = 1.0f / Camera::kPixelsPerUnit;
}

// Only enabled canvases above count, so disabling the outer one makes the inner one a root.
bool Canvas::isRootCanvas() const {
  for (const GameObject* o = gameObject().parent(); o; o = o->parent())
    for (auto* other : o->getAll<Canvas>())
      if (other->enabled()) return false;
  return true;
}

void Canvas::fitToScreen() {
  if (!isRootCanvas()) return;
  GameObject& o = gameObject();
  o.setHasRect(true);
  const Vec2 centre{0.5f, 0.5f}, size{Camera::kReferenceWidth, Camera::kReferenceHeight};
  // as_const selects the read-only rect(), so the comparison itself does not count as a write.
  const RectTransform& now = std::as_const(o).rect();
  // Unchanged, the rect is left alone: writing it would count as a move of the whole canvas.
  if (now.anchorMin != centre || now.anchorMax != centre || now.pivot != centre || now.sizeDelta != size) {
    RectTransform& r = o.rect();
    r.anchorMin = r.anchorMax = centre;
    r.pivot = centre;
    r.sizeDelta = size;
  }
  // The canvas's world scale is fixed, whatever its parents do.
  Vec3 parentScale{1, 1, 1};
  float parentRotation = 0;
  if (GameObject* p = o.parent()) {
    parentScale = p->lossyScale();
    parentRotation = p->rotation();
  }
  // Under a parent scaled by 2, 0.01 / 2 = 0.005 locally gives 0.01 in the world. A zero parent
  // scale cannot be cancelled, and the test avoids dividing by it.
  auto local = [](float parent) { return parent != 0 ? kWorldUnitsPerReferencePixel / parent : kWorldUnitsPerReferencePixel; };
  o.setLocalScale({local(parentScale.x), local(parentScale.y), local(parentScale.z)});
  o.setLocalRotation(-parentRotation);
  Vec3 camera = engine().service<Camera>().position();
  o.setPosition({camera.x, camera.y, camera.z + planeDistance});
}

void Canvas::onCreated() {
  fitToScreen();
  engine().service<UiPointerRouter>().track(*this);
}

}  // namespace kd
