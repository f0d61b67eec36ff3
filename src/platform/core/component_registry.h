#pragma once
// Every component type registers its name and declares its fields once: inspector settings
// (read from scene files) and code state (dumped, copied on clone). The scene loader, the clone
// and the debug dump all use this one list.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/field_codec.h"

namespace kd {

class Engine;
class ScenePlan;

// One declared field: its name, its kind, and where it sits in a component of its type.
struct FieldInfo {
  std::string name;
  bool setting = true;  // false: state set by code (dumped, not read from scene files)
  const char* kind = "";
  const FieldKind* codec = nullptr;
  std::function<void*(Component&)> locate;

  void read(Component& c, const Json& j, const FieldReadContext& ctx) const { codec->read(*codec, j, locate(c), ctx); }
  Json write(const Component& c) const;  // component_registry.cpp
  void copy(const Component& from, Component& to) const { codec->copy(locate(const_cast<Component&>(from)), locate(to)); }
  // True when the field holds references into the scene (re-pointed on a clone).
  bool refersToObjects() const { return codec->remap != nullptr; }
  void remap(Component& c, const CloneMap& map) const {
    if (codec->remap) codec->remap(*codec, locate(c), map);
  }
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  // Looks at the scene file a component of the type sits in, before that scene is built
  // (scene_plan.h); `objectPath` is the object it sits on. The engine still holds the scene
  // being replaced.
  void (*planBuild)(const Engine& engine, ScenePlan& plan, const std::string& objectPath) = nullptr;
  const FieldInfo* field(std::string_view name) const;
};

template <class T>
class FieldList {
 public:
  explicit FieldList(ComponentType& type) : type_(type) {}
  template <class V, class Owner>
  FieldList& setting(std::string name, V Owner::*member) {
    add<V>(std::move(name), true, member);
    return *this;
  }
  template <class V, class Owner>
  FieldList& state(std::string name, V Owner::*member) {
    add<V>(std::move(name), false, member);
    return *this;
  }

 private:
  template <class V, class Owner>
  void add(std::string name, bool setting, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.setting = setting;
    f.codec = &FieldCodec<V>::kind();
    f.kind = f.codec->name;
    f.locate = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    type_.fields.push_back(std::move(f));
  }
  ComponentType& type_;
};

class ComponentRegistry {
 public:
  template <class T>
  static bool add(std::string name) {
    auto type = std::make_unique<ComponentType>();
    type->name = std::move(name);
    type->type = typeid(T);
    type->create = [] { return std::unique_ptr<Component>(Component::make<T>()); };
    if constexpr (requires(FieldList<T>& f) { T::declareFields(f); }) {
      FieldList<T> list(*type);
      T::declareFields(list);
    }
    if constexpr (requires { &T::PlanSceneBuild; }) type->planBuild = &T::PlanSceneBuild;
    return insert(std::move(type));
  }
  static const ComponentType* byName(std::string_view name);
  static const ComponentType* byType(std::type_index type);
  static std::vector<const ComponentType*> all();

 private:
  static bool insert(std::unique_ptr<ComponentType> type);
};

}  // namespace kd

#define KD_CONCAT_INNER(a, b) a##b
#define KD_CONCAT(a, b) KD_CONCAT_INNER(a, b)
// Registers a component type under its scene-file name; use once in the type's .cpp file.
#define KD_REGISTER_COMPONENT(Type, Name) \
  static const bool KD_CONCAT(kdRegistered_, __LINE__) = ::kd::ComponentRegistry::add<Type>(Name)
