#pragma once
// A UI canvas. A root canvas lies on the plane `planeDistance` in front of the camera, sized to
// the 720 x 1280 reference with one local unit per reference pixel (world scale 0.01). A nested
// canvas with overrideSorting draws in its own layer ordered by sortingOrder.
#include "platform/core/engine.h"

namespace kd {

class Canvas : public Component {
 public:
  bool overrideSorting = false;
  int sortingOrder = 0;
  float planeDistance = 100;

  bool isRootCanvas() const;
  // Places a root canvas in front of the camera; called at creation and every frame.
  void fitToScreen();
  void onCreated() override;

  static void declareFields(FieldList<Canvas>& f) {
    f.setting("overrideSorting", &Canvas::overrideSorting)
        .setting("sortingOrder", &Canvas::sortingOrder)
        .setting("planeDistance", &Canvas::planeDistance);
  }
};

}  // namespace kd
