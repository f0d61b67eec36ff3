#pragma once
// How each kind of component field is read from a scene file, written to a dump, and copied when
// an object tree is cloned. References to objects and components are paths in the scene.
//
// Every component header declares its fields, so this header stays free of the JSON library:
// a field's kind is a table of plain functions over the field's address (FieldKind). The
// templates here only say where a value's parts are (a list's entries, a handle's target, an
// enumeration's number); what JSON each kind reads and writes is in field_codec.cpp, and the
// few kinds of their own (a button's action, a grid's padding) beside their types.
#include <array>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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

struct FieldReadContext {
  GameObject* self = nullptr;
  // Resolves a path written in a scene file ("Canvas/TopLimit", "./Child", "..", "../Sibling").
  GameObject* (*resolve)(void* user, GameObject* self, const std::string& path) = nullptr;
  void* user = nullptr;
  // True when the path points into a part of the scene its build left out (scene_plan.h): such
  // a reference reads as empty instead of failing.
  bool (*leftOut)(void* user, GameObject* self, const std::string& path) = nullptr;
  GameObject* lookup(const std::string& path) const { return resolve ? resolve(user, self, path) : nullptr; }
  bool isLeftOut(const std::string& path) const { return leftOut && leftOut(user, self, path); }
};

// Maps objects of a cloned tree to their copies.
using CloneMap = std::unordered_map<const GameObject*, GameObject*>;

std::string pathForDump(const GameObject* object);

// One kind of field, type-erased: `value` is the address of the field.
struct FieldKind {
  const char* name = "";  // "bool", "int", "list", ... (the debug dump and error texts)
  void (*read)(const FieldKind& kind, const Json& j, void* value, const FieldReadContext& ctx) = nullptr;
  Json (*write)(const FieldKind& kind, const void* value) = nullptr;
  void (*copy)(const void* from, void* to) = nullptr;
  // Points references into a cloned tree at the copies; null for kinds that hold none.
  void (*remap)(const FieldKind& kind, void* value, const CloneMap& map) = nullptr;

  // Where the parts of a value are, for the kinds that need it.
  // Whole numbers and enumerations.
  long long (*getInt)(const void* value) = nullptr;
  void (*setInt)(void* value, long long n) = nullptr;
  // Floating-point numbers.
  double (*getReal)(const void* value) = nullptr;
  void (*setReal)(void* value, double n) = nullptr;
  // Enumerations written by name: the names of 0, 1, 2, ...
  const std::string_view* names = nullptr;
  size_t nameCount = 0;
  // Asset references: the file name.
  std::string* (*text)(void* value) = nullptr;
  // Component references.
  Component* (*componentOn)(const GameObject& object) = nullptr;
  Component* (*getComponent)(const void* value) = nullptr;
  bool (*setComponent)(void* value, Component* component) = nullptr;  // false: not of the field's type
  // Lists (size and resize) and fixed arrays (fixedCount).
  const FieldKind* element = nullptr;
  size_t fixedCount = 0;
  size_t (*count)(const void* value) = nullptr;
  void (*resize)(void* value, size_t n) = nullptr;
  void* (*at)(void* value, size_t i) = nullptr;
  // A fresh list to read into, so a failing entry leaves the field as it was.
  void* (*make)() = nullptr;
  void (*drop)(void* list) = nullptr;
  void (*moveTo)(void* from, void* to) = nullptr;
};

// The parts of a list type L.
struct ListParts {
  size_t (*count)(const void*);
  void (*resize)(void*, size_t);
  void* (*at)(void*, size_t);
  void* (*make)();
  void (*drop)(void*);
  void (*moveTo)(void*, void*);
};

// Left undefined on purpose of the type check: a field whose type matches no specialization fails
// to compile. `Enable` is the slot for the enable_if conditions below.
template <class V, class Enable = void>
struct FieldCodec;

namespace field_parts {
template <class V>
void copy(const void* from, void* to) {
  *static_cast<V*>(to) = *static_cast<const V*>(from);
}
template <class V>
long long getInt(const void* v) {
  return static_cast<long long>(*static_cast<const V*>(v));
}
template <class V>
void setInt(void* v, long long n) {
  *static_cast<V*>(v) = static_cast<V>(n);
}
template <class V>
double getReal(const void* v) {
  return static_cast<double>(*static_cast<const V*>(v));
}
template <class V>
void setReal(void* v, double n) {
  *static_cast<V*>(v) = static_cast<V>(n);
}
template <class L>
ListParts list() {
  return {[](const void* v) -> size_t { return static_cast<const L*>(v)->size(); },
          [](void* v, size_t n) { static_cast<L*>(v)->resize(n); },
          [](void* v, size_t i) -> void* { return &(*static_cast<L*>(v))[i]; },
          []() -> void* { return new L(); },
          [](void* v) { delete static_cast<L*>(v); },
          [](void* from, void* to) { *static_cast<L*>(to) = std::move(*static_cast<L*>(from)); }};
}
template <class A>
void* at(void* v, size_t i) {
  return &(*static_cast<A*>(v))[i];
}
}  // namespace field_parts

