/*
 * Keeps one table of handlers, keyed by component type and event name, and calls those matching
 * the components of an object when an event is dispatched. Both handler forms share the table, so
 * registering the same pair again replaces the earlier handler.
 */
#include <map>
#include <utility>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"

namespace kd {

namespace {
using Key = std::pair<std::string, std::string>;  // component type name, event name
std::map<Key, AnimationEvents::HandlerWithArgument, std::less<>>& handlers() {
  // Built on first use, so registration during static initialization finds a ready map.
  static std::map<Key, AnimationEvents::HandlerWithArgument, std::less<>> map;
  return map;
}
}  // namespace

void AnimationEvents::registerHandler(std::string typeName, std::string eventName, Handler handler) {
  handlers()[{std::move(typeName), std::move(eventName)}] = [handler = std::move(handler)](Component& c, const std::string&) {
    handler(c);
  };
}

void AnimationEvents::registerHandler(std::string typeName, std::string eventName, HandlerWithArgument handler) {
  handlers()[{std::move(typeName), std::move(eventName)}] = std::move(handler);
}

void AnimationEvents::unregisterHandler(std::string_view typeName, std::string_view eventName) {
  handlers().erase(Key(typeName, eventName));
}

int AnimationEvents::dispatch(GameObject& object, std::string_view eventName, const std::string& argument) {
  auto& map = handlers();
  if (map.empty()) return 0;
  // Handlers may add or remove components: walk handles taken beforehand.
  std::vector<Handle<Component>> targets;
  for (auto& c : object.components()) targets.emplace_back(c.get());
  int called = 0;
  for (auto& h : targets) {
    // A component destroyed by an earlier handler leaves an empty handle; one added meanwhile is
    // not called.
    Component* c = h.get();
    if (!c) continue;
    auto it = map.find(Key(c->typeName(), eventName));
    if (it == map.end()) continue;
    // Copied because the handler may unregister or replace itself while it runs.
    HandlerWithArgument handler = it->second;
    ++called;
    guardedCall(c, "animation event", [&] { handler(*c, argument); });
  }
  return called;
}

}  // namespace kd
