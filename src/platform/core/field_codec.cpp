// The JSON side of the field kinds: what each kind reads from a scene file and writes to a dump.
#include "platform/core/field_codec.h"

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/field_json.h"

namespace kd {

// A null object gives an empty string here, but writeObject and writeComponent test for null
// first, so an empty reference appears in a dump as JSON null.
std::string pathForDump(const GameObject* object) { return object ? object->path() : std::string(); }

// The type is checked before the conversion because the library's get<float>() would also turn
// true into 1.
float fieldNumber(const Json& j) {
  if (!j.is_number()) throw FieldError("expected a number, found " + j.dump());
  return j.get<float>();
}

// Text gives channels between 0 and 1. Array entries are taken as they stand, with no scaling or
// clamping.
void readColor(const Json& j, Color& v) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // The length is counted after the optional '#' is gone, so "#ff8000" and "ff8000" both arrive
    // here with six digits.
    if (s.size() != 6 && s.size() != 8) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + j.dump());
    // Alpha starts at 1 and six digits fill just the first three parts, so "#rrggbb" is opaque.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 < s.size(); ++i) {
      unsigned value = 0;
      auto [ptr, ec] = std::from_chars(s.data() + i * 2, s.data() + i * 2 + 2, value, 16);
      // from_chars stops at the first character that is not a hex digit and still reports success:
      // "1g" parses as 1 with ptr one short of the pair's end. The pointer check catches that.
      if (ec != std::errc() || ptr != s.data() + i * 2 + 2) throw FieldError("bad colour text " + j.dump());
      // "#ff8000" gives 255, 128 and 0, stored as 1, about 0.502 and 0.
      parts[i] = static_cast<float>(value) / 255.0f;
    }
    // The colour is assigned after all pairs have parsed, so bad text leaves the old value in
    // place.
    v = {parts[0], parts[1], parts[2], parts[3]};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw FieldError("expected a colour [r, g, b] or [r, g, b, a], found " + j.dump());
  v.r = fieldNumber(j[0]);
  v.g = fieldNumber(j[1]);
  v.b = fieldNumber(j[2]);
  v.a = j.size() == 4 ? fieldNumber(j[3]) : 1.0f;
}

namespace {

// The cast is unchecked: the address must really point at a V. Each reader and writer therefore
// has to be paired with the FieldCodec of the same type.
template <class V>
V& as(void* v) {
  return *static_cast<V*>(v);
}
template <class V>
const V& as(const void* v) {
  return *static_cast<const V*>(v);
}

// An object path read from a scene file; null for a null entry.
GameObject* readObjectPath(const Json& j, const FieldReadContext& ctx) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) throw FieldError("expected an object path, found " + j.dump());
  GameObject* found = ctx.lookup(j.get<std::string>());
  // A lookup that succeeds wins; isLeftOut is asked after a failed one, to tell a deliberately
  // missing part of the scene from a wrong path. Without a leftOut callback a failed lookup ends
  // in the error below.
  if (!found && ctx.isLeftOut(j.get<std::string>())) return nullptr;
  if (!found) throw FieldError("no object at path \"" + j.get<std::string>() + "\"");
  return found;
}

// Sets the entries that all kinds share. The rest keep their null or zero defaults, and those
// carry meaning: a null remap says the kind holds no references, and a null count makes entries()
// use fixedCount.
FieldKind makeKind(const char* name, void (*read)(const FieldKind&, const Json&, void*, const FieldReadContext&),
                   Json (*write)(const FieldKind&, const void*), void (*copy)(const void*, void*)) {
  FieldKind k;
  k.name = name;
  k.read = read;
  k.write = write;
  k.copy = copy;
  return k;
}

void readBool(const FieldKind&, const Json& j, void* v, const FieldReadContext&) {
  if (!j.is_boolean()) throw FieldError("expected true or false, found " + j.dump());
  as<bool>(v) = j.get<bool>();
}
Json writeBool(const FieldKind&, const void* v) { return as<bool>(v); }

