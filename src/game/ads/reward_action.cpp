/*
 * Drops actions whose owner is gone before running the rest, and leaves them out of the count.
 */
#include "game/ads/reward_action.h"

#include <algorithm>

void RewardCallbacks::RemoveAll(const kd::Component& owner) {
  std::erase_if(entries_, [&](const Entry& e) { return e.action.ownedBy(owner); });
}

void RewardCallbacks::Invoke() {
  std::erase_if(entries_, [](const Entry& e) { return !e.action.ownerAlive(); });
  // The copy keeps the loop valid while actions change entries_; one removed during the run still
  // gets its turn.
  const std::vector<Entry> snapshot = entries_;
  for (const auto& e : snapshot) e.action.Invoke();
}

size_t RewardCallbacks::Count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.action.ownerAlive(); }));
}
