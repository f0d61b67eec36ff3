#pragma once
// Base of every behaviour. Hooks do nothing by default; the engine calls them only while the
// component is enabled and its object is active in the hierarchy, each inside a guard.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/sequence/sequence.h"

namespace kd {

class GameObject;
class Engine;
class Collider2D;
class Sequence;
struct ComponentType;
struct SequenceRun;

// A pointer event in screen pixels (origin bottom left).
struct PointerEvent {
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  // Waits for the end-of-frame destruction.
  bool destroyed() const { return destroyed_; }
  const ComponentType* type() const { return type_; }
  std::string typeName() const;
  // "Canvas/Item1 (HoldItemOverItem)" for log lines.
  std::string describe() const;
  Lifetime& lifetime() { return lifetime_; }
  // True the first time `hook` of this component fails; a hook that runs every step and fails
  // every step is logged once, not 50 times a second.
  bool firstFailureOf(std::string_view hook) const;
  // Trigger stays reach only the components whose class has its own onTriggerStay, so a pair of
  // touching colliders costs nothing while nobody listens. Every component is made through here.
  template <class T>
  static std::unique_ptr<T> make() {
    auto c = std::make_unique<T>();
    c->hearsTriggerStay_ = !std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider2D&)>;
    return c;
  }
  bool hearsTriggerStay() const { return hearsTriggerStay_; }
  // A 2D collider (or a class made from one): the trigger world finds them without a cast.
  bool isCollider2D() const { return isCollider2D_; }

  template <class T>
  T* get() const;  // sibling component (defined in game_object.h)

  // Timed sequences owned by this component. The sequence runs at once up to its first wait.
  void startSequence(std::string name, Sequence sequence);
  void startSequence(Sequence sequence);
  void stopSequence(std::string_view name);
  void stopAllSequences();
  bool isSequenceRunning(std::string_view name) const;
  size_t runningSequenceCount() const;

  // Hooks.
  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onDisabled() {}
  virtual void onStart() {}
  // The frame hooks' defaults note that the component has no such hook, so the engine stops
  // calling it there: an override never calls these three of the base class.
  virtual void onFrame();
  virtual void onPhysicsStep();
  virtual void onAfterFrame();
  virtual void onTriggerEnter(Collider2D& /*other*/) {}
  virtual void onTriggerStay(Collider2D& /*other*/) {}
  virtual void onTriggerLeave(Collider2D& /*other*/) {}
  virtual void onPointerDown(const PointerEvent& /*event*/) {}
  virtual void onPointerUp(const PointerEvent& /*event*/) {}
  virtual void onPointerDrag(const PointerEvent& /*event*/) {}
  virtual void onColliderPress() {}
  virtual void onColliderRelease() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationQuit() {}
  virtual void onSceneLoaded(int /*buildIndex*/, const std::string& /*sceneName*/) {}
  virtual void onDestroyed() {}

 protected:
  bool isCollider2D_ = false;

 private:
  friend class GameObject;
  friend class Engine;
  friend class SequenceScheduler;
  friend class SceneLoader;
  GameObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enabledNotified_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  size_t engineIndex_ = 0;
  enum HookBit : std::uint8_t { kFrameHook = 1, kPhysicsStepHook = 2, kAfterFrameHook = 4 };
  std::uint8_t emptyHooks_ = 0;  // HookBits of the frame hooks this component leaves at the default
  bool hearsTriggerStay_ = false;
  std::vector<std::unique_ptr<SequenceRun>> sequences_;
  mutable std::vector<std::string> failedHooks_;
  Lifetime lifetime_;
};

}  // namespace kd
