#pragma once
// A UI picture showing a texture: a file from assets/sprites, a picture drawn from its file (an
// image read from the packaged folder), or pixels made at run time (a photo).
#include <memory>

#include "platform/core/asset_ref.h"
#include "platform/resources/file_texture.h"
#include "platform/resources/pixel_image.h"
#include "platform/ui/graphic.h"

namespace kd {

class RawImage : public Graphic {
 public:
  TextureRef textureFile;
  std::shared_ptr<const PixelImage> texture;  // wins over the two below when set
  std::shared_ptr<const FileTexture> fileTexture;  // wins over textureFile when set

  static void declareFields(FieldList<RawImage>& f) {
    declareGraphicFields(f);
    f.setting("texture", &RawImage::textureFile);
  }
};

}  // namespace kd
