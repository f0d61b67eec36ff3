/*
 * Builds JSON by walking the object tree recursively, with each component's values written by the
 * field table of its registered type. It reads through the const accessors, so inherited activity
 * and world position appear as the engine's users see them.
 */
#include "platform/core/object_dump.h"

#include "platform/core/component_registry.h"

namespace kd {

nlohmann::json dumpComponent(const Component& component) {
  nlohmann::json out;
  out["type"] = component.typeName();
  out["enabled"] = component.enabled();
  // Starts as an object so that a component without a type or fields still shows {} and not null.
  nlohmann::json fields = nlohmann::json::object();
  if (auto* type = component.type())
    for (auto& f : type->fields) fields[f.name] = f.write(component);
  out["fields"] = std::move(fields);
  return out;
}

nlohmann::json dumpObject(const GameObject& object, bool withChildren) {
  nlohmann::json out;
  out["name"] = object.name();
  out["path"] = object.path();
  out["active"] = object.activeSelf();
  out["activeInHierarchy"] = object.activeInHierarchy();
  if (!object.tag().empty()) out["tag"] = object.tag();
  Vec3 p = object.position();
  out["position"] = {p.x, p.y, p.z};
  // Likewise an explicit array, so an object without components gives [].
  nlohmann::json comps = nlohmann::json::array();
  for (auto& c : object.components()) comps.push_back(dumpComponent(*c));
  out["components"] = std::move(comps);
  if (withChildren) {
    nlohmann::json kids = nlohmann::json::array();
    for (auto& c : object.children()) kids.push_back(dumpObject(*c, true));
    out["children"] = std::move(kids);
  }
  return out;
}

}  // namespace kd
