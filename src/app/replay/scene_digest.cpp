/*
 * Folds the state of a running engine into one 64-bit number. sceneDigest feeds a single hash with
 * the values that belong to no object, then walks the root objects depth first through
 * digestObject, which adds to that same hash. The result depends on the feeding order, so adding
 * or moving a value makes digests stored in earlier recordings stop matching.
 */
#include "app/replay/scene_digest.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/scene/scene_manager.h"

namespace kd::app {
namespace {

// FNV-1a, 64 bits: cheap, and plenty to tell two runs apart.
class Fnv {
 public:
  void bytes(const void* data, size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    // The zero byte marks the end of the text: without it "ab" then "c" would feed the same bytes
    // as "a" then "bc".
    bytes("\0", 1);
  }
  void number(float v) { bytes(&v, sizeof v); }
  void flag(bool b) { bytes(b ? "1" : "0", 1); }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

void digestObject(Fnv& h, const GameObject& o) {
  h.text(o.name());
  h.flag(o.activeSelf());
  Vec3 p = o.localPosition();
  h.number(p.x);
  h.number(p.y);
  h.number(p.z);
  h.number(o.localRotation());
  Vec3 s = o.localScale();
  h.number(s.x);
  h.number(s.y);
  if (o.hasRect()) {
    Vec2 a = o.anchoredPosition();
    Vec2 size = o.rect().sizeDelta;
    h.number(a.x);
    h.number(a.y);
    h.number(size.x);
    h.number(size.y);
  }
  for (auto& c : o.components()) {
    h.text(c->typeName());
    h.flag(c->enabled());
    if (const ComponentType* type = c->type())
      for (const FieldInfo& f : type->fields) h.text(f.write(*c).dump());
  }
  // The braces put the tree's shape into the hash, so a child and a following sibling with equal
  // values do not digest alike.
  h.bytes("{", 1);
  for (auto& child : o.children()) digestObject(h, *child);
  h.bytes("}", 1);
}

}  // namespace

uint64_t sceneDigest(Engine& engine) {
  Fnv h;
  h.text(engine.scenes().activeSceneName());
  h.number(engine.time().timeScale);
  // The screen the touches land on: a resize left out of a replay shows here.
  const Camera& camera = engine.service<Camera>();
  h.number(static_cast<float>(camera.screenWidth()));
  h.number(static_cast<float>(camera.screenHeight()));
  for (auto& root : engine.roots()) digestObject(h, *root);
  return h.value();
}

}  // namespace kd::app
