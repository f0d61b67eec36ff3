#pragma once
// The engine: owns the scene objects, runs one frame in the written order, owns the process-wide
// facilities (settings, log, clock, random) and hands out services created on first use.
#include <any>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/sequence/sequence.h"
#include "platform/time/time.h"

namespace kd {

class SettingsStore;
class Clock;
class FixedClock;
class Random;
class Culture;
class SceneManager;

// Points of the frame where facilities plug in (see Engine::frame).
enum class FrameStage {
  Input,          // 1. platform events become input state
  AfterPhysics,   // 3. after each physics step's hooks: the trigger step
  Pointer,        // 4. pointer routing
  Animation,      // 6. animation state machines
  Render,         // 8. drawing (skipped headless unless a screenshot is asked for)
  EndOfFrame,     // 9. before deferred destruction
};

struct EngineConfig {
  std::filesystem::path dataDir;  // empty: settings kept in memory only
  std::filesystem::path picturesDir;  // the user's pictures folder (a desktop's gallery); empty: none
  uint32_t seed = 0;
  bool seeded = false;
  std::string now;      // "YYYY-MM-DDTHH:MM" fixes the clock (advanced with simulated time)
  std::string culture;  // "en-US" by default
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* currentOrNull();

  const EngineConfig& config() const { return config_; }