// The kinds whose JSON side is in field_codec.cpp. The ones shaped by a template take the
// template's parts and fill in the rest.
FieldKind customFieldKind(const char* name, void (*read)(const FieldKind&, const Json&, void*, const FieldReadContext&),
                          Json (*write)(const FieldKind&, const void*), void (*copy)(const void*, void*),
                          void (*remap)(const FieldKind&, void*, const CloneMap&) = nullptr);
FieldKind integerFieldKind(const char* name, long long (*get)(const void*), void (*set)(void*, long long),
                           void (*copy)(const void*, void*));
FieldKind realFieldKind(double (*get)(const void*), void (*set)(void*, double), void (*copy)(const void*, void*));
FieldKind namedEnumFieldKind(const std::string_view* names, size_t count, long long (*get)(const void*),
                             void (*set)(void*, long long), void (*copy)(const void*, void*));
FieldKind assetFieldKind(std::string* (*text)(void*), void (*copy)(const void*, void*));
FieldKind componentFieldKind(Component* (*on)(const GameObject&), Component* (*get)(const void*),
                             bool (*set)(void*, Component*), void (*copy)(const void*, void*));
FieldKind listFieldKind(const FieldKind& element, const ListParts& parts, void (*copy)(const void*, void*));
FieldKind arrayFieldKind(const FieldKind& element, size_t count, void* (*at)(void*, size_t), void (*copy)(const void*, void*));

// Reads and writes one value through its kind (the sources of the kinds of their own).
template <class V>
void readFieldValue(const Json& j, V& v, const FieldReadContext& ctx) {
  const FieldKind& kind = FieldCodec<V>::kind();
  kind.read(kind, j, &v, ctx);
}
template <class V, class J = Json>  // J: the JSON type is complete only where this is used
J writeFieldValue(const V& v) {
  const FieldKind& kind = FieldCodec<V>::kind();
  return kind.write(kind, &v);
}
template <class V>
void remapFieldValue(V& v, const CloneMap& map) {
  const FieldKind& kind = FieldCodec<V>::kind();
  if (kind.remap) kind.remap(kind, &v, map);
}

template <>
struct FieldCodec<bool> {
  static const FieldKind& kind();
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static const FieldKind& kind() {
    static const FieldKind k =
        integerFieldKind("int", &field_parts::getInt<V>, &field_parts::setInt<V>, &field_parts::copy<V>);
    return k;
  }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static const FieldKind& kind() {
    static const FieldKind k = realFieldKind(&field_parts::getReal<V>, &field_parts::setReal<V>, &field_parts::copy<V>);
    return k;
  }
};

// Enumerations are written as their numbers unless they name their values (ui_enum_codec.h).
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
  static const FieldKind& kind() {
    static const FieldKind k =
        integerFieldKind("enum", &field_parts::getInt<V>, &field_parts::setInt<V>, &field_parts::copy<V>);
    return k;
  }
};

template <>
struct FieldCodec<std::string> {
  static const FieldKind& kind();
};

template <>
struct FieldCodec<Vec2> {
  static const FieldKind& kind();
};

// [x, y, z]; [x, y] leaves z at 0.
template <>
struct FieldCodec<Vec3> {
  static const FieldKind& kind();
};

// [r, g, b(, a)] or "#rrggbb(aa)".
template <>
struct FieldCodec<Color> {
  static const FieldKind& kind();
};

// Taken as it stands in the scene file.
template <>
struct FieldCodec<Json> {
  static const FieldKind& kind();
};

template <class Tag>
struct FieldCodec<AssetRef<Tag>> {
  static std::string* text(void* v) { return &static_cast<AssetRef<Tag>*>(v)->name; }
  static const FieldKind& kind() {
    static const FieldKind k = assetFieldKind(&text, &field_parts::copy<AssetRef<Tag>>);
    return k;
  }
};

// A reference to an object: its path in the scene.
template <>
struct FieldCodec<Handle<GameObject>> {
  static const FieldKind& kind();
};

// A reference to a component: the path of its object; the field's type picks the component.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static Component* on(const GameObject& object) { return object.get<T>(); }
  static Component* get(const void* v) { return static_cast<const Handle<T>*>(v)->get(); }
  static bool set(void* v, Component* c) {
    T* t = c ? dynamic_cast<T*>(c) : nullptr;
    if (c && !t) return false;
    *static_cast<Handle<T>*>(v) = t;
    return true;
  }
  static const FieldKind& kind() {
    static const FieldKind k = componentFieldKind(&on, &get, &set, &field_parts::copy<Handle<T>>);
    return k;
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static const FieldKind& kind() {
    using L = std::vector<V>;
    static const FieldKind k = listFieldKind(FieldCodec<V>::kind(), field_parts::list<L>(), &field_parts::copy<L>);
    return k;
  }
};

template <class V, size_t N>
struct FieldCodec<std::array<V, N>> {
  static const FieldKind& kind() {
    using A = std::array<V, N>;
    static const FieldKind k = arrayFieldKind(FieldCodec<V>::kind(), N, &field_parts::at<A>, &field_parts::copy<A>);
    return k;
  }
};

// A list of flags. std::vector<bool> packs its entries, so it has no entry addresses for the
// list kind above; this one reads and writes the entries by value.
template <>
struct FieldCodec<std::vector<bool>> {
  static const FieldKind& kind();
};

}  // namespace kd
