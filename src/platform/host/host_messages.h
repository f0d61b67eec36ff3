#pragma once
// Messages from the host activity to the game. The host addresses a scene object by name and a
// method by name, with one text argument (empty for methods without one). Components offer
// methods as receivers; deliver() finds the active object with that name and calls every
// receiver registered on it for the method, each inside the engine's guard. A message to a
// missing object or method is logged as a warning and dropped.
//
//   engine().service<HostMessages>().receive(*this, "ReceiveRewardFromAndroid",
//                                            &AdEmpty::ReceiveRewardFromAndroid);
//
// A receiver goes away with the component (or object) it was registered for.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace kd {

class HostMessages {
 public:
  using Receiver = std::function<void(const std::string& argument)>;

  explicit HostMessages(Engine& engine);

  // A receiver on the object (it lives as long as the object).
  void registerReceiver(GameObject& object, std::string method, Receiver receiver);
  // A receiver owned by a component (it lives as long as the component), on the component's object.
  void registerReceiver(Component& owner, std::string method, Receiver receiver);
  template <class T>
  void receive(T& component, std::string method, void (T::*member)(const std::string&)) {
    Handle<T> self(&component);
    registerReceiver(component, std::move(method), [self, member](const std::string& argument) {
      if (T* t = self.get()) (t->*member)(argument);
    });
  }
  template <class T>
  void receive(T& component, std::string method, void (T::*member)()) {
    Handle<T> self(&component);
    registerReceiver(component, std::move(method), [self, member](const std::string&) {
      if (T* t = self.get()) (t->*member)();
    });
  }
  // Drops the receivers a component registered.
  void unregister(const Component& owner);

  // True when at least one receiver ran (a throwing receiver counts; the guard logged it).
  bool deliver(std::string_view objectName, std::string_view method, const std::string& argument = {});

  // Receivers registered on an object for a method (live ones only).
  size_t receiverCount(const GameObject& object, std::string_view method) const;

 private:
  struct Entry {
    Handle<GameObject> object;
    Handle<Component> owner;
    bool ownedByComponent = false;
    std::string method;
    Receiver receiver;
    bool live() const { return object && (!ownedByComponent || owner); }
  };
  void prune();
  Engine& engine_;
  std::vector<Entry> entries_;
};

}  // namespace kd
