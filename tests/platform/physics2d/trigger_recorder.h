/*
 * Gives the trigger tests a component that logs notices, and short ways to build boxes and circles
 * that carry one. Enters, leaves, presses and releases go into one list in order of arrival, while
 * stays are only counted per name. Draining the list leaves the stay counts running. Other objects
 * are known by name alone, so names must differ within a world.
 */
#pragma once
// A component that writes down the trigger, press and release notices its object receives.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/circle_collider_2d.h"
#include "platform/physics2d/physics_world_2d.h"

namespace kd::test {

class TriggerRecorder : public Component {
 public:
  std::vector<std::string> events;   // "enter B", "leave B", "press", "release"
  std::map<std::string, int> stays;  // stay notices per other object
  std::function<void(Collider2D& other)> whenEntered;
  bool throwOnEnter = false;

  void onTriggerEnter(Collider2D& other) override {
    events.push_back("enter " + other.gameObject().name());
    // Thrown after the event is recorded, so the failed enter still shows in the log; whenEntered
    // is skipped.
    if (throwOnEnter) throw std::runtime_error("recorder failure");
    if (whenEntered) whenEntered(other);
  }
  void onTriggerStay(Collider2D& other) override { ++stays[other.gameObject().name()]; }
  void onTriggerLeave(Collider2D& other) override { events.push_back("leave " + other.gameObject().name()); }
  void onColliderPress() override { events.push_back("press"); }
  void onColliderRelease() override { events.push_back("release"); }

  // A moved-from vector has no promised content, so clear() makes the next round start empty.
  std::vector<std::string> take() {
    auto out = std::move(events);
    events.clear();
    return out;
  }
  int staysWith(const std::string& name) const {
    auto it = stays.find(name);
    return it == stays.end() ? 0 : it->second;
  }
};

// Registering as a side effect of static initialisation lets scenes loaded from JSON name this
// type.
inline const bool kTriggerRecorderRegistered = ComponentRegistry::add<TriggerRecorder>("TriggerRecorder");

using Events = std::vector<std::string>;

inline GameObject* boxObject(Engine& engine, const std::string& name, Vec2 position, Vec2 size,
                             GameObject* parent = nullptr) {
  GameObject* o = engine.createObject(name, parent);
  o->setLocalPosition({position.x, position.y, 0});
  o->addComponent<BoxCollider2D>()->setSize(size);
  o->addComponent<TriggerRecorder>();
  return o;
}

inline GameObject* circleObject(Engine& engine, const std::string& name, Vec2 position, float radius,
                                GameObject* parent = nullptr) {
  GameObject* o = engine.createObject(name, parent);
  o->setLocalPosition({position.x, position.y, 0});
  o->addComponent<CircleCollider2D>()->setRadius(radius);
  o->addComponent<TriggerRecorder>();
  return o;
}

// The object must already carry a recorder, as the pointer is dereferenced unchecked.
inline TriggerRecorder& recorder(GameObject* o) { return *o->get<TriggerRecorder>(); }

}  // namespace kd::test
