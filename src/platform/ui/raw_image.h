#pragma once
// A UI picture showing a texture: a file from assets/sprites, or pixels made at run time
// (an image read from the packaged folder, a photo).
#include <memory>

#include "platform/core/asset_ref.h"
#include "platform/resources/pixel_image.h"
#include "platform/ui/graphic.h"

namespace kd {

class RawImage : public Graphic {
 public:
  TextureRef textureFile;
  std::shared_ptr<const PixelImage> texture;  // wins over textureFile when set

  static void declareFields(FieldList<RawImage>& f) {
    declareGraphicFields(f);
    f.setting("texture", &RawImage::textureFile);
  }
};

}  // namespace kd
