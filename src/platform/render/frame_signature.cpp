/*
 * Turns floats, rects, text and whole elements into 64-bit words, the form in which two frames are
 * compared. addElement goes through the typed add overloads, which all end in the 64-bit one. The
 * element's kind decides which fields follow, so a new field that affects its pixels has to be
 * added here too.
 */
#include "platform/render/frame_signature.h"

#include <bit>
#include <functional>
#include <string>

#include "platform/animation/particle_system.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace kd {

// Takes the float's bits, so 0.0 and -0.0 count as different.
void FrameSignature::add(float value) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }

// The cast to 32 bits keeps a negative y out of x's half: x = 1, y = -1 gives 0x00000001FFFFFFFF.
void FrameSignature::add(const SDL_Rect& r) {
  add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.x)) << 32 | static_cast<std::uint32_t>(r.y));
  add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.w)) << 32 | static_cast<std::uint32_t>(r.h));
}

void FrameSignature::add(std::string_view text) {
  add(static_cast<std::uint64_t>(text.size()));
  add(static_cast<std::uint64_t>(std::hash<std::string_view>{}(text)));
}

void FrameSignature::addElement(const Component& element, const SDL_Rect& clip, std::uint64_t frame) {
  const GameObject& o = element.gameObject();
  add(&element);
  add(clip);
  // Particles carry world positions, so the element's own transform and rect are left out.
  if (const auto* particles = dynamic_cast<const ParticleSystem*>(&element)) {
    add(particles->sprite.name);
    add(static_cast<std::uint64_t>(particles->particles().size()));
    for (const Particle& p : particles->particles()) add(p.position.xy()), add(p.size), add(p.rotation), add(p.color);
    return;
  }
  const Affine2 m = o.localToWorld();
  add(m.a), add(m.b), add(m.c), add(m.d), add(m.tx), add(m.ty);
  add(o.rectMin()), add(o.rectSize());
  if (const auto* text = dynamic_cast<const Text*>(&element)) {
    add(text->drawColor()), add(text->text);
    // Font size sits above the alignment and three flag bits: size 20, alignment 0 and only wrap
    // set gives 5121.
    add(static_cast<std::uint64_t>(text->fontSize) << 8 | static_cast<std::uint64_t>(text->alignment) << 3 |
        static_cast<std::uint64_t>(text->richText) << 2 | static_cast<std::uint64_t>(text->bold) << 1 |
        static_cast<std::uint64_t>(text->wrap));
  } else if (const auto* image = dynamic_cast<const Image*>(&element)) {
    add(image->drawColor()), add(image->sprite.name);
    add(static_cast<std::uint64_t>(image->imageType) << 16 | static_cast<std::uint64_t>(image->fillMethod) << 8 |
        static_cast<std::uint64_t>(image->preserveAspect));
    add(static_cast<std::uint64_t>(image->fillOrigin)), add(image->fillAmount);
  } else if (const auto* raw = dynamic_cast<const RawImage*>(&element)) {
    add(raw->drawColor()), add(raw->texture.get()), add(raw->fileTexture.get()), add(raw->textureFile.name);
  } else {
    // This relies on the caller passing a new number each frame.
    add(frame);
  }
}

}  // namespace kd
