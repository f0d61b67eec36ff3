#pragma once
// The build list of scenes and scene changes: immediately (at the end of the frame) or in the
// background (switches when ready). Objects marked persistent survive; all others go with their
// scene. A load that fails logs "Can't load scene: " and leaves the current scene as it was.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kd {

class Engine;

struct SceneLoadOperation {
  bool isDone = false;
  float progress = 0;
  bool failed = false;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);

  // Reads assets/scenes/build_list.json ({"scenes": ["First", ...]}) or the given file.
  bool loadBuildList();
  bool loadBuildList(const std::filesystem::path& file);
  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  int buildIndexOf(const std::string& name) const;

  // Scene change at the end of this frame.
  void loadScene(const std::string& nameOrFile);
  void loadScene(int buildIndex);
  // Scene change in the background: the switch happens on a later frame, when it is ready.
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& nameOrFile);
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex);
  // Loads at once (start-up, tests, scripts). False when the scene could not be loaded.
  bool loadNow(const std::string& nameOrFile);

  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneIndex() const { return activeIndex_; }
  int activeSceneId() const { return activeId_; }
  bool loadPending() const { return !pending_.empty() || !background_.empty(); }

  void processPending();  // the engine calls this at the end of each frame

 private:
  struct Background {
    std::string name;
    std::shared_ptr<SceneLoadOperation> op;
    int framesLeft = 1;
  };
  Engine& engine_;
  std::vector<std::string> buildList_;
  std::string pending_;
  std::vector<Background> background_;
  std::string activeName_;
  int activeIndex_ = -1;
  int activeId_ = 0;
  int nextId_ = 1;
};

}  // namespace kd
