/*
 * Gets a packaged picture onto a UI graphic, from the shared cache when it is there and otherwise
 * through an asynchronous request. Creation fills the component's own element and start fills the
 * ad bridge's two panels. Both go through show, which either calls HandleTexure at once or tints
 * the graphic black and starts LoadTexture. A picture loaded for display enters the cache in
 * HandleTexure, so a later show of the same name needs no request.
 */
#include "game/ads/load_image.h"

#include "game/ads/ad_empty.h"
#include "platform/log/log.h"
#include "platform/render/runtime_sprites.h"
#include "platform/resources/image_request.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"

std::map<std::string, LoadImage::Texture, std::less<>> LoadImage::textureCache;

namespace {

constexpr kd::Color kBlack{0, 0, 0, 1};
constexpr kd::Color kWhite{1, 1, 1, 1};

// The sprite name a loaded picture is shown under; kept apart from the sprite files.
std::string spriteName(const std::string& imageName) { return "packaged/" + imageName + ".png"; }

LoadImage::Texture cached(const std::string& imageName) {
  auto it = LoadImage::textureCache.find(imageName);
  return it == LoadImage::textureCache.end() ? nullptr : it->second;
}

}  // namespace

const char* LoadImage::NameOf(ImageType type) {
  switch (type) {
    case ImageType::MainBG: return "MainBG";
    case ImageType::Loading1: return "Loading1";
    case ImageType::Loading2: return "Loading2";
  }
  // Reached only by a value outside the enumerators, which then counts as the main background.
  return "MainBG";
}

std::string LoadImage::FileAddress(const std::string& imageName) {
  return kd::ImageRequests::packagedAddress(imageName + ".png");
}

kd::Graphic* LoadImage::target() const {
  if (auto* image = gameObject().get<kd::Image>()) return image;
  return gameObject().get<kd::RawImage>();
}

void LoadImage::show(kd::Graphic& graphic, const std::string& imageName) {
  if (Texture tex = cached(imageName)) {
    HandleTexure(graphic, imageName, tex);
    return;
  }
  graphic.color = kBlack;
  startSequence(LoadTexture(kd::Handle<kd::Graphic>(&graphic), imageName));
}

void LoadImage::onCreated() {
  kd::Graphic* graphic = target();
  if (!graphic) {
    kd::Log::error("加载插图脚本未正确挂载到游戏对象上");
    return;
  }
  show(*graphic, NameOf(imageType));
}

void LoadImage::onStart() {
  AdEmpty* bridge = AdEmpty::Instance.get();
  if (!bridge) {
    kd::Log::info("LoadImage: no ad bridge, so no loading panels to fill");
    return;
  }
  const std::pair<kd::GameObject*, ImageType> panels[] = {{bridge->Loading1.get(), ImageType::Loading1},
                                                         {bridge->Loading2.get(), ImageType::Loading2}};
  for (auto [panel, type] : panels) {
    kd::Image* image = panel ? panel->get<kd::Image>() : nullptr;
    if (!image) {
      kd::Log::info(std::string("LoadImage: the ad bridge has no loading panel image for ") + NameOf(type));
      continue;
    }
    show(*image, NameOf(type));
  }
}

// Both parameters are taken by value so that the coroutine owns them across the wait; a reference
// to the caller's name could dangle by then. On an error nothing is cached and the black tint from
// show stays, but a later show tries again.
kd::Sequence LoadImage::LoadTexture(kd::Handle<kd::Graphic> image, std::string imageName) {
  auto request = kd::ImageRequests::get(engine(), FileAddress(imageName));
  auto done = [request] { return request->isDone(); };  // a named condition (see sequence.h)
  co_await kd::wait::until(done);
  if (!request->error().empty()) {
    kd::Log::error(request->error());
    co_return;
  }
  // If the graphic died during the wait, the picture is dropped uncached, since HandleTexure does
  // the caching.
  if (kd::Graphic* graphic = image.get()) HandleTexure(*graphic, imageName, request->texture());
}

kd::Sequence LoadImage::LoadTexture(std::string imageName) {
  auto request = kd::ImageRequests::get(engine(), FileAddress(imageName));
  auto done = [request] { return request->isDone(); };  // a named condition (see sequence.h)
  co_await kd::wait::until(done);
  if (!request->error().empty()) {
    kd::Log::error(request->error());
    co_return;
  }
  textureCache.try_emplace(imageName, request->texture());
}

void LoadImage::HandleTexure(kd::Graphic& obj, const std::string& imageName, const Texture& tex) {
  if (auto* image = dynamic_cast<kd::Image*>(&obj)) {
    image->sprite = obj.engine().service<kd::RuntimeSprites>().put(spriteName(imageName), tex);
    image->color = kWhite;
  } else if (auto* raw = dynamic_cast<kd::RawImage*>(&obj)) {
    raw->texture = nullptr;
    raw->fileTexture = tex;
    raw->color = kWhite;
  }
  // A cache hit in show also ends here, so this message is normal then. It appears too when
  // another request stored the name first: the older entry stays, while this graphic keeps `tex`.
  if (textureCache.contains(imageName)) kd::Log::info(imageName + "图片已经存在, 从缓存中取");
  else textureCache.emplace(imageName, tex);
}

KD_REGISTER_COMPONENT(LoadImage, "LoadImage");