// Serves both integers and enumerations written as numbers; the kind's name picks the error text.
// A value written as 3.0 is refused, because the library holds it as a floating-point number.
void readInteger(const FieldKind& kind, const Json& j, void* v, const FieldReadContext&) {
  if (!j.is_number_integer())
    throw FieldError(std::string(kind.name) == "enum" ? "expected a whole number (enumeration), found " + j.dump()
                                                      : "expected a whole number, found " + j.dump());
  kind.setInt(v, j.is_number_unsigned() ? static_cast<long long>(j.get<unsigned long long>()) : j.get<long long>());
}
Json writeInteger(const FieldKind& kind, const void* v) {
  const long long n = kind.getInt(v);
  // The name is wrapped in a std::string so that the characters are compared and not the pointers.
  if (std::string(kind.name) == "enum") return static_cast<int>(n);
  return n;
}

void readReal(const FieldKind& kind, const Json& j, void* v, const FieldReadContext&) { kind.setReal(v, fieldNumber(j)); }
// The value is widened to double for the dump, so a float field holding 0.1 shows its nearest
// float, about 0.100000001.
Json writeReal(const FieldKind& kind, const void* v) { return kind.getReal(v); }

// A value is its index in kind.names, and it may be written as that name or as the number. With
// the names "left", "center", "right", the text "center" stores 1. The match is exact, including
// case.
void readNamedEnum(const FieldKind& kind, const Json& j, void* v, const FieldReadContext&) {
  const int count = static_cast<int>(kind.nameCount);
  if (j.is_string()) {
    std::string text = j.get<std::string>();
    for (int i = 0; i < count; ++i)
      if (kind.names[i] == text) {
        kind.setInt(v, i);
        return;
      }
    // The error lists the accepted names, separated by commas, so a typing mistake can be
    // corrected from the message alone.
    std::string known;
    for (int i = 0; i < count; ++i) known += (i ? ", " : "") + std::string(kind.names[i]);
    throw FieldError("unknown value " + j.dump() + " (one of " + known + ")");
  }
  if (!j.is_number_integer()) throw FieldError("expected a value name or number, found " + j.dump());
  int n = j.get<int>();
  // Valid numbers run from 0 to count - 1: with three names, 2 is accepted and 3 fails.
  if (n < 0 || n >= count) throw FieldError("value " + std::to_string(n) + " is out of range");
  kind.setInt(v, n);
}
Json writeNamedEnum(const FieldKind& kind, const void* v) {
  const int n = static_cast<int>(kind.getInt(v));
  // Code may have put a number without a name into the field. The range test keeps the index
  // inside the table, and such a value is dumped as its number.
  if (n >= 0 && n < static_cast<int>(kind.nameCount)) return std::string(kind.names[n]);
  return n;
}

void readString(const FieldKind&, const Json& j, void* v, const FieldReadContext&) {
  // Null is refused here, unlike in readAsset, where it means empty.
  if (!j.is_string()) throw FieldError("expected a text, found " + j.dump());
  as<std::string>(v) = j.get<std::string>();
}
Json writeString(const FieldKind&, const void* v) { return as<std::string>(v); }

void readVec2(const FieldKind&, const Json& j, void* v, const FieldReadContext&) {
  // fieldNumbers throws unless it finds exactly two numbers, and it does so before the field is
  // touched.
  auto a = fieldNumbers<2>(j);
  as<Vec2>(v) = {a[0], a[1]};
}
Json writeVec2(const FieldKind&, const void* v) {
  const Vec2& p = as<Vec2>(v);
  return Json::array({p.x, p.y});
}

