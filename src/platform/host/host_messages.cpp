/*
 * Keeps one flat list of receivers, each tied through handles to an object and perhaps a
 * component, and routes a host message to those on the object the engine finds by name. Entries
 * whose handles have emptied are passed over in delivery and counting, and erased at the next
 * registration.
 */
#include "platform/host/host_messages.h"

#include <algorithm>

#include "platform/log/log.h"

namespace kd {

HostMessages::HostMessages(Engine& engine) : engine_(engine) {}

void HostMessages::registerReceiver(GameObject& object, std::string method, Receiver receiver) {
  prune();
  entries_.push_back({Handle<GameObject>(&object), {}, false, std::move(method), std::move(receiver)});
}

void HostMessages::registerReceiver(Component& owner, std::string method, Receiver receiver) {
  prune();
  entries_.push_back({Handle<GameObject>(&owner.gameObject()), Handle<Component>(&owner), true, std::move(method),
                      std::move(receiver)});
}

void HostMessages::unregister(const Component& owner) {
  // Receivers registered on the object itself stay, even when it is this component's object.
  std::erase_if(entries_, [&](const Entry& e) { return e.ownedByComponent && e.owner.get() == &owner; });
}

void HostMessages::prune() {
  std::erase_if(entries_, [](const Entry& e) { return !e.live(); });
}

bool HostMessages::deliver(std::string_view objectName, std::string_view method, const std::string& argument) {
  GameObject* target = engine_.findByName(objectName);
  if (!target) {
    Log::warning("Host message " + Log::excerpt(method) + " for a missing object \"" + Log::excerpt(objectName) + "\"");
    return false;
  }
  // Receivers may register or drop others while they run: call a snapshot.
  std::vector<Entry> matching;
  for (auto& e : entries_)
    if (e.live() && e.object.get() == target && e.method == method) matching.push_back(e);
  if (matching.empty()) {
    Log::warning("Host message " + Log::excerpt(method) + " has no receiver on \"" + target->path() + "\"");
    return false;
  }
  for (auto& e : matching) {
    // An earlier receiver in this loop may have ended this entry's object or component. One merely
    // unregistered meanwhile still runs from the snapshot.
    if (!e.live()) continue;
    // Taken before the call, because the receiver may destroy its own owner and leave both handles
    // empty when the error is logged.
    const std::string who = e.owner ? e.owner->describe() : e.object->path();
    try {
      e.receiver(argument);
    } catch (const std::exception& ex) {
      Log::error("Error in host message " + Log::excerpt(method) + " of " + who + ": " + Log::excerpt(ex.what(), 1000));
    } catch (...) {
      Log::error("Error in host message " + Log::excerpt(method) + " of " + who);
    }
  }
  return true;
}

size_t HostMessages::receiverCount(const GameObject& object, std::string_view method) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.live() && e.object.get() == &object && e.method == method;
  }));
}

}  // namespace kd
