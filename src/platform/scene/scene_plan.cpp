/*
 * Answers questions about a scene from its JSON alone, before any object exists, and keeps the
 * list of subtrees to leave out. Lookups by path go through layersAt, which gathers the nodes that
 * shape one object, from the innermost prefab to the outermost override; later nodes win. walk
 * goes through the whole tree instead and consults the left-out list as it goes. Results point
 * into the scene and prefab JSON, so both must outlive the plan.
 */
#include "platform/scene/scene_plan.h"

#include <algorithm>

namespace kd {
namespace {

// Ends the descent when a prefab instances itself, directly or through others; walk also uses it
// to limit nesting.
constexpr int kMaxPrefabDepth = 64;

std::string_view withoutLeadingSlash(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return path;
}

// The slash test keeps siblings apart: "Canvas/Level/Tool" is inside "Canvas/Level", but
// "Canvas/Level2" is not.
bool inside(std::string_view path, std::string_view root) {
  return path == root || (path.size() > root.size() && path.substr(0, root.size()) == root && path[root.size()] == '/');
}

// The pieces are views into the caller's text, which must stay alive while they are used. "A//B"
// gives an empty middle piece, while "A/" gives just "A".
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

const nlohmann::json* listAt(const nlohmann::json& node, const char* key) {
  if (!node.is_object()) return nullptr;
  auto it = node.find(key);
  return it != node.end() && it->is_array() ? &*it : nullptr;
}

// The first entry of `type` in a node's component list, or null.
const nlohmann::json* componentIn(const nlohmann::json& node, std::string_view type) {
  const nlohmann::json* list = listAt(node, "components");
  if (!list) return nullptr;
  for (const auto& entry : *list)
    if (entry.is_object() && entry.contains("type") && entry["type"].is_string() && entry["type"].get<std::string>() == type)
      return &entry;
  return nullptr;
}

}  // namespace

ScenePlan::ScenePlan(const Json& scene, std::string file, PrefabLookup prefabs)
    : scene_(scene), file_(std::move(file)), prefabs_(std::move(prefabs)) {}

void ScenePlan::leaveOut(std::string path) {
  std::string_view p = withoutLeadingSlash(path);
  // An empty path is ignored, as is one already covered by an entry.
  if (p.empty() || leavesOut(p)) return;
  leftOut_.emplace_back(p);
}

bool ScenePlan::leavesOut(std::string_view path) const {
  path = withoutLeadingSlash(path);
  return std::any_of(leftOut_.begin(), leftOut_.end(), [&](const std::string& root) { return inside(path, root); });
}

// The outermost name wins: the node's own, else that of its prefab, else that of the prefab's
// prefab.
std::string ScenePlan::nodeName(const Json& node) const {
  const Json* at = &node;
  for (int depth = 0; at && at->is_object() && depth < kMaxPrefabDepth; ++depth) {
    if (auto it = at->find("name"); it != at->end() && it->is_string()) return it->get<std::string>();
    auto prefab = at->find("prefab");
    if (prefab == at->end() || !prefab->is_string()) break;
    at = prefabs_(prefab->get<std::string>());
  }
  return {};
}

// The prefab is added before the node itself. If a node instances P and the root of P instances Q,
// the order is Q, P, node.
void ScenePlan::addLayers(const Json& node, Layers& out, int depth) const {
  if (!node.is_object()) return;
  if (auto prefab = node.find("prefab"); prefab != node.end() && prefab->is_string() && depth < kMaxPrefabDepth)
    if (const Json* root = prefabs_(prefab->get<std::string>())) addLayers(*root, out, depth + 1);
  out.push_back(&node);
}

// Goes down one name at a time, carrying the possible children and the overrides that still have
// to reach their object. An empty path or a name that matches nothing gives no layers, which
// hasObject reads as absent.
ScenePlan::Layers ScenePlan::layersAt(std::string_view path) const {
  const Json* roots = scene_.is_object() ? listAt(scene_, "objects") : (scene_.is_array() ? &scene_ : nullptr);
  if (!roots) return {};
  // A "set" entry of a prefab instance waiting for the object it names, below the instance.
  struct Override {
    std::string rest;
    const Json* node;
    size_t depth;
  };
  std::vector<const Json*> candidates;
  for (const auto& node : *roots) candidates.push_back(&node);
  std::vector<Override> overrides;
  Layers layers;
  const auto names = segments(withoutLeadingSlash(path));
  for (size_t depth = 0; depth < names.size(); ++depth) {
    const std::string_view name = names[depth];
    // The loader finds the first child of a name.
    auto match = std::find_if(candidates.begin(), candidates.end(), [&](const Json* node) { return nodeName(*node) == name; });
    if (match == candidates.end()) return {};
    Layers structure;
    addLayers(**match, structure, 0);

    // Overrides of inner instances are applied before those of the instances around them.
    std::vector<Override> reaching;
    std::vector<Override> further;
    for (auto& o : overrides) {
      // An override for "Level/Tool" is carried on as "Tool" once "Level" is matched; one for
      // "Level" itself applies here, and those for other branches are dropped.
      if (o.rest == name) reaching.push_back(o);
      else if (inside(o.rest, name)) further.push_back({o.rest.substr(name.size() + 1), o.node, o.depth});
    }
    // A greater depth means an inner instance, so it goes first and the outer one has the last
    // word. The stable sort keeps the collected order within one depth.
    std::stable_sort(reaching.begin(), reaching.end(), [](const Override& a, const Override& b) { return a.depth > b.depth; });
    // Keys of "set" start below the instance, so they join the overrides for the next name and are
    // not tested against this one.
    for (const Json* layer : structure)
      if (layer->contains("prefab"))
        if (auto set = layer->find("set"); set != layer->end() && set->is_object())
          for (auto& [sub, node] : set->items()) further.push_back({std::string(withoutLeadingSlash(sub)), &node, depth});
    overrides = std::move(further);

    // Prefab children come before those the instance adds, so on equal names the prefab's child is
    // found.
    candidates.clear();
    for (const Json* layer : structure)
      if (const Json* children = listAt(*layer, "children"))
        for (const auto& child : *children) candidates.push_back(&child);
    layers = structure;
    for (auto& o : reaching) layers.push_back(o.node);
  }
  return layers;
}

// A path not starting with a dot already counts from the roots. "../Sibling" from "Canvas/Level"
// first cuts back to "Canvas", then gives "Canvas/Sibling". Going up from a root leaves an empty
// path.
std::string ScenePlan::absolute(std::string_view path, std::string_view from) {
  if (path.empty() || path.front() != '.') return std::string(withoutLeadingSlash(path));
  std::string out(withoutLeadingSlash(from));
  for (std::string_view part : segments(path)) {
    if (part == "..") {
      const size_t up = out.rfind('/');
      out.erase(up == std::string::npos ? 0 : up);
    } else if (part != "." && !part.empty()) {
      out += (out.empty() ? "" : "/") + std::string(part);
    }
  }
  return out;
}

bool ScenePlan::walk(const std::function<void(const std::string&, const std::vector<std::string>&)>& visit, size_t maxObjects) const {
  const Json* roots = scene_.is_object() ? listAt(scene_, "objects") : (scene_.is_array() ? &scene_ : nullptr);
  if (!roots) return true;
  size_t visited = 0;
  // The lambda receives itself as an argument because it can't name itself while its type is being
  // deduced.
  const auto step = [&](const auto& self, const Json& node, const std::string& parent, int depth) -> void {
    if (!node.is_object() || depth > kMaxPrefabDepth || visited >= maxObjects) return;
    // Counted before the left-out test, so a left-out object uses up one of maxObjects, but its
    // descendants use none.
    ++visited;
    const std::string path = parent.empty() ? nodeName(node) : parent + "/" + nodeName(node);
    // Tested at each object, not once up front, because visit may call leaveOut. If it leaves out
    // the object it was called for, the children stop here.
    if (leavesOut(path)) return;
    Layers structure;
    addLayers(node, structure, 0);
    std::vector<std::string> types;
    for (const Json* layer : structure)
      if (const Json* list = listAt(*layer, "components"))
        for (const auto& entry : *list)
          if (entry.is_object() && entry.contains("type") && entry["type"].is_string()) {
            std::string type = entry["type"].get<std::string>();
            // A type listed by both prefab and instance is reported once, at its first position.
            if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(std::move(type));
          }
    visit(path, types);
    for (const Json* layer : structure)
      if (const Json* children = listAt(*layer, "children"))
        for (const auto& child : *children) self(self, child, path, depth + 1);
  };
  for (const auto& node : *roots) step(step, node, std::string(), 0);
  return visited < maxObjects;
}

// A missing setting and one that isn't a string both give an empty path.
std::string ScenePlan::settingPath(std::string_view path, std::string_view type, std::string_view field) const {
  const Json* value = setting(path, type, field);
  return value && value->is_string() ? absolute(value->get<std::string>(), path) : std::string();
}

std::vector<std::string> ScenePlan::rootPaths() const {
  std::vector<std::string> out;
  if (const Json* roots = scene_.is_object() ? listAt(scene_, "objects") : (scene_.is_array() ? &scene_ : nullptr))
    for (const auto& node : *roots) out.push_back(nodeName(node));
  return out;
}

bool ScenePlan::hasObject(std::string_view path) const { return !layersAt(path).empty(); }

bool ScenePlan::hasComponent(std::string_view path, std::string_view type) const {
  const Layers layers = layersAt(path);
  return std::any_of(layers.begin(), layers.end(), [&](const Json* layer) { return componentIn(*layer, type) != nullptr; });
}

// Runs through all layers without stopping, so the last one holding the field wins. If the prefab
// gives 1 and an override gives 2, the result is 2; an override entry without the field leaves 1
// standing. A field written as JSON null is still found and gives a non-null pointer.
const nlohmann::json* ScenePlan::setting(std::string_view path, std::string_view type, std::string_view field) const {
  const Json* found = nullptr;
  for (const Json* layer : layersAt(path))
    if (const Json* entry = componentIn(*layer, type))
      if (auto it = entry->find(field); it != entry->end()) found = &*it;
  return found;
}

}  // namespace kd