void readVec3(const FieldKind&, const Json& j, void* v, const FieldReadContext&) {
  // Two entries are accepted as a flat position with z at 0. Any other shape goes on to
  // fieldNumbers<3>, which reports the error.
  if (j.is_array() && j.size() == 2) {
    auto a = fieldNumbers<2>(j);
    as<Vec3>(v) = {a[0], a[1], 0};
    return;
  }
  auto a = fieldNumbers<3>(j);
  as<Vec3>(v) = {a[0], a[1], a[2]};
}
Json writeVec3(const FieldKind&, const void* v) {
  const Vec3& p = as<Vec3>(v);
  return Json::array({p.x, p.y, p.z});
}

void readColorField(const FieldKind&, const Json& j, void* v, const FieldReadContext&) { readColor(j, as<Color>(v)); }
Json writeColor(const FieldKind&, const void* v) {
  const Color& c = as<Color>(v);
  // Alpha is written even when it is 1; readColor accepts the four entries back.
  return Json::array({c.r, c.g, c.b, c.a});
}

void readJson(const FieldKind&, const Json& j, void* v, const FieldReadContext&) { as<Json>(v) = j; }
Json writeJson(const FieldKind&, const void* v) { return as<Json>(v); }

void readAsset(const FieldKind& kind, const Json& j, void* v, const FieldReadContext&) {
  // kind.text returns the address of the name inside the AssetRef, so this one function serves the
  // asset types of all tags.
  std::string& name = *kind.text(v);
  if (j.is_null()) {
    name.clear();
    return;
  }
  if (!j.is_string()) throw FieldError("expected an asset file name, found " + j.dump());
  name = j.get<std::string>();
}
Json writeAsset(const FieldKind& kind, const void* v) {
  const std::string& name = *kind.text(const_cast<void*>(v));
  // Null and "" both read as an empty name, and both are dumped as null.
  return name.empty() ? Json(nullptr) : Json(name);
}

void readObject(const FieldKind&, const Json& j, void* v, const FieldReadContext& ctx) {
  as<Handle<GameObject>>(v) = readObjectPath(j, ctx);
}
Json writeObject(const FieldKind&, const void* v) {
  const Handle<GameObject>& h = as<Handle<GameObject>>(v);
  return h ? Json(pathForDump(h.get())) : Json(nullptr);
}
void remapObject(const FieldKind&, void* v, const CloneMap& map) {
  Handle<GameObject>& h = as<Handle<GameObject>>(v);
  // A target that is not in the map, such as an object outside the cloned tree, keeps its handle,
  // so the copy goes on sharing it with the original.
  if (auto it = map.find(h.get()); it != map.end()) h = it->second;
}

// The path leads to the object, then componentOn picks the component by the field's type. Null and
// left-out paths clear the reference, while an existing object without such a component is an
// error.
void readComponent(const FieldKind& kind, const Json& j, void* v, const FieldReadContext& ctx) {
  GameObject* found = readObjectPath(j, ctx);
  if (!found) {
    kind.setComponent(v, nullptr);
    return;
  }
  Component* c = kind.componentOn(*found);
  if (!c) throw FieldError("the object \"" + j.get<std::string>() + "\" has no such component");
  kind.setComponent(v, c);
}
Json writeComponent(const FieldKind& kind, const void* v) {
  const Component* c = kind.getComponent(v);
  // The dump holds the owner's path alone; which component is meant follows from the field's type
  // when it is read.
  return c ? Json(pathForDump(&c->gameObject())) : Json(nullptr);
}
void remapComponent(const FieldKind& kind, void* v, const CloneMap& map) {
  Component* c = kind.getComponent(v);
  if (!c) return;
  GameObject& owner = c->gameObject();
  auto it = map.find(&owner);
  if (it == map.end()) return;
  // The counterpart is found by position: the component at index 2 of the original maps to index 2
  // of the copy. This relies on the copy holding its components in the same order.
  size_t index = owner.componentIndex(*c);
  const auto& comps = it->second->components();
  // componentIndex returns the list's size when it finds nothing, and the copy may hold fewer
  // components. In either case an index past the end leaves the reference unchanged.
  if (index < comps.size()) kind.setComponent(v, comps[index].get());
}

