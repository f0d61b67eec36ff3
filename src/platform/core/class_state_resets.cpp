#include "platform/core/class_state_resets.h"

#include <vector>

namespace kd {
namespace {

// Filled from static initialisers of other files, so it must exist before the first of them.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

bool ClassStateResets::add(std::function<void()> reset) {
  resets().push_back(std::move(reset));
  return true;
}

void ClassStateResets::runAll() {
  for (auto& reset : resets()) reset();
}

}  // namespace kd
