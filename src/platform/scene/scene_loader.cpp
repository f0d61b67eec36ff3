/*
 * Turns scene and prefab JSON into game objects in two passes. The first builds the object tree
 * with its components and queues their field values in pending_; the second, applyFields, reads
 * those values once all objects exist, so a field may refer to an object written later in the
 * file. For a scene, a plan made beforehand may leave objects out of the build. built_ records the
 * parentless objects of the load, both for finding objects by path and for removing them when the
 * load fails. A failed load destroys what it made and throws the error on.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <map>

#include "platform/core/content_error.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/content_json_cache.h"

namespace kd {
namespace {
using Json = nlohmann::json;

std::string where(const std::string& file, const GameObject& object) { return file + ": " + object.path(); }

// The error context is built only when there is an error: a load decodes thousands of values.
template <class Context>
Vec2 vec2(const Json& j, const Context& context) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw ContentError(context() + ": expected [x, y], found " + j.dump());
  return {j[0].get<float>(), j[1].get<float>()};
}
// Also takes [x, y], with z as 0: [3, 4] gives {3, 4, 0}. Scales need another z, which applyNode
// puts right.
template <class Context>
Vec3 vec3(const Json& j, const Context& context) {
  if (j.is_array() && j.size() == 2) {
    Vec2 v = vec2(j, context);
    return {v.x, v.y, 0};
  }
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    throw ContentError(context() + ": expected [x, y, z], found " + j.dump());
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
}  // namespace

// A bare name such as "Main" becomes Main.json in the scenes folder. A name with a slash or ending
// in .json is taken as a path: used as it stands when it exists, else looked for under the scenes
// folder. Nothing is appended to a path, so "extra/Main" is not completed to "extra/Main.json".
std::filesystem::path SceneLoader::sceneFile(const std::string& nameOrFile) {
  std::filesystem::path p(nameOrFile);
  if (p.extension() == ".json" || nameOrFile.find('/') != std::string::npos) {
    if (std::filesystem::exists(p)) return p;
    return AssetPaths::resolve("scenes") / p;
  }
  return AssetPaths::resolve("scenes") / (nameOrFile + ".json");
}

std::filesystem::path SceneLoader::prefabFile(const std::string& name) { return prefabFileIn(AssetPaths::resolve("prefabs"), name); }

std::filesystem::path SceneLoader::prefabFileIn(const std::filesystem::path& folder, const std::string& name) {
  std::filesystem::path p(name);
  // Appended, not replaced, so a dot in the name survives: "Door.v2" becomes "Door.v2.json".
  if (p.extension() != ".json") p += ".json";
  return folder / p;
}

std::vector<GameObject*> SceneLoader::buildSceneFile(const std::filesystem::path& file, int sceneId) {
  // Held until the build returns, because the plan and the queued fields point into this JSON.
  const auto scene = engine_.service<ContentJsonCache>().load(file);
  return buildSceneJson(*scene, file.filename().string(), sceneId);
}

// Builds a whole scene and returns its root objects. The order matters: the plan must exist before
// build asks it what to leave out, and the fields are read only after the last object is built.
// `scene` must stay unchanged throughout, as pending_ keeps addresses of values inside it.
std::vector<GameObject*> SceneLoader::buildSceneJson(const Json& scene, const std::string& file, int sceneId) {
  pending_.clear();
  built_.clear();
  startLoad();
  buildingScene_ = true;
  try {
    // The scene may be the list of objects itself or an object holding that list under "objects".
    const Json* objects = &scene;
    if (scene.is_object()) {
      if (!scene.contains("objects")) throw ContentError(file + ": a scene needs an \"objects\" list");
      objects = &scene["objects"];
    }
    if (!objects->is_array()) throw ContentError(file + ": \"objects\" must be a list");
    planScene(scene, file);
    for (auto& node : *objects) {
      build(node, nullptr, file, 0);
    }
    // Set before the fields are read, so the roots already carry their scene id by then.
    for (auto* root : built_) root->sceneId_ = sceneId;
    applyFields();
  } catch (...) {
    // Roots enter built_ as soon as they are created, so this also removes trees that were only
    // half built.
    for (auto* root : built_) engine_.destroyNow(*root, false);
    built_.clear();
    pending_.clear();
    plan_.reset();
    throw;
  }
  pending_.clear();
  plan_.reset();  // it reads the scene's JSON, which need not outlive the build
  return built_;
}

// Builds one object, under `parent` when given. Only a plan makes build return null, and there is
// none here, so the caller gets an object or an exception.
GameObject* SceneLoader::buildObject(const Json& node, GameObject* parent, const std::string& file) {
  pending_.clear();
  built_.clear();
  startLoad();
  plan_.reset();
  // Lets resolve search all of the engine's objects, not only the persistent ones.
  buildingScene_ = false;
  GameObject* root = nullptr;
  // An object built under a parent is not in built_, so a failure is undone by count: with 3
  // children before, whatever stands at index 3 is destroyed until 3 are left.
  const size_t childrenBefore = parent ? parent->childCount() : 0;
  try {
    root = build(node, parent, file, 0);
    applyFields();
  } catch (...) {
    while (parent && parent->childCount() > childrenBefore) engine_.destroyNow(*parent->child(childrenBefore), false);
    for (auto* r : built_) engine_.destroyNow(*r, false);
    pending_.clear();
    built_.clear();
    throw;
  }
  pending_.clear();
  return root;
}

// Both are kept per load: the limit on objects starts again at zero, and prefab JSON is asked of
// the cache anew.
void SceneLoader::startLoad() {
  prefabs_.clear();
  objectsBuilt_ = 0;
}

// Lets component types that have a planBuild say, before anything is built, which objects the
// scene can do without. With no such type registered there is no plan, and the walk through the
// file is saved.
void SceneLoader::planScene(const Json& scene, const std::string& file) {
  plan_.reset();
  const auto types = ComponentRegistry::all();
  if (std::none_of(types.begin(), types.end(), [](const ComponentType* t) { return t->planBuild != nullptr; })) return;
  bool failed = false;
  // A plan asks for the same few prefabs by name again and again.
  auto byName = std::make_shared<std::map<std::string, const Json*, std::less<>>>();
  // The plan keeps this lookup after planScene has returned, so the map is shared rather than a
  // local held by reference.
  plan_ = std::make_unique<ScenePlan>(scene, file, [this, byName](const std::string& name) -> const Json* {
    // Null results are remembered too, so a missing or broken prefab is tried only once.
    if (auto it = byName->find(name); it != byName->end()) return it->second;
    const Json* found = nullptr;
    const auto path = prefabFile(name);
    try {
      if (prefabs_.count(path.string()) || std::filesystem::exists(path)) found = &prefabJson(path);
    } catch (const std::exception&) {
      // the build itself reports the broken prefab
    }
    return (*byName)[name] = found;
  });
  // A file that would build more objects than a load may fails in the build; it is not planned.
  const bool walked = plan_->walk([&](const std::string& path, const std::vector<std::string>& types) {
    for (const std::string& name : types) {
      const ComponentType* type = ComponentRegistry::byName(name);
      // An unknown type is passed over here; applyComponents reports it if its object is built.
      if (!type || !type->planBuild) continue;
      try {
        type->planBuild(engine_, *plan_, path);
      } catch (const std::exception& e) {
        // A plan is only a saving: when one can't be made, the whole scene is built as written.
        Log::warning(file + ": " + path + ": " + name + " could not plan the scene, so all of it is built: " + e.what());
        failed = true;
      }
    }
  }, kMaxObjectsPerLoad);
  // All or nothing: one type that failed to plan discards what the others planned as well.
  if (failed || !walked) plan_.reset();
}

// Asks by the path the object would have, as it does not exist yet: "Title" under "Canvas" is
// asked for as "Canvas/Title", and a root by its name alone.
bool SceneLoader::planLeavesOut(const GameObject* parent, const std::string& name) const {
  if (!plan_ || plan_->leavesOutNothing()) return false;
  return plan_->leavesOut(parent ? parent->path() + "/" + name : name);
}

// The entry in prefabs_ holds the JSON for the rest of the load, which the field addresses in
// pending_ rely on. Clearing prefabs_ between build and applyFields would break that.
const Json& SceneLoader::prefabJson(const std::filesystem::path& path) {
  const std::string key = path.string();
  auto it = prefabs_.find(key);
  if (it == prefabs_.end()) it = prefabs_.emplace(key, engine_.service<ContentJsonCache>().load(path)).first;
  return *it->second;
}

// Builds a node and everything below it, or returns null when the plan leaves it out. A prefab
// node builds the prefab's own root by recursion and then lays its overrides on top; a plain node
// creates the object. `name`, when given, is the name an outer prefab instance has chosen and wins
// over the node's own. Each child and each step into a prefab adds one to `depth`, so a prefab
// that includes itself ends in an error instead of exhausting the stack.
GameObject* SceneLoader::build(const Json& node, GameObject* parent, const std::string& file, int depth, const std::string* name) {
  if (depth > 64) throw ContentError(file + ": objects nest too deep (a prefab that includes itself?)");
  if (!node.is_object()) throw ContentError(file + ": an object must be a JSON object, found " + node.dump().substr(0, 80));
  GameObject* object = nullptr;
  if (node.contains("prefab")) {
    if (!node["prefab"].is_string()) throw ContentError(file + ": \"prefab\" must be a prefab name");
    std::string prefabName = node["prefab"].get<std::string>();
    auto path = prefabFile(prefabName);
    const bool named = node.contains("name") && node["name"].is_string();
    // With a plan, the instance is named from the start, so every path inside it is its final one.
    std::string planned;
    const bool planning = plan_ && !plan_->leavesOutNothing();
    if (planning) {
      // The outermost instance decides the name, then this node, and last the name the plan finds
      // for it.
      planned = name ? *name : named ? node["name"].get<std::string>() : plan_->nodeName(node);
      if (planLeavesOut(parent, planned)) return nullptr;
    }
    if (!prefabs_.count(path.string()) && !std::filesystem::exists(path))
      throw ContentError(file + ": " + (parent ? parent->path() + "/" : "") + (named ? node["name"].get<std::string>() : prefabName) +
                         ": no prefab \"" + prefabName + "\"");
    // Built under the prefab's file name, so errors inside it point at that file and not at the
    // one using it.
    object = build(prefabJson(path), parent, path.filename().string(), depth + 1, planning ? &planned : nullptr);
    if (!object) return nullptr;
    applyNode(*object, node, file, true);
    // applyNode has just applied this node's own name, which may differ from the one an outer
    // instance chose. The paths asked of the plan below need the chosen one.
    if (planning) object->setName(planned);
    if (node.contains("set")) {
      if (!node["set"].is_object()) throw ContentError(where(file, *object) + ": \"set\" must map paths to overrides");
      for (auto& [sub, override] : node["set"].items()) {
        GameObject* target = object->find(sub);
        // A missing target is accepted only when the plan left it out; otherwise the path is a
        // mistake in the file.
        if (!target && planning && plan_->leavesOut(object->path() + "/" + sub)) continue;
        if (!target) throw ContentError(where(file, *object) + ": \"set\" names no object \"" + sub + "\" in the prefab");
        applyNode(*target, override, file, true);
      }
    }
  } else {
    // Not named yet: the object is named by its place.
    const auto at = [&] {
      // Counted from one: under a parent with two children so far, the message says "child 3".
      return file + ": " + (parent ? parent->path() + ": child " : "object ") +
             std::to_string(parent ? parent->childCount() + 1 : built_.size() + 1);
    };
    if (!node.contains("name")) throw ContentError(at() + ": an object needs a \"name\"");
    if (!node["name"].is_string()) throw ContentError(at() + ": \"name\" must be a text, found " + node["name"].dump().substr(0, 80));
    // Only plain nodes are counted. A prefab instance counts through the plain root inside its
    // file, so it is not counted twice.
    if (++objectsBuilt_ > kMaxObjectsPerLoad)
      throw ContentError(file + ": " + (parent ? parent->path() + ": " : "") + "more than " + std::to_string(kMaxObjectsPerLoad) +
                         " objects in one load (a prefab that instances others over and over?)");
    const std::string& ownName = name ? *name : node["name"].get_ref<const std::string&>();
    if (planLeavesOut(parent, ownName)) {
      // Gives back the count taken above, since nothing is created.
      --objectsBuilt_;
      return nullptr;
    }
    object = engine_.createObject(ownName, parent);
    // Every root is recorded at once, so a failure further down removes it again.
    if (!parent) built_.push_back(object);
    applyNode(*object, node, file, false);
  }
  // Serves both cases: children written on a prefab instance are added after those the prefab
  // brought.
  if (node.contains("children")) {
    if (!node["children"].is_array()) throw ContentError(where(file, *object) + ": \"children\" must be a list");
    for (auto& child : node["children"]) build(child, object, file, depth + 1);
  }
  return object;
}

// Applies a node's keys to an object, either one just created or, with `isOverride`, one a prefab
// has already filled. Only keys that are present change anything, so an override keeps the rest of
// the prefab's values. "children", "prefab" and "set" are accepted here but carried out by build.
void SceneLoader::applyNode(GameObject& object, const Json& node, const std::string& file, bool isOverride) {
  static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale", "rect",
                                "components", "children", "prefab", "set", "comment"};
  // The keys are all checked before the first is applied, so a misspelt one is an error rather
  // than silently ignored.
  for (auto& [key, value] : node.items()) {
    bool ok = false;
    for (auto* k : known) ok = ok || key == k;
    if (!ok) throw ContentError(where(file, object) + ": unknown key \"" + key + "\"");
  }
  // The object's path is built only for an error message, after any rename.
  const auto at = [&] { return where(file, object); };
  // A new object was named when created, perhaps with a name chosen by an outer instance, which
  // the node's own must not replace.
  if (node.contains("name") && isOverride) {
    if (!node["name"].is_string()) throw ContentError(at() + ": \"name\" must be a text");
    object.setName(node["name"].get<std::string>());
  }
  if (node.contains("tag")) {
    if (!node["tag"].is_string()) throw ContentError(at() + ": \"tag\" must be a text");
    object.setTag(node["tag"].get<std::string>());
  }
  if (node.contains("active")) {
    if (!node["active"].is_boolean()) throw ContentError(at() + ": \"active\" must be true or false");
    object.active_ = node["active"].get<bool>();  // no hooks have run yet
  }
  if (node.contains("rect")) {
    const Json& r = node["rect"];
    if (!r.is_object()) throw ContentError(at() + ": \"rect\" must be an object");
    object.setHasRect(true);
    RectTransform& rt = object.rect();
    // nlohmann::json goes through keys in sorted order, so "anchor" sets both corners before
    // "anchorMax" or "anchorMin" changes one of them.
    for (auto& item : r.items()) {
      // Named, not bound: a structured binding can't be captured by the lambda below (clang 14).
      const std::string& key = item.key();
      const Json& value = item.value();
      const auto ctx = [&] { return at() + ": rect." + key; };
      if (key == "anchorMin") rt.anchorMin = vec2(value, ctx);
      else if (key == "anchorMax") rt.anchorMax = vec2(value, ctx);
      else if (key == "anchor") rt.anchorMin = rt.anchorMax = vec2(value, ctx);
      else if (key == "pivot") rt.pivot = vec2(value, ctx);
      else if (key == "anchoredPosition") rt.anchoredPosition = vec2(value, ctx);
      else if (key == "size") rt.sizeDelta = vec2(value, ctx);
      else if (key == "offsetMin" || key == "offsetMax") {
      } else throw ContentError(at() + ": unknown rect key \"" + key + "\"");
    }
    // Offsets come last: they depend on pivot and size.
    if (r.contains("offsetMin")) rt.setOffsetMin(vec2(r["offsetMin"], [&] { return at() + ": rect.offsetMin"; }));
    if (r.contains("offsetMax")) rt.setOffsetMax(vec2(r["offsetMax"], [&] { return at() + ": rect.offsetMax"; }));
    // Without a rect above it, the object's anchored position serves as its local position too, so
    // x and y are kept the same in both.
    if (!object.parent() || !object.parent()->hasRect()) {
      object.localPosition_.x = rt.anchoredPosition.x;
      object.localPosition_.y = rt.anchoredPosition.y;
    }
  }
  // Comes after "rect", so a position given as well replaces rect.anchoredPosition.
  if (node.contains("position")) {
    Vec3 p = vec3(node["position"], [&] { return at() + ": position"; });
    // Under a parent with a rect, x and y belong to the anchored position and only z to the local
    // one: [10, 20, 5] gives anchoredPosition (10, 20) and a local z of 5.
    if (object.hasRect() && object.parent() && object.parent()->hasRect() && !node.contains("rect")) {
      object.rect().anchoredPosition = p.xy();
      object.localPosition_.z = p.z;
    } else if (object.hasRect() && object.parent() && object.parent()->hasRect()) {
      object.localPosition_.z = p.z;
      object.rect().anchoredPosition = p.xy();
    } else {
      object.localPosition_ = p;
      if (object.hasRect()) object.rect().anchoredPosition = p.xy();
    }
  }
  if (node.contains("rotation")) {
    if (!node["rotation"].is_number()) throw ContentError(at() + ": \"rotation\" must be degrees");
    object.rotation_ = node["rotation"].get<float>();
  }
  if (node.contains("scale")) {
    const Json& s = node["scale"];
    // A single number scales all three axes: 2 gives {2, 2, 2}.
    if (s.is_number()) object.scale_ = {s.get<float>(), s.get<float>(), s.get<float>()};
    else object.scale_ = vec3(s, [&] { return at() + ": scale"; });
    // vec3 fills a missing z with 0, which would flatten the object: [2, 3] must become {2, 3, 1}.
    if (s.is_array() && s.size() == 2) object.scale_.z = 1;
  }
  if (node.contains("components")) applyComponents(object, node["components"], file, isOverride);
}

// Adds or changes the listed components. "enabled" takes effect at once; the other fields are
// checked against the type here and queued for applyFields, since they may refer to objects not
// built yet.
void SceneLoader::applyComponents(GameObject& object, const Json& list, const std::string& file, bool isOverride) {
  const auto at = [&] { return where(file, object); };
  if (!list.is_array()) throw ContentError(at() + ": \"components\" must be a list");
  std::map<std::string, int> seen;  // n-th entry of a type matches the n-th component of it
  for (auto& entry : list) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      throw ContentError(at() + ": a component needs a \"type\"");
    std::string typeName = entry["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::byName(typeName);
    if (!type) throw ContentError(at() + ": unknown component \"" + typeName + "\"");
    Component* component = nullptr;
    // Matched by type and order: two entries of one type change the first and second such
    // component. A third finds none and is attached as a new one.
    if (isOverride) {
      int wanted = seen[typeName]++;
      int n = 0;
      for (auto& c : object.components_)
        if (c->type_ == type && n++ == wanted) {
          component = c.get();
          break;
        }
    }
    if (!component) component = object.attach(type->create(), type, false);
    std::vector<PendingField> fields;
    for (auto& [key, value] : entry.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (!value.is_boolean()) throw ContentError(at() + ": " + typeName + ".enabled must be true or false");
        component->enabled_ = value.get<bool>();
        continue;
      }
      const FieldInfo* field = type->field(key);
      if (!field) throw ContentError(at() + ": " + typeName + " has no field \"" + key + "\"");
      if (!field->setting) throw ContentError(at() + ": " + typeName + "." + key + " is set by the game, not by scene files");
      // Keeps the address of the value, not a copy, so the JSON must outlive applyFields.
      fields.push_back({field, &value});
    }
    // A prefab's own fields are queued before those of the instance that overrides it, so the
    // override is read later and wins. The handle lets applyFields notice a component destroyed in
    // between.
    if (!fields.empty()) pending_.push_back({Handle<Component>(component), std::move(fields), file});
  }
}

// Tells a field reader whether the object its path names is absent because of the plan. `user` is
// the loader, as set in applyFields.
bool SceneLoader::leftOutByPlan(void* user, GameObject* self, const std::string& path) {
  auto* loader = static_cast<SceneLoader*>(user);
  if (!loader->plan_ || loader->plan_->leavesOutNothing() || path.empty()) return false;
  return loader->plan_->leavesOut(ScenePlan::absolute(path, self->path()));
}

// Finds the object a field's path names, or null. Paths starting with "." or ".." parts go from
// `self`; others are tried in the tree `self` stands in, then among the roots of this load, then
// among objects already in the engine. The nearest match comes first, so an instance refers to its
// own parts even when the same names exist elsewhere.
GameObject* SceneLoader::resolve(void* user, GameObject* self, const std::string& path) {
  auto* loader = static_cast<SceneLoader*>(user);
  if (path.empty()) return nullptr;
  if (path == "." || path.rfind("./", 0) == 0 || path == ".." || path.rfind("../", 0) == 0) return self->find(path);
  std::string_view p(path);
  // "/Canvas/Title" and "Canvas/Title" mean the same: a root called "Canvas" and "Title" below it.
  // Without a further slash `rest` is empty and the root itself is meant.
  if (p.front() == '/') p.remove_prefix(1);
  size_t slash = p.find('/');
  std::string_view first = p.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
  // The root of the tree being built (a prefab instanced under a scene object resolves there).
  GameObject* top = self;
  while (top->parent()) top = top->parent();
  if (top->name() == first) {
    GameObject* found = rest.empty() ? top : top->find(rest);
    // When only the root's name matches, the search goes on, as another root may have the same
    // name.
    if (found) return found;
  }
  for (GameObject* root : loader->built_) {
    if (root->name() != first) continue;
    GameObject* found = rest.empty() ? root : root->find(rest);
    if (found) return found;
  }
  if (!loader->buildingScene_) return loader->engine_.find(p);
  // A new scene may point at objects that survive loads, never at the scene it replaces.
  for (auto& root : loader->engine_.roots()) {
    if (!root->persistent() || root->name() != first) continue;
    GameObject* found = rest.empty() ? root.get() : root->find(rest);
    if (found) return found;
  }
  return nullptr;
}

// Reads the queued values in the order they were queued, with the path lookups above at each
// reader's disposal. A bad value stops the load with an error naming the file, object, component
// and field.
void SceneLoader::applyFields() {
  for (auto& p : pending_) {
    Component* c = p.component.get();
    // The component has been destroyed since its fields were queued.
    if (!c) continue;
    FieldReadContext ctx;
    ctx.self = &c->gameObject();
    ctx.resolve = &SceneLoader::resolve;
    ctx.leftOut = &SceneLoader::leftOutByPlan;
    ctx.user = this;
    for (const auto& [field, value] : p.fields) {
      try {
        field->read(*c, *value, ctx);
      } catch (const FieldError& e) {
        throw ContentError(where(p.file, c->gameObject()) + ": " + c->typeName() + "." + field->name + ": " + e.what());
      } catch (const nlohmann::json::exception& e) {
        throw ContentError(where(p.file, c->gameObject()) + ": " + c->typeName() + "." + field->name + ": " + e.what());
      }
    }
  }
}

// Builds a prefab through a loader of its own and activates the object only after its fields are
// set. Exceptions derived from std::exception are logged and give null, so the caller has to check
// the result.
GameObject* instantiatePrefab(Engine& engine, const std::string& name, GameObject* parent) {
  try {
    SceneLoader loader(engine);
    // No "name" here, so the object keeps the one the prefab gives it.
    Json node = {{"prefab", name}};
    GameObject* object = loader.buildObject(node, parent, name);
    engine.activateTree(*object);
    return object;
  } catch (const std::exception& e) {
    Log::error(std::string("Can't instance prefab: ") + e.what());
    return nullptr;
  }
}

}  // namespace kd