// Lists know their length; fixed arrays have it in their kind.
size_t entries(const FieldKind& kind, const void* v) { return kind.count ? kind.count(v) : kind.fixedCount; }

// A list is read into a fresh one, so a failing entry leaves the field as it was.
void readList(const FieldKind& kind, const Json& j, void* v, const FieldReadContext& ctx) {
  if (!j.is_array()) throw FieldError("expected a list, found " + j.dump());
  const FieldKind& element = *kind.element;
  // The list is held as a void pointer, so the kind's own drop has to delete it with the right
  // type. The unique_ptr calls it on the error path as well.
  std::unique_ptr<void, void (*)(void*)> fresh(kind.make(), kind.drop);
  // All entries are created before any is read, so the addresses from kind.at stay valid through
  // the loop.
  kind.resize(fresh.get(), j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      element.read(element, j[i], kind.at(fresh.get(), i), ctx);
    } catch (const FieldError& e) {
      // Nested lists add a prefix per level, as in "entry 2: entry 0: expected a number".
      throw FieldError("entry " + std::to_string(i) + ": " + e.what());
    }
  }
  // Reached once all entries have been read. The fresh list is moved from and then dropped at the
  // end of the function.
  kind.moveTo(fresh.get(), v);
}
Json writeList(const FieldKind& kind, const void* v) {
  const FieldKind& element = *kind.element;
  Json out = Json::array();
  const size_t n = entries(kind, v);
  // kind.at takes a mutable address because readers share it; here the entry is just read.
  for (size_t i = 0; i < n; ++i) out.push_back(element.write(element, kind.at(const_cast<void*>(v), i)));
  return out;
}
void remapEntries(const FieldKind& kind, void* v, const CloneMap& map) {
  const FieldKind& element = *kind.element;
  const size_t n = entries(kind, v);
  // Installed just for kinds whose element has a remap, so that pointer needs no test here.
  for (size_t i = 0; i < n; ++i) element.remap(element, kind.at(v, i), map);
}

void readArray(const FieldKind& kind, const Json& j, void* v, const FieldReadContext& ctx) {
  if (!j.is_array() || j.size() > kind.fixedCount)
    throw FieldError("expected a list of at most " + std::to_string(kind.fixedCount) + " entries, found " + j.dump());
  const FieldKind& element = *kind.element;
  // Entries are read in place, and a shorter list is allowed: two values for an array of four
  // leave entries 2 and 3 as they were.
  for (size_t i = 0; i < j.size(); ++i) element.read(element, j[i], kind.at(v, i), ctx);
}

void readFlags(const FieldKind&, const Json& j, void* v, const FieldReadContext&) {
  if (!j.is_array()) throw FieldError("expected a list, found " + j.dump());
  // The flags are gathered in a local vector, so a bad entry throws before the field changes.
  std::vector<bool> out(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_boolean()) throw FieldError("entry " + std::to_string(i) + ": expected true or false, found " + j[i].dump());
    out[i] = j[i].get<bool>();
  }
  as<std::vector<bool>>(v) = std::move(out);
}
Json writeFlags(const FieldKind&, const void* v) {
  Json out = Json::array();
  for (bool e : as<std::vector<bool>>(v)) out.push_back(e);
  return out;
}

}  // namespace

// The kind is a function-local static, built on first use and alive until the program ends. List
// and array kinds store the address of their element's kind, so they depend on this lifetime.
#define KD_FIELD_KIND(Type, name, read, write)                                               \
  const FieldKind& FieldCodec<Type>::kind() {                                                \
    static const FieldKind k = makeKind(name, read, write, &field_parts::copy<Type>);       \
    return k;                                                                                \
  }
KD_FIELD_KIND(bool, "bool", readBool, writeBool)
KD_FIELD_KIND(std::string, "string", readString, writeString)
KD_FIELD_KIND(Vec2, "vec2", readVec2, writeVec2)
KD_FIELD_KIND(Vec3, "vec3", readVec3, writeVec3)
KD_FIELD_KIND(Color, "color", readColorField, writeColor)
KD_FIELD_KIND(Json, "json", readJson, writeJson)
KD_FIELD_KIND(std::vector<bool>, "list", readFlags, writeFlags)
#undef KD_FIELD_KIND

