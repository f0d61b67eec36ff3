#pragma once
// Small helpers the tools share for their parallel per-target lists.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/engine.h"

namespace tool_targets {

inline void setActive(const kd::Handle<kd::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}

// Moves entry k of `from` to the end of `to` (the set-up's random draw).
template <class T>
void moveEntry(std::vector<T>& from, size_t k, std::vector<T>& to, const char* list, const kd::Component& who) {
  if (k >= from.size())
    throw kd::ContentError(who.gameObject().path() + ": " + list + " has too few candidates for the targets drawn");
  to.push_back(from[k]);
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(k));
}

// True when every target is done; no targets count as done.
inline bool allDone(const std::vector<bool>& itemsDone) {
  return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool done) { return done; });
}

// Index of `target` among the chosen targets, -1 when it is not one of them.
inline int indexOf(const std::vector<kd::Handle<kd::GameObject>>& targets, const kd::GameObject* target) {
  if (!target) return -1;
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].get() == target) return static_cast<int>(i);
  return -1;
}

}  // namespace tool_targets
