/*
 * Drives one scene world: builds its facilities, runs the steps of each frame in a fixed order,
 * calls component hooks through a guard and takes everything down in order. Components sit in one
 * array, and the lists of waiting starts and of frame hooks hold indices into it. A destroyed
 * entry is therefore set to null, and the array is compacted only at the end of a frame. Deferred
 * destruction is queued during the frame and carried out after its last stage, before pending
 * scene work.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/class_state_resets.h"
#include "platform/clock/culture.h"
#include "platform/clock/fixed_clock.h"
#include "platform/clock/system_clock.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/settings_store.h"

namespace kd {
namespace {
Engine* gCurrent = nullptr;
// Engines alive, oldest first: when one goes, the newest left becomes current (tests replace one
// world by another, and the old one may go after the new one was made).
std::vector<Engine*>& liveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
}

namespace {
// Hooks that run every frame or physics step: their failures repeat until the content is mended.
bool runsEveryStep(std::string_view hook) {
  // The names are compared as text with those given to guardedCall, so a renamed hook must be
  // renamed here too, or its failure is logged at every step.
  for (std::string_view h : {"onFrame", "onPhysicsStep", "onAfterFrame", "onTriggerStay", "animation", "particles", "sequence condition"})
    if (h == hook) return true;
  return false;
}
}  // namespace

void reportHookFailure(const Component* component, const char* hook, const char* what) {
  // Without a component there is nothing to remember the first failure on, so such a failure is
  // logged each time.
  if (component && runsEveryStep(hook) && !component->firstFailureOf(hook)) return;
  Log::error(std::string("Error in ") + hook + " of " + (component ? component->describe() : "?") +
             (what ? std::string(": ") + what : std::string()));
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  // Asked before this engine joins the list: class state is reset only when no other engine is
  // alive, so a second world does not wipe the state the first one uses.
  const bool firstEngine = liveEngines().empty();
  liveEngines().push_back(this);
  // Set before the facilities are made, so code in their constructors that asks for the current
  // engine gets this one.
  gCurrent = this;
  if (firstEngine) ClassStateResets::runAll();
  sequences_ = std::make_unique<SequenceScheduler>(*this);
  random_ = std::make_unique<Random>(config_.seeded ? config_.seed : std::random_device{}());
  if (!config_.now.empty()) {
    auto start = parseIsoMinute(config_.now);
    if (!start) Log::error("Bad --now time \"" + config_.now + "\": expected YYYY-MM-DDTHH:MM");
    // A time that cannot be read still gives a fixed clock, at a set date, so the run does not
    // fall back to the system time.
    auto fixed = std::make_unique<FixedClock>(start.value_or(DateTime{2026, 1, 5, 10, 0, 0}));
    // clock_ owns the object; this plain pointer stays null with a system clock, which is how
    // advanceFixedClock tells the two apart.
    fixedClock_ = fixed.get();
    clock_ = std::move(fixed);
  } else {
    clock_ = std::make_unique<SystemClock>();
  }
  auto culture = Culture::byName(config_.culture.empty() ? "en-US" : config_.culture);
  if (!culture) Log::error("Unknown culture \"" + config_.culture + "\": using en-US");
  culture_ = std::make_unique<Culture>(culture.value_or(Culture::defaultCulture()));
  settings_ = std::make_unique<SettingsStore>();
  if (!config_.dataDir.empty()) settings_->open(config_.dataDir, *clock_);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // Another engine may be current by now; code run by the destructors below must find this one.
  gCurrent = this;
  scenes_.reset();
  // Objects go first (their hooks may still use services), then the services, newest first.
  while (!roots_.empty()) destroyNow(*roots_.back(), false);
  // The callbacks may refer to services, so they go before the services do.
  stages_.clear();
  // The map holds each service too: a service goes only once both let go, so each is taken out of
  // the map as its turn comes (the renderer, made after the window, goes before it).
  while (!serviceOrder_.empty()) {
    std::shared_ptr<void> last = std::move(serviceOrder_.back());
    serviceOrder_.pop_back();
    for (auto it = services_.begin(); it != services_.end(); ++it)
      if (it->second == last) {
        services_.erase(it);
        break;
      }
    // The list and the map have both let go, so the engine's last reference ends here, while older
    // services can still be found in the map.
    last.reset();
  }
  services_.clear();
  auto& engines = liveEngines();
  engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
  gCurrent = engines.empty() ? nullptr : engines.back();
}

Engine& Engine::current() {
  if (!gCurrent) throw std::logic_error("no engine is running");
  return *gCurrent;
}
Engine* Engine::currentOrNull() { return gCurrent; }

SettingsStore& Engine::settings() { return *settings_; }
Clock& Engine::clock() { return *clock_; }
FixedClock* Engine::fixedClock() { return fixedClock_; }
Random& Engine::random() { return *random_; }
const Culture& Engine::culture() const { return *culture_; }
SceneManager& Engine::scenes() { return *scenes_; }

void Engine::addStage(FrameStage stage, std::function<void()> fn) { stages_[stage].push_back(std::move(fn)); }

void Engine::runStage(FrameStage stage) {
  auto it = stages_.find(stage);
  if (it == stages_.end()) return;
  // The size is read again each turn, so a callback added to this stage while it runs is called in
  // the same pass. A callback that throws does not keep the later ones from running.
  for (size_t i = 0; i < it->second.size(); ++i) {
    try {
      it->second[i]();
    } catch (const std::exception& e) {
      Log::error(std::string("Engine step failed: ") + e.what());
    } catch (...) {
      Log::error("Engine step failed");
    }
  }
}

// --- objects ---------------------------------------------------------------------------------

void Engine::destroy(GameObject& object) {
  // A second request changes nothing, so the object is queued once. Its hooks and deletion wait
  // for flushDestroyed.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.emplace_back(&object);
}

void Engine::destroy(Component& component) {
  if (component.destroyed_) return;
  componentDestroyQueue_.emplace_back(&component);
  // Set at once, though the component lives until the flush: from now on notifyEnabledState will
  // not enable it and clone leaves it out.
  component.destroyed_ = true;
}

void Engine::destroyImmediately(GameObject& object) { destroyNow(object, true); }

// Runs the closing hooks over the whole subtree while it still stands, a parent's before its
// children's, and only then unlinks and deletes it. Without runHooks just the deletion happens.
void Engine::destroyNow(GameObject& object, bool runHooks) {
  if (runHooks) {
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (auto& c : o->components_) {
        c->stopAllSequences();
        if (c->enabledNotified_) {
          // Cleared before the call, so a hook that leads back here does not get a second
          // onDisabled.
          c->enabledNotified_ = false;
          guardedCall(c.get(), "onDisabled", [&] { c->onDisabled(); });
        }
        // onDestroyed answers onCreated: a component that was never created, as in a tree that was
        // never active, does not hear it.
        if (c->created_) guardedCall(c.get(), "onDestroyed", [&] { c->onDestroyed(); });
      }
      for (auto& ch : o->children_) stack.push_back(ch.get());
    }
  }
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &object) {
      // Taken out of the list first, so destructors that look through the roots or siblings no
      // longer meet it. `object` is gone after the reset, so nothing may touch it then.
      std::unique_ptr<GameObject> doomed = std::move(*it);
      list.erase(it);
      doomed.reset();
      return;
    }
}

void Engine::flushDestroyed() {
  // Closing hooks may queue further destruction, which another round handles in the same frame.
  // The limit of 16 ends a chain that keeps feeding itself; what is left stays queued for the next
  // frame.
  for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
    // The queue is moved out because hooks may add to it during the walk.
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& h : components) {
      Component* c = h.get();
      // The handle is empty when the component has already gone, for instance along with its
      // object.
      if (!c) continue;
      c->stopAllSequences();
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        guardedCall(c, "onDisabled", [&] { c->onDisabled(); });
      }
      if (c->created_) guardedCall(c, "onDestroyed", [&] { c->onDestroyed(); });
      GameObject& owner = c->gameObject();
      auto& list = owner.components_;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
          // Must come before the erase: it reads the component's index and sequences, which the
          // erase deletes.
          unregisterComponent(*c);
          list.erase(it);
          break;
        }
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : objects)
      if (GameObject* o = h.get()) destroyNow(*o, true);
  }
}

// --- lifecycle -------------------------------------------------------------------------------

void Engine::registerComponent(Component& c) {
  // The index stays right until a compaction in frame() writes it again. The hook lists need no
  // change yet, since they hold started components only.
  c.engineIndex_ = components_.size();
  components_.push_back(&c);
  awaitingStart_.push_back(c.engineIndex_);
  ++startChanges_;
  ++liveComponents_;
  if (c.hearsTriggerStay()) ++triggerStayHearersAdded_;
}

Engine::HookList& Engine::freshHookList(std::uint8_t hook) {
  if (hookListsValid_) {
    for (HookList& list : hookLists_)
      if (list.skipped > 64 && list.skipped * 2 > list.indices.size()) hookListsValid_ = false;
  }
  if (!hookListsValid_) {
    // List h belongs to bit h of emptyHooks_. The choice of list in the return below and the hook
    // bits must keep to the same order.
    for (int h = 0; h < 3; ++h) {
      HookList& list = hookLists_[h];
      list.indices.clear();
      list.skipped = 0;
      for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i] && components_[i]->started_ && (components_[i]->emptyHooks_ & (1u << h)) == 0)
          list.indices.push_back(i);
    }
    hookListsValid_ = true;
  }
  return hookLists_[hook == Component::kFrameHook ? 0 : hook == Component::kPhysicsStepHook ? 1 : 2];
}

void Engine::unregisterComponent(Component& c) {
  // The slot is checked to be this component's own, so a second call does not lower the count
  // again. It is set to null rather than erased to keep the other indices right.
  if (c.engineIndex_ < components_.size() && components_[c.engineIndex_] == &c) {
    components_[c.engineIndex_] = nullptr;
    --liveComponents_;
  }
  for (auto& run : c.sequences_) sequences_->forget(*run);
}

void Engine::runCreated(Component& c) {
  if (c.created_) return;
  // Set before the hook runs, so onCreated is called once even if it throws or leads back here.
  c.created_ = true;
  ++startChanges_;
  guardedCall(&c, "onCreated", [&] { c.onCreated(); });
}

// enabledNotified_ holds what the component was last told, so onEnabled and onDisabled alternate:
// a repeated request, or a switch-off before any onEnabled, calls nothing.
void Engine::notifyEnabledState(Component& c, bool shouldBeOn) {
  if (shouldBeOn) {
    if (c.enabledNotified_ || !c.enabled_ || c.destroyed_) return;
    c.enabledNotified_ = true;
    guardedCall(&c, "onEnabled", [&] { c.onEnabled(); });
  } else {
    if (!c.enabledNotified_) return;
    c.enabledNotified_ = false;
    guardedCall(&c, "onDisabled", [&] { c.onDisabled(); });
  }
}

void Engine::propagateActive(GameObject& object, bool becameActive) {
  // Parents before children; a child that is inactive itself stays out of it.
  Handle<GameObject> self(&object);
  // The hooks may add components, so the walk uses a copy of the list.
  std::vector<Component*> comps;
  for (auto& c : object.components_) comps.push_back(c.get());
  Handle<GameObject> guard(&object);
  for (Component* c : comps) {
    // A hook may have destroyed the object or, as checked below, switched it off again; the
    // remaining components are then left alone.
    if (!guard) return;
    if (becameActive) {
      if (!object.activeInHierarchy()) return;
      // Creation does not depend on enabled_: a disabled component on an active object gets
      // onCreated now and onEnabled later.
      runCreated(*c);
      if (c->enabled_) notifyEnabledState(*c, true);
    } else {
      // Sequences stop when their object leaves the hierarchy's active part.
      c->stopAllSequences();
      notifyEnabledState(*c, false);
    }
  }
  // Handles, because a child's hooks may destroy its siblings before their turn.
  std::vector<Handle<GameObject>> kids;
  for (auto& ch : object.children_) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (k && k->active_) propagateActive(*k, becameActive);
}

void Engine::activateTree(GameObject& root) {
  hierarchyChanged();  // the loader wrote the tree's fields directly
  // Under an inactive root no hook runs until something activates it.
  if (root.activeInHierarchy()) propagateActive(root, true);
}

void Engine::runStarts() {
  if (awaitingStart_.empty()) return;
  // Nothing that could let a component start has happened since the last look. The counters begin
  // at 1 and the marks at 0, so the first look is never skipped.
  if (startsCheckedAt_ == startChanges_ && startsCheckedAtHierarchy_ == hierarchyChanges_) return;
  // Noted before the hooks run, so a change made by an onStart counts as new and the next frame
  // looks again.
  startsCheckedAt_ = startChanges_;
  startsCheckedAtHierarchy_ = hierarchyChanges_;
  std::vector<size_t> waiting;
  waiting.swap(awaitingStart_);  // an onStart's new components land in awaitingStart_: next frame
  std::vector<size_t> kept = std::move(stillWaiting_);
  kept.clear();
  for (size_t i : waiting) {
    // Read by index each time, as an onStart may add components and move the array's storage.
    Component* c = components_[i];
    if (!c || c->started_) continue;
    if (!c->created_ || !c->isActiveAndEnabled()) {
      kept.push_back(i);
      continue;
    }
    // Set before the hook, so an onStart that throws is not tried again.
    c->started_ = true;
    hookListsValid_ = false;  // it joins the frame hooks' lists
    guardedCall(c, "onStart", [&] { c->onStart(); });
  }
  // Components added meanwhile have higher indices than those kept, so the order stays ascending:
  // 3 and 7 kept, 12 added, gives 3, 7, 12.
  kept.insert(kept.end(), awaitingStart_.begin(), awaitingStart_.end());
  awaitingStart_.swap(kept);
  waiting.clear();
  stillWaiting_ = std::move(waiting);  // its buffer serves the next frame
}

// Spends the frame's scaled time in steps of fixed length and carries the rest over. With a step
// of 0.02 and a frame of 0.05, two steps run and 0.01 waits for the next frame.
void Engine::physicsSteps() {
  time_.physicsAccumulator += time_.deltaTime;
  time_.physicsStepsThisFrame = 0;
  const float frameDelta = time_.deltaTime;
  // The small tolerance keeps rounding from putting off a step that is due. It can leave the
  // accumulator just below zero, which is why it is set to 0 after the loop.
  while (time_.physicsAccumulator >= time_.fixedDeltaTime - 1e-7) {
    if (time_.physicsStepsThisFrame >= time_.maxPhysicsStepsPerFrame) {
      time_.physicsAccumulator = 0;  // drop the rest of a stall
      break;
    }
    time_.physicsAccumulator -= time_.fixedDeltaTime;
    ++time_.physicsStepsThisFrame;
    time_.inPhysicsStep = true;
    // Hooks and the stage after them read deltaTime as the step's length; the frame's own value
    // comes back after each step.
    time_.deltaTime = time_.fixedDeltaTime;
    forEachActiveComponent(Component::kPhysicsStepHook,
                           [](Component& c) { guardedCall(&c, "onPhysicsStep", [&] { c.onPhysicsStep(); }); });
    runStage(FrameStage::AfterPhysics);
    time_.inPhysicsStep = false;
    time_.deltaTime = frameDelta;
  }
  if (time_.physicsAccumulator < 0) time_.physicsAccumulator = 0;
}

void Engine::advanceFixedClock(double seconds) {
  if (fixedClock_) fixedClock_->advance(seconds);
}

void Engine::frame(double realDeltaSeconds) {
  // Put back at the end, so running a frame of one world leaves the caller's current engine as it
  // was.
  Engine* previous = gCurrent;
  gCurrent = this;
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  time_.frameCount++;
  time_.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  // Only deltaTime and time follow timeScale. At 0.5, a real 0.02 s gives a deltaTime of 0.01,
  // while unscaledTime and the fixed clock move on by 0.02.
  time_.deltaTime = static_cast<float>(realDeltaSeconds * time_.timeScale);
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDeltaSeconds;
  advanceFixedClock(realDeltaSeconds);

  runStage(FrameStage::Input);
  // Comes before the physics and frame hooks, so onStart precedes a component's first step. One
  // made later in the frame starts in the next.
  runStarts();
  physicsSteps();
  runStage(FrameStage::Pointer);
  forEachActiveComponent(Component::kFrameHook, [](Component& c) { guardedCall(&c, "onFrame", [&] { c.onFrame(); }); });
  sequences_->resumeTimed();
  runStage(FrameStage::Animation);
  forEachActiveComponent(Component::kAfterFrameHook,
                         [](Component& c) { guardedCall(&c, "onAfterFrame", [&] { c.onAfterFrame(); }); });
  sequences_->resumeEndOfFrame();
  runStage(FrameStage::Render);
  runStage(FrameStage::EndOfFrame);
  // After the last stage, so objects destroyed during the frame were still there for drawing, and
  // before scene changes are handled.
  flushDestroyed();
  scenes_->processPending();
  // Compact the component list now and then; indices are refreshed.
  if (components_.size() > 64) {
    // Compacts when fewer than half the slots are live: of 100 slots, 49 live ones do it, 50 do
    // not. No hook walk of this frame is under way here, so the indices may change.
    if (liveComponents_ * 2 < components_.size()) {
      components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
      awaitingStart_.clear();
      hookListsValid_ = false;
      // Makes runStarts look at the rebuilt waiting list.
      ++startChanges_;
      for (size_t i = 0; i < components_.size(); ++i) {
        components_[i]->engineIndex_ = i;
        if (!components_[i]->started_) awaitingStart_.push_back(i);
      }
    }
  }
  gCurrent = previous ? previous : this;
}

void Engine::runFrames(int count, double seconds) {
  // The request is checked before each frame, so the frame in which it is made still runs to its
  // end.
  for (int i = 0; i < count && !quitRequested_; ++i) frame(seconds);
}

void Engine::notifyPause(bool paused) {
  if (paused) settings_->flushIfChanged();
  // Collected first, because a hook may add components and so upset a walk over components_.
  std::vector<Component*> snapshot;
  for (Component* c : components_)
    if (c && c->isActiveAndEnabled() && c->created_) snapshot.push_back(c);
  for (Component* c : snapshot) guardedCall(c, "onApplicationPause", [&] { c->onApplicationPause(paused); });
}

void Engine::notifyBackground(bool inBackground) {
  inBackground_ = inBackground;
  if (inBackground) settings_->flushIfChanged();
}

void Engine::notifyQuit() {
  if (quitNotified_) {
    settings_->flushIfChanged();
    return;
  }
  // Set before the hooks, so one that calls notifyQuit again only saves the settings.
  quitNotified_ = true;
  std::vector<Component*> snapshot;
  for (Component* c : components_)
    if (c && c->isActiveAndEnabled() && c->created_) snapshot.push_back(c);
  for (Component* c : snapshot) guardedCall(c, "onApplicationQuit", [&] { c->onApplicationQuit(); });
  // After the hooks, so that settings they changed are saved too.
  settings_->flushIfChanged();
  quitRequested_ = true;
}

void Engine::broadcastSceneLoaded(int buildIndex, const std::string& name) {
  std::vector<Component*> snapshot;
  for (Component* c : components_)
    if (c && c->isActiveAndEnabled() && c->created_) snapshot.push_back(c);
  for (Component* c : snapshot) guardedCall(c, "onSceneLoaded", [&] { c->onSceneLoaded(buildIndex, name); });
}

}  // namespace kd