const FieldKind& FieldCodec<Handle<GameObject>>::kind() {
  // The static is const, so remap has to be filled in while it is being built.
  static const FieldKind k = [] {
    FieldKind made = makeKind("object", readObject, writeObject, &field_parts::copy<Handle<GameObject>>);
    made.remap = remapObject;
    return made;
  }();
  return k;
}

FieldKind customFieldKind(const char* name, void (*read)(const FieldKind&, const Json&, void*, const FieldReadContext&),
                          Json (*write)(const FieldKind&, const void*), void (*copy)(const void*, void*),
                          void (*remap)(const FieldKind&, void*, const CloneMap&)) {
  FieldKind k = makeKind(name, read, write, copy);
  k.remap = remap;
  return k;
}

// The name affects behaviour as well as messages: "enum" makes writeInteger emit an int instead of
// a long long.
FieldKind integerFieldKind(const char* name, long long (*get)(const void*), void (*set)(void*, long long),
                           void (*copy)(const void*, void*)) {
  FieldKind k = makeKind(name, readInteger, writeInteger, copy);
  k.getInt = get;
  k.setInt = set;
  return k;
}

FieldKind realFieldKind(double (*get)(const void*), void (*set)(void*, double), void (*copy)(const void*, void*)) {
  FieldKind k = makeKind("float", readReal, writeReal, copy);
  k.getReal = get;
  k.setReal = set;
  return k;
}

FieldKind namedEnumFieldKind(const std::string_view* names, size_t count, long long (*get)(const void*),
                             void (*set)(void*, long long), void (*copy)(const void*, void*)) {
  FieldKind k = makeKind("enum", readNamedEnum, writeNamedEnum, copy);
  // The table is kept by pointer, not copied, so it must outlive the kind. names[i] belongs to the
  // value i, so the enumeration has to count up from 0 without gaps.
  k.names = names;
  k.nameCount = count;
  k.getInt = get;
  k.setInt = set;
  return k;
}

FieldKind assetFieldKind(std::string* (*text)(void*), void (*copy)(const void*, void*)) {
  FieldKind k = makeKind("asset", readAsset, writeAsset, copy);
  k.text = text;
  return k;
}

FieldKind componentFieldKind(Component* (*on)(const GameObject&), Component* (*get)(const void*),
                             bool (*set)(void*, Component*), void (*copy)(const void*, void*)) {
  FieldKind k = makeKind("component", readComponent, writeComponent, copy);
  k.remap = remapComponent;
  k.componentOn = on;
  k.getComponent = get;
  k.setComponent = set;
  return k;
}

FieldKind listFieldKind(const FieldKind& element, const ListParts& parts, void (*copy)(const void*, void*)) {
  FieldKind k = makeKind("list", readList, writeList, copy);
  // The element's address is kept, so a temporary must not be passed; the references returned by
  // FieldCodec::kind() last long enough.
  k.element = &element;
  k.count = parts.count;
  k.resize = parts.resize;
  k.at = parts.at;
  k.make = parts.make;
  k.drop = parts.drop;
  k.moveTo = parts.moveTo;
  // A list whose entries hold no references keeps a null remap, so remapFieldValue skips it
  // without visiting the entries.
  if (element.remap) k.remap = remapEntries;
  return k;
}

FieldKind arrayFieldKind(const FieldKind& element, size_t count, void* (*at)(void*, size_t), void (*copy)(const void*, void*)) {
  FieldKind k = makeKind("array", readArray, writeList, copy);
  k.element = &element;
  // count stays null, which tells entries() to use this fixed length when writeList and
  // remapEntries run.
  k.fixedCount = count;
  k.at = at;
  if (element.remap) k.remap = remapEntries;
  return k;
}

}  // namespace kd
