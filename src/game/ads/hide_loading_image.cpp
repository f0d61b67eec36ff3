/*
 * Picks one shade from the current platform at creation and writes it to all three colour channels
 * of the object's Image, keeping the alpha it had.
 */
#include "game/ads/hide_loading_image.h"

#include "game/ads/ad_empty.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

KD_REGISTER_COMPONENT(HideLoadingImage, "HideLoadingImage");

void HideLoadingImage::onCreated() {
  auto* image = get<kd::Image>();
  if (!image) {
    kd::Log::error("HideLoadingImage on " + gameObject().path() + ": the object has no Image");
    return;
  }
  const bool mi = AdEmpty::CurrentPlatform() == AdEmpty::platformName::MI;
  const float shade = mi ? 0.0f : 1.0f;
  image->color = {shade, shade, shade, image->color.a};
}
