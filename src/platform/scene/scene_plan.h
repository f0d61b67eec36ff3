#pragma once
// What a scene's build leaves out, decided before anything of it is built.
//
// A component type may look at the scene file it sits in before the scene is built (a static
// `PlanSceneBuild(const Engine&, ScenePlan&, const std::string& objectPath)`) and name whole subtrees that the
// scene will not need. The loader then builds nothing of them: no objects, no components, no
// hooks, no pictures asked for. A reference into a left-out subtree reads as empty, like a
// reference to an object that has been destroyed.
//
// To decide, a planner reads the scene file as it would be built: whether an object exists,
// which components it carries and a component's setting, following prefab instances, their
// overrides and "set" entries (only the first component of a type on an object is looked at).
// Planners are asked in the order the objects are built, a parent before its children, once per
// object and type; a planner inside a part already left out is not asked. A component that a
// "set" entry adds does not plan.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

class ScenePlan {
 public:
  using Json = nlohmann::json;
  // The JSON of a prefab by its name, or null when there is none.
  using PrefabLookup = std::function<const Json*(const std::string& name)>;

  ScenePlan(const Json& scene, std::string file, PrefabLookup prefabs);

  const std::string& file() const { return file_; }

  // Leaves the object at this scene path (and everything under it) unbuilt.
  void leaveOut(std::string path);
  // True for a left-out path and for any path inside one.
  bool leavesOut(std::string_view path) const;
  bool leavesOutNothing() const { return leftOut_.empty(); }
  const std::vector<std::string>& leftOut() const { return leftOut_; }

  // --- the scene file read as it would be built (scene paths: "Canvas/Level/Tool") ---
  bool hasObject(std::string_view path) const;
  bool hasComponent(std::string_view path, std::string_view type) const;
  // The last value the file gives the setting (prefab first, then its overrides); null if none.
  const Json* setting(std::string_view path, std::string_view type, std::string_view field) const;
  // The scene path an object setting names (relative paths made absolute); empty for none.
  std::string settingPath(std::string_view path, std::string_view type, std::string_view field) const;

  // The paths of the scene's roots, in file order.
  std::vector<std::string> rootPaths() const;
  // The name an object node gets: its own, or its prefab's (empty when neither has one).
  std::string nodeName(const Json& node) const;
  // A path as written in a setting of the object at `from` ("./Child", "../Sibling", or a scene
  // path), as a scene path.
  static std::string absolute(std::string_view path, std::string_view from);

  // Calls `visit(objectPath, componentTypes)` for every object the scene would build, in build
  // order, skipping what is left out by then; false when it stopped after `maxObjects`.
  bool walk(const std::function<void(const std::string& path, const std::vector<std::string>& types)>& visit, size_t maxObjects) const;

 private:
  // Every node that shapes one object, in the order the loader applies them.
  using Layers = std::vector<const Json*>;
  Layers layersAt(std::string_view path) const;
  void addLayers(const Json& node, Layers& out, int depth) const;

  const Json& scene_;
  std::string file_;
  PrefabLookup prefabs_;
  std::vector<std::string> leftOut_;
};

}  // namespace kd
