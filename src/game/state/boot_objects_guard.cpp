#include "game/state/boot_objects_guard.h"

#include "platform/log/log.h"
#include "platform/scene/scene_loader.h"

namespace {

// The names of the prefab's objects, learnt at the first build of this engine: later scene loads
// only check that each is alive, without reading the prefab again.
struct BootObjectNames {
  explicit BootObjectNames(kd::Engine&) {}
  std::vector<std::string> names;
};

bool aliveAsPersistentRoot(const kd::Engine& engine, const std::string& name) {
  for (auto& root : engine.roots())
    if (root->name() == name && root->persistent() && !root->destroyPending()) return true;
  return false;
}

bool allAlive(const kd::Engine& engine, const std::vector<std::string>& names) {
  if (names.empty()) return false;
  for (auto& name : names)
    if (!aliveAsPersistentRoot(engine, name)) return false;
  return true;
}

}  // namespace

int BootObjectsGuard::EnsureBootObjects(kd::Engine& engine) {
  auto& known = engine.service<BootObjectNames>();
  if (allAlive(engine, known.names)) return 0;

  kd::GameObject* holder = nullptr;
  try {
    kd::SceneLoader loader(engine);
    holder = loader.buildObject({{"prefab", kPrefabName}}, nullptr, std::string(kPrefabName) + ".json");
  } catch (const std::exception& e) {
    kd::Log::error(std::string("BootObjectsGuard: can't build the boot objects: ") + e.what());
    return 0;
  }

  // Lift the missing ones out first (nothing has run on them yet), then bring them to life in the
  // prefab's order; the copies of objects already alive go with the empty holder.
  known.names.clear();
  std::vector<kd::Handle<kd::GameObject>> fresh;
  std::vector<kd::GameObject*> children;
  for (auto& child : holder->children()) children.push_back(child.get());
  for (kd::GameObject* child : children) {
    known.names.push_back(child->name());
    if (aliveAsPersistentRoot(engine, child->name())) continue;
    child->setParent(nullptr, false);
    child->markPersistent();
    fresh.emplace_back(child);
  }
  engine.destroyImmediately(*holder);
  for (auto& object : fresh)
    if (object) engine.activateTree(*object);
  return static_cast<int>(fresh.size());
}

void BootObjectsGuard::onCreated() { EnsureBootObjects(engine()); }

KD_REGISTER_COMPONENT(BootObjectsGuard, "BootObjectsGuard");
