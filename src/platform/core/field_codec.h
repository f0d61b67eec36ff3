/*
 * Converts typed values to and from JSON through a FieldCodec specialization that the compiler
 * picks from the field's C++ type. Each read checks the shape of the JSON and throws FieldError on
 * a mismatch, while write builds the matching JSON. The list codecs hand every entry to the codec
 * of the entry type, so nested types need no extra code. Reference codecs find their target
 * through FieldReadContext, so the target must be resolvable when the field is read. After a
 * clone, remap uses a CloneMap to turn copied references towards the new tree.
 */
#pragma once
// How each kind of component field is read from a scene file, written to a dump, and copied when
// an object tree is cloned. References to objects and components are paths in the scene.
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kd {

using Json = nlohmann::json;

// Thrown while reading a field; the loader adds the file, object and field names.
class FieldError : public std::runtime_error {
 public:
  explicit FieldError(const std::string& what) : std::runtime_error(what) {}
};

// Carries a plain function pointer plus an opaque `user` pointer, so the codecs can resolve paths
// without knowing who does the lookup. `self` is passed along as the starting point for relative
// paths.
struct FieldReadContext {
  GameObject* self = nullptr;
  // Resolves a path written in a scene file ("Canvas/TopLimit", "./Child", "..", "../Sibling").
  GameObject* (*resolve)(void* user, GameObject* self, const std::string& path) = nullptr;
  void* user = nullptr;
  // Without a resolver every path gives null, which the reference codecs report as a missing
  // object.
  GameObject* lookup(const std::string& path) const { return resolve ? resolve(user, self, path) : nullptr; }
};

// Maps objects of a cloned tree to their copies.
using CloneMap = std::unordered_map<const GameObject*, GameObject*>;

std::string pathForDump(const GameObject* object);

// Left undefined on purpose of the type check: a field whose type matches no specialization fails
// to compile. `Enable` is the slot for the enable_if conditions below.
template <class V, class Enable = void>
struct FieldCodec;

namespace detail {
inline float number(const Json& j) {
  // Whole numbers pass too, so 2 reads as 2.0f; true, false and quoted digits are refused.
  if (!j.is_number()) throw FieldError("expected a number, found " + j.dump());
  return j.get<float>();
}
template <size_t N>
std::array<float, N> numbers(const Json& j) {
  // The length must match exactly; missing numbers are not filled in and extra ones are not
  // dropped.
  if (!j.is_array() || j.size() != N)
    throw FieldError("expected an array of " + std::to_string(N) + " numbers, found " + j.dump());
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = number(j[i]);
  return out;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static constexpr const char* kind = "bool";
  static void read(const Json& j, bool& v, const FieldReadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, found " + j.dump());
    v = j.get<bool>();
  }
  static Json write(const bool& v) { return v; }
};

// is_integral also covers bool, which is excluded here because it has its own codec above.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static constexpr const char* kind = "int";
  static void read(const Json& j, V& v, const FieldReadContext&) {
    // The test looks at how the number was written, not at its value: 3 passes, but 3.0 is parsed
    // as floating point and is refused.
    if (!j.is_number_integer()) throw FieldError("expected a whole number, found " + j.dump());
    v = j.get<V>();
  }
  static Json write(const V& v) { return v; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static constexpr const char* kind = "float";
  static void read(const Json& j, V& v, const FieldReadContext&) { v = static_cast<V>(detail::number(j)); }
  static Json write(const V& v) { return v; }
};

// Enumerations travel as their number, not their name, so renumbering the enumerators changes the
// meaning of values already written.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
  static constexpr const char* kind = "enum";
  static void read(const Json& j, V& v, const FieldReadContext&) {
    if (!j.is_number_integer()) throw FieldError("expected a whole number (enumeration), found " + j.dump());
    v = static_cast<V>(j.get<int>());
  }
  static Json write(const V& v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* kind = "string";
  static void read(const Json& j, std::string& v, const FieldReadContext&) {
    if (!j.is_string()) throw FieldError("expected a text, found " + j.dump());
    v = j.get<std::string>();
  }
  static Json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> {
  static constexpr const char* kind = "vec2";
  static void read(const Json& j, Vec2& v, const FieldReadContext&) {
    auto a = detail::numbers<2>(j);
    v = {a[0], a[1]};
  }
  static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr const char* kind = "vec3";
  static void read(const Json& j, Vec3& v, const FieldReadContext&) {
    // Two numbers are accepted as a flat position: [3, 4] becomes (3, 4, 0). Any other length goes
    // on to the exact check for three.
    if (j.is_array() && j.size() == 2) {
      auto a = detail::numbers<2>(j);
      v = {a[0], a[1], 0};
      return;
    }
    auto a = detail::numbers<3>(j);
    v = {a[0], a[1], a[2]};
  }
  static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* kind = "color";
  static void read(const Json& j, Color& v, const FieldReadContext&);  // [r,g,b(,a)] or "#rrggbb(aa)"
  // Always the four-number form, so a colour read from "#ff0000" is written back as [1, 0, 0, 1].
  static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class Tag>
struct FieldCodec<AssetRef<Tag>> {
  static constexpr const char* kind = "asset";
  // Only the name is stored; nothing is loaded or looked up here. Null and an empty name both mean
  // no asset, and write turns either into null.
  static void read(const Json& j, AssetRef<Tag>& v, const FieldReadContext&) {
    if (j.is_null()) {
      v.name.clear();
      return;
    }
    if (!j.is_string()) throw FieldError("expected an asset file name, found " + j.dump());
    v.name = j.get<std::string>();
  }
  static Json write(const AssetRef<Tag>& v) { return v.name.empty() ? Json(nullptr) : Json(v.name); }
};

template <>
struct FieldCodec<Json> {
  static constexpr const char* kind = "json";
  static void read(const Json& j, Json& v, const FieldReadContext&) { v = j; }
  static Json write(const Json& v) { return v; }
};

// A reference to an object: its path in the scene.
template <>
struct FieldCodec<Handle<GameObject>> {
  static constexpr const char* kind = "object";
  // Null clears the reference, but a path that leads nowhere is an error, so a mistyped path is
  // not taken for an empty reference.
  static void read(const Json& j, Handle<GameObject>& v, const FieldReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path, found " + j.dump());
    GameObject* found = ctx.lookup(j.get<std::string>());
    if (!found) throw FieldError("no object at path \"" + j.get<std::string>() + "\"");
    v = found;
  }
  static Json write(const Handle<GameObject>& v) { return v ? Json(pathForDump(v.get())) : Json(nullptr); }
  // Only targets inside the cloned tree are in the map. A reference to an object outside it finds
  // no entry and goes on pointing at the same object as the original's field.
  static void remap(Handle<GameObject>& v, const CloneMap& map) {
    if (auto it = map.find(v.get()); it != map.end()) v = it->second;
  }
};

// A reference to a component: the path of its object; the field's type picks the component.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kind = "component";
  static void read(const Json& j, Handle<T>& v, const FieldReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path, found " + j.dump());
    GameObject* found = ctx.lookup(j.get<std::string>());
    if (!found) throw FieldError("no object at path \"" + j.get<std::string>() + "\"");
    T* c = found->get<T>();
    if (!c) throw FieldError("the object \"" + j.get<std::string>() + "\" has no such component");
    v = c;
  }
  // Writes only the owner's path, not which component was meant; read finds the component again by
  // asking that object for a T.
  static Json write(const Handle<T>& v) { return v ? Json(pathForDump(&v->gameObject())) : Json(nullptr); }
  // The map knows objects, not components, so the copy is found by position: a reference to the
  // component at index 2 of the original moves to index 2 of the copied object. This relies on the
  // copy holding its components in the same order and on their being present before remap runs.
  static void remap(Handle<T>& v, const CloneMap& map) {
    if (!v) return;
    GameObject& owner = v->gameObject();
    auto it = map.find(&owner);
    if (it == map.end()) return;
    size_t index = owner.componentIndex(*v);
    const auto& comps = it->second->components();
    // If the copy has no component at that index, or one of another type, the handle is left as it
    // was.
    if (index < comps.size())
      if (auto* t = dynamic_cast<T*>(comps[index].get())) v = t;
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static constexpr const char* kind = "list";
  static void read(const Json& j, std::vector<V>& v, const FieldReadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list, found " + j.dump());
    // Entries are read into a separate list that replaces `v` only after the last one succeeds, so
    // a failed read leaves the field's old contents in place.
    std::vector<V> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<V>::read(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        // Each nesting level adds its own prefix, so a fault inside a list of lists reads "entry
        // 2: entry 0: expected ...".
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json write(const std::vector<V>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<V>::write(e));
    return out;
  }
  static void remap(std::vector<V>& v, const CloneMap& map) {
    // Entry types whose codec has no remap, such as numbers, make this body compile to nothing.
    if constexpr (requires(V & e) { FieldCodec<V>::remap(e, map); })
      for (auto& e : v) FieldCodec<V>::remap(e, map);
  }
};

template <class V, size_t N>
struct FieldCodec<std::array<V, N>> {
  static constexpr const char* kind = "array";
  // Reads straight into `v` and accepts a shorter list: with N = 4 and two entries given, v[2] and
  // v[3] keep the values they had. More than N entries is an error.
  static void read(const Json& j, std::array<V, N>& v, const FieldReadContext& ctx) {
    if (!j.is_array() || j.size() > N)
      throw FieldError("expected a list of at most " + std::to_string(N) + " entries, found " + j.dump());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<V>::read(j[i], v[i], ctx);
  }
  // Writes all N entries, including those a shorter list left untouched when read.
  static Json write(const std::array<V, N>& v) {
    Json out = Json::array();
    for (const auto& e : v) out.push_back(FieldCodec<V>::write(e));
    return out;
  }
  static void remap(std::array<V, N>& v, const CloneMap& map) {
    if constexpr (requires(V & e) { FieldCodec<V>::remap(e, map); })
      for (auto& e : v) FieldCodec<V>::remap(e, map);
  }
};

// A list of flags. std::vector<bool> packs its entries, so the list codec above cannot hand out
// references to them; this one reads and writes the entries by value.
template <>
struct FieldCodec<std::vector<bool>> {
  static constexpr const char* kind = "list";
  static void read(const Json& j, std::vector<bool>& v, const FieldReadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list, found " + j.dump());
    std::vector<bool> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      bool entry = false;
      try {
        FieldCodec<bool>::read(j[i], entry, ctx);
      } catch (const FieldError& e) {
        throw FieldError("entry " + std::to_string(i) + ": " + e.what());
      }
      out[i] = entry;
    }
    // Reached only once every flag was read, so a bad entry leaves the old flags unchanged.
    v = std::move(out);
  }
  static Json write(const std::vector<bool>& v) {
    Json out = Json::array();
    for (bool e : v) out.push_back(e);
    return out;
  }
};

}  // namespace kd
