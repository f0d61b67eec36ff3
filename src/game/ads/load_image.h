#pragma once
// A few full-screen pictures ship as loose PNG files in the packaged folder instead of inside
// the scenes: the main background and the ad bridge's two loading panels. A LoadImage on a UI
// element shows one of them. Each picture is read once per process and kept in a process-wide
// cache under its name; until it arrives the element is tinted black. What the cache keeps is the
// picture's file, not its pixels: the renderer decodes it when it is drawn and keeps only the
// texture while it is shown (see FileTexture). At start it also puts the
// two loading pictures on the live ad bridge's loading panels.
//
// The element is the UI image on the component's object, else its raw image (a raw image gets
// the texture itself, an image a sprite made from the whole texture).
#include <map>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/resources/file_texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_enum_codec.h"

// The picture's file name without ".png", and its cache key.
enum class ImageType { MainBG = 0, Loading1 = 1, Loading2 = 2 };

namespace kd {
KD_NAMED_ENUM(::ImageType, "MainBG", "Loading1", "Loading2");
}

class LoadImage : public kd::Component {
 public:
  using Texture = std::shared_ptr<const kd::FileTexture>;

  static std::map<std::string, Texture, std::less<>> textureCache;
  // Inspector: which picture this element shows.
  ImageType imageType = ImageType::MainBG;

  static const char* NameOf(ImageType type);
  // The packaged file's address: "file://" + the packaged folder + "/" + name + ".png".
  static std::string FileAddress(const std::string& imageName);

  // Loads the picture, then puts it on `image`.
  kd::Sequence LoadTexture(kd::Handle<kd::Graphic> image, std::string imageName);
  // Only loads the picture into the cache.
  kd::Sequence LoadTexture(std::string imageName);
  // Puts `tex` on a UI image (as a sprite) or a raw image, white, and records it in the cache.
  static void HandleTexure(kd::Graphic& obj, const std::string& imageName, const Texture& tex);

  // Back to the values of a fresh process (an empty cache).
  static void ResetClassState() { textureCache.clear(); }

  static void declareFields(kd::FieldList<LoadImage>& f) { f.setting("imageType", &LoadImage::imageType); }
  void onCreated() override;
  void onStart() override;

 private:
  kd::Graphic* target() const;
  void show(kd::Graphic& graphic, const std::string& imageName);
};
