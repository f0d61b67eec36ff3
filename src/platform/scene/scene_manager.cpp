/*
 * Records requested scene changes and carries them out later in processPending, where loadNow does
 * the real work. A load builds the new objects beside the old ones, destroys the old scene, then
 * activates the new roots and broadcasts the change, so a failed build costs the running scene
 * nothing. A change waiting from loadScene goes before the background ones.
 */
#include "platform/scene/scene_manager.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/file_reader.h"
#include "platform/scene/scene_loader.h"

namespace kd {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

bool SceneManager::loadBuildList() { return loadBuildList(AssetPaths::resolve("scenes/build_list.json")); }

bool SceneManager::loadBuildList(const std::filesystem::path& file) {
  std::string error;
  auto text = readContentFile(file, error);
  if (!text) {
    Log::error("Can't read the scene list " + file.filename().string() + ": " + error);
    return false;
  }
  try {
    auto j = nlohmann::json::parse(*text);
    std::vector<std::string> names;
    for (auto& n : j.at("scenes")) names.push_back(n.get<std::string>());
    // Replaced only once every entry has been read as a string, so a bad list keeps the previous
    // one.
    buildList_ = std::move(names);
    return true;
  } catch (const std::exception& e) {
    Log::error("Bad scene list " + file.filename().string() + ": " + e.what());
    return false;
  }
}

int SceneManager::buildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  return -1;
}

// There is one slot: a second call before processPending replaces the first.
void SceneManager::loadScene(const std::string& nameOrFile) { pending_ = nameOrFile; }

void SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::error("Can't load scene: no scene at build position " + std::to_string(buildIndex));
    return;
  }
  loadScene(buildList_[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(const std::string& nameOrFile) {
  auto op = std::make_shared<SceneLoadOperation>();
  // With framesLeft at 1, the first processPending that sees the entry sets progress to 0.9 and
  // the second loads it.
  background_.push_back({nameOrFile, op, 1});
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::error("Can't load scene: no scene at build position " + std::to_string(buildIndex));
    // An operation already finished as failed lets a caller that waits for isDone stop waiting.
    auto op = std::make_shared<SceneLoadOperation>();
    op->isDone = true;
    op->failed = true;
    return op;
  }
  return loadSceneAsync(buildList_[static_cast<size_t>(buildIndex)]);
}

bool SceneManager::loadNow(const std::string& nameOrFile) {
  auto file = SceneLoader::sceneFile(nameOrFile);
  // A failed load uses up its id too, so ids never repeat.
  int id = nextId_++;
  std::vector<GameObject*> roots;
  try {
    if (!std::filesystem::exists(file)) throw std::runtime_error("no scene \"" + nameOrFile + "\" (" + file.filename().string() + ")");
    SceneLoader loader(engine_);
    roots = loader.buildSceneFile(file, id);
  } catch (const std::exception& e) {
    Log::error(std::string("Can't load scene: ") + e.what());
    return false;
  }
  // The old scene goes, with its hooks; persistent objects and the new roots stay.
  std::vector<Handle<GameObject>> doomed;
  // Handles are gathered first because destroyNow changes the root list, and a hook may destroy
  // another root before its turn.
  for (auto& root : engine_.roots())
    if (!root->persistent() && root->sceneId() != id) doomed.emplace_back(root.get());
  for (auto& h : doomed)
    if (h) engine_.destroyNow(*h, true);
  std::string name = std::filesystem::path(file).stem().string();
  // Set between destruction and activation: hooks of the old scene still read the old name, hooks
  // of the new one read theirs.
  activeName_ = name;
  activeIndex_ = buildIndexOf(name);
  activeId_ = id;
  std::vector<Handle<GameObject>> fresh(roots.begin(), roots.end());
  for (auto& h : fresh)
    if (h) engine_.activateTree(*h);
  engine_.broadcastSceneLoaded(activeIndex_, activeName_);
  return true;
}

void SceneManager::processPending() {
  if (!pending_.empty()) {
    // Emptied before loading, so a loadScene call made by a hook during the load stays for the
    // next pass.
    std::string name = std::move(pending_);
    pending_.clear();
    loadNow(name);
  }
  for (size_t i = 0; i < background_.size();) {
    auto& b = background_[i];
    if (b.framesLeft-- > 0) {
      b.op->progress = 0.9f;
      ++i;
      continue;
    }
    // Taken out before loadNow, since a hook calling loadSceneAsync may grow background_ and leave
    // b dangling. The next entry slides into position i, so i stays.
    Background done = std::move(b);
    background_.erase(background_.begin() + static_cast<std::ptrdiff_t>(i));
    bool ok = loadNow(done.name);
    done.op->failed = !ok;
    done.op->progress = 1;
    done.op->isDone = true;
  }
}

}  // namespace kd
