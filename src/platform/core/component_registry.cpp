/*
 * Keeps the program-wide table of component types, which registration fills and which is looked up
 * by scene-file name or by C++ type.
 */
#include "platform/core/component_registry.h"

#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/game_object.h"

namespace kd {
namespace {
struct Registry {
  // Owns the types, while `byType` only points at them. The transparent comparison lets a
  // string_view be looked up without building a string.
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
  std::unordered_map<std::type_index, const ComponentType*> byType;
};
Registry& registry() {
  // Built on first use, because registrations run from static initialisers of other files, whose
  // order across files is not fixed.
  static Registry r;
  return r;
}
}  // namespace

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

Json FieldInfo::write(const Component& c) const { return codec->write(*codec, locate(const_cast<Component&>(c))); }

bool ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
  auto& r = registry();
  // Must come before the move below, which leaves `type` empty.
  r.byType[type->type] = type.get();
  r.byName[type->name] = std::move(type);
  return true;
}

const ComponentType* ComponentRegistry::byName(std::string_view name) {
  auto& r = registry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::byType(std::type_index type) {
  auto& r = registry();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() {
  std::vector<const ComponentType*> out;
  // The map is ordered, so the list comes out sorted by name, whatever the registration order.
  for (auto& [name, t] : registry().byName) out.push_back(t.get());
  return out;
}

const ComponentType* componentTypeOf(std::type_index type) { return ComponentRegistry::byType(type); }

}  // namespace kd
