#pragma once
// Builds scene objects from scene and prefab files (JSON).
//
// An object node: {"name", "tag", "active", "position", "rotation", "scale", "rect": {anchorMin,
// anchorMax, pivot, anchoredPosition, size, offsetMin, offsetMax}, "components": [{"type": T,
// "enabled": b, <field>: value...}], "children": [...]}. A node with "prefab": NAME instances
// assets/prefabs/NAME.json; its own keys override the prefab root, its "components" entries set
// fields of the prefab's components of that type (or add one), and "set": {"Child/Path": node}
// overrides objects inside the prefab. Object references are paths: "./Child", "..", "../Sibling"
// from the component's own object, anything else from the scene's roots.
//
// Building is two-phase: the whole tree first, then every field, so references may point
// anywhere in the file. Any error names the file, the object path and the field, and leaves
// nothing behind. Before a scene is built, the components that plan (scene_plan.h) may leave
// parts of it out.
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/scene/scene_plan.h"

namespace kd {

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine) : engine_(engine) {}

  // Builds a scene file's objects as new roots with the given scene id. No hooks run yet.
  // Throws ContentError; on error nothing built is left.
  std::vector<GameObject*> buildSceneFile(const std::filesystem::path& file, int sceneId);
  std::vector<GameObject*> buildSceneJson(const nlohmann::json& scene, const std::string& fileForErrors, int sceneId);
  // Builds one object tree (a prefab instance or plain node) under `parent` (or as a root).
  GameObject* buildObject(const nlohmann::json& node, GameObject* parent, const std::string& fileForErrors);

  // One load creates at most this many objects; past it the load fails with a clear error.
  static constexpr size_t kMaxObjectsPerLoad = 50000;

  // Prefab files read by the last load (each at most once).
  size_t prefabFilesRead() const { return prefabs_.size(); }

  static std::filesystem::path sceneFile(const std::string& nameOrFile);
  static std::filesystem::path prefabFile(const std::string& name);
  // The same inside `folder` (the prefabs folder): a pure path rule, safe on any thread.
  static std::filesystem::path prefabFileIn(const std::filesystem::path& folder, const std::string& name);

 private:
  // A field value stays in the scene or prefab JSON it came from: both outlive the load.
  struct PendingField {
    const FieldInfo* field;
    const nlohmann::json* value;
  };
  struct PendingFields {
    Handle<Component> component;
    std::vector<PendingField> fields;
    std::string file;
  };
  void startLoad();
  // Each prefab file is looked up once per load (and parsed again only when it changed).
  const nlohmann::json& prefabJson(const std::filesystem::path& path);
  // Asks the planning components of the scene file what the build leaves out.
  void planScene(const nlohmann::json& scene, const std::string& file);
  bool planLeavesOut(const GameObject* parent, const std::string& name) const;
  // `name` names the object being built when an instance around it renamed it already.
  GameObject* build(const nlohmann::json& node, GameObject* parent, const std::string& file, int depth,
                    const std::string* name = nullptr);
  void applyNode(GameObject& object, const nlohmann::json& node, const std::string& file, bool isOverride);
  void applyComponents(GameObject& object, const nlohmann::json& list, const std::string& file, bool isOverride);
  void applyFields();
  static GameObject* resolve(void* user, GameObject* self, const std::string& path);
  static bool leftOutByPlan(void* user, GameObject* self, const std::string& path);

  Engine& engine_;
  std::vector<PendingFields> pending_;
  std::vector<GameObject*> built_;  // roots built by this load
  std::map<std::string, std::shared_ptr<const nlohmann::json>> prefabs_;
  size_t objectsBuilt_ = 0;
  bool buildingScene_ = false;       // a whole scene: references stay inside it (and persistent objects)
  std::unique_ptr<ScenePlan> plan_;  // while a scene is built; null for prefabs and plain objects
};

// Instances a prefab at run time under `parent` (hooks run); nullptr and a logged error on failure.
GameObject* instantiatePrefab(Engine& engine, const std::string& name, GameObject* parent = nullptr);

}  // namespace kd
