#pragma once
// A UI picture: a sprite tinted by a colour, optionally filled (fill amount 0..1).
#include "platform/core/asset_ref.h"
#include "platform/ui/graphic.h"

namespace kd {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
  float fillAmount = 1;
  bool preserveAspect = false;

  static void declareFields(FieldList<Image>& f) {
    declareGraphicFields(f);
    f.setting("sprite", &Image::sprite)
        .setting("imageType", &Image::imageType)
        .setting("fillMethod", &Image::fillMethod)
        .setting("fillOrigin", &Image::fillOrigin)
        .setting("fillAmount", &Image::fillAmount)
        .setting("preserveAspect", &Image::preserveAspect);
  }
};

}  // namespace kd