  // Objects.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // "A/B/C" from the roots (persistent roots included); the first active match wins, then any.
  GameObject* find(std::string_view path) const;
  GameObject* findByName(std::string_view name, bool includeInactive = false) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findAllComponents(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // Copies a subtree with its components and their fields; references inside the subtree are
  // pointed at the copies. Placed under `parent` (or as a root), optionally at a world position.
  GameObject* clone(const GameObject& original, GameObject* parent = nullptr, const Vec3* worldPosition = nullptr);
  void destroy(GameObject& object);
  void destroy(Component& component);
  // Destroys at once, without waiting for the end of the frame (scene unloads, tests).
  void destroyImmediately(GameObject& object);
  // Objects or components wait for the end-of-frame destruction.
  bool destructionPending() const { return !destroyQueue_.empty() || !componentDestroyQueue_.empty(); }
  const std::vector<Handle<GameObject>>& objectsAwaitingDestruction() const { return destroyQueue_; }
  const std::vector<Handle<Component>>& componentsAwaitingDestruction() const { return componentDestroyQueue_; }

  // One frame of the given real length (seconds).
  void frame(double realDeltaSeconds);
  // Runs `count` frames of `seconds` each.
  void runFrames(int count, double seconds = 1.0 / 60.0);
  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // Application notices (from the platform or from scripts/tests).
  void notifyPause(bool paused);
  void notifyQuit();
  bool quitRequested() const { return quitRequested_; }
  // True once notifyQuit ran (the quit hooks are not run a second time).
  bool quitNotified() const { return quitNotified_; }
  void requestQuit() { quitRequested_ = true; }
  // The app goes to the background (true) or is back. Going there saves the changed settings at
  // once, while the platform's notice is handled: the process may end without another word.
  void notifyBackground(bool inBackground);
  bool inBackground() const { return inBackground_; }
  // A frame was presented in a window; the sound device opens after the first (AudioSystem).
  void notifyFramePresented() { ++framesPresented_; }
  long framesPresented() const { return framesPresented_; }

  // Facilities.
  SettingsStore& settings();
  Clock& clock();
  FixedClock* fixedClock();  // set when the time is fixed (headless, tests)
  Random& random();
  const Culture& culture() const;
  SceneManager& scenes();
  SequenceScheduler& sequences() { return *sequences_; }

  template <class T>
  T& service();
  template <class T>
  T* serviceIfCreated() const;
  void addStage(FrameStage stage, std::function<void()> fn);

  // Hook calls from facilities: each call is guarded.
  template <class F>
  void forEachActiveComponent(F&& f);
  // Skips the components known not to have `hook` (one of Component::HookBit).
  template <class F>
  void forEachActiveComponent(std::uint8_t hook, F&& f);
  void broadcastSceneLoaded(int buildIndex, const std::string& name);

  // Lifecycle driving used by the scene loader: created/enabled for a freshly built tree.
  void activateTree(GameObject& root);

  // Cached world transforms and active-in-hierarchy states go stale together with these counts:
  // any change of a transform (or of the hierarchy, for the active states) counts one up, and
  // each object works its cache out again at most once after it, from its parent's cache.
  void transformChanged() { ++transformChanges_; }
  void hierarchyChanged() {
    ++hierarchyChanges_;
    ++transformChanges_;
  }
  std::uint64_t transformChanges() const { return transformChanges_; }
  // For a facility that follows what moves (the trigger world) rather than looking at everything:
  // once followMoves() was called, every object whose own transform changes (position, rotation,
  // scale, rect or parent) is noted, once until the next takeMoved(). Its subtree moved with it.
  // Objects being built or copied are not noted; their components are new to the facility anyway.
  void followMoves() { followingMoves_ = true; }
  void noteMoved(GameObject& object);
  // Hands over the objects noted since the last call (`out` is overwritten).
  void takeMoved(std::vector<Handle<GameObject>>& out);
  std::uint64_t hierarchyChanges() const { return hierarchyChanges_; }
  // Counts the components added whose class listens to trigger stays.
  std::uint64_t triggerStayHearersAdded() const { return triggerStayHearersAdded_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend class SceneLoader;
  void registerComponent(Component& c);
  void unregisterComponent(Component& c);
  void propagateActive(GameObject& object, bool becameActive);
  void notifyEnabledState(Component& c, bool shouldBeOn);
  void runCreated(Component& c);
  void runStarts();
  void physicsSteps();
  void flushDestroyed();
  void destroyNow(GameObject& object, bool runHooks);
  void runStage(FrameStage stage);
  void advanceFixedClock(double seconds);
  GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view path, bool activeOnly) const;

  EngineConfig config_;
  Time time_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;  // registration order; null where destroyed
  // Indices into components_ of the components not started yet, ascending; the others never
  // need looking at again before their first frame. They are looked at again only after
  // something that can let one start: a new component, onCreated, an enabling, an activation.
  std::vector<size_t> awaitingStart_, stillWaiting_;
  std::uint64_t startChanges_ = 1;
  std::uint64_t startsCheckedAt_ = 0, startsCheckedAtHierarchy_ = 0;
  size_t liveComponents_ = 0;  // the entries of components_ that are not null
  // For each frame hook, indices into components_ of the started components that may have it,
  // ascending; made again from components_ after a start, a compaction, or when too many of
  // them turned out not to have it.
  struct HookList {
    std::vector<size_t> indices;
    size_t skipped = 0;
  };
  HookList hookLists_[3];
  bool hookListsValid_ = false;
  // The list of a hook, made again first when it is stale.
  HookList& freshHookList(std::uint8_t hook);
  std::vector<Handle<GameObject>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  std::unique_ptr<SequenceScheduler> sequences_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Clock> clock_;
  FixedClock* fixedClock_ = nullptr;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Culture> culture_;
  std::unique_ptr<SceneManager> scenes_;
  std::map<FrameStage, std::deque<std::function<void()>>> stages_;  // a deque: stages added while one runs keep it valid
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;  // destroyed in reverse creation order
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  bool inBackground_ = false;
  long framesPresented_ = 0;
  std::uint64_t transformChanges_ = 1;  // caches start at 0: never valid
  std::uint64_t hierarchyChanges_ = 1;
  std::uint64_t triggerStayHearersAdded_ = 0;
  bool followingMoves_ = false;
  std::uint64_t moveRound_ = 1;  // an object's note is current while its stamp equals it
  std::vector<Handle<GameObject>> moved_;
  double fixedClockCarry_ = 0;
};

// The running engine (one per process; tests create their own).
inline Engine& engine() { return Engine::current(); }

// Logs a hook's failure ("Error in onFrame of Canvas/Item (Type): what"); a hook that runs every
// step is logged at its first failure only. `what` is null for an exception of no known kind.
void reportHookFailure(const Component* component, const char* hook, const char* what);

// Calls `f` inside a guard: an exception is logged with the component and hook, then swallowed.
// A template, so the hooks the engine calls for every component each frame cost a direct call.
template <class F>
bool guardedCall(const Component* component, const char* hook, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    reportHookFailure(component, hook, e.what());
  } catch (...) {
    reportHookFailure(component, hook, nullptr);
  }
  return false;
}

template <class T>
T& Engine::service() {
  auto it = services_.find(typeid(T));
  if (it != services_.end()) return *static_cast<T*>(it->second.get());
  auto made = std::make_shared<T>(*this);
  services_[typeid(T)] = made;
  serviceOrder_.push_back(made);
  return *made;
}

template <class T>
T* Engine::serviceIfCreated() const {
  auto it = services_.find(typeid(T));
  return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class F>
void Engine::forEachActiveComponent(F&& f) {
  forEachActiveComponent(0, std::forward<F>(f));
}

template <class F>
void Engine::forEachActiveComponent(std::uint8_t hook, F&& f) {
  if (hook == 0) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c && c->started_ && c->isActiveAndEnabled()) f(*c);
    }
    return;
  }
  // A component started later joins the list when it is made again, not in this walk; the list
  // is read by position and its length taken at the start, as in the full walk above.
  HookList& list = freshHookList(hook);
  const size_t n = list.indices.size();
  for (size_t k = 0; k < n; ++k) {
    Component* c = components_[list.indices[k]];
    if (!c || (c->emptyHooks_ & hook) != 0) {
      ++list.skipped;
      continue;
    }
    if (c->started_ && c->isActiveAndEnabled()) f(*c);
  }
}

template <class T>
T* Engine::findComponent(bool includeInactive) const {
  for (auto& r : roots_)
    if (auto* t = r->findInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::findAllComponents(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& r : roots_)
    for (auto* t : r->findAllInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

}  // namespace kd
