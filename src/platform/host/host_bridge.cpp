/*
 * Puts a noexcept front on the do... calls: whatever they throw turns into false or an empty
 * optional, so a failing host can't unwind into the caller.
 */
#include "platform/host/host_bridge.h"

namespace kd {

bool HostBridge::callVoid(std::string_view method) noexcept {
  try {
    doCall(method, std::nullopt);
    return true;
  } catch (...) {
    return false;
  }
}

bool HostBridge::callVoid(std::string_view method, std::string_view argument) noexcept {
  try {
    // The copy is made inside the try, so a failed allocation also returns false.
    doCall(method, std::string(argument));
    return true;
  } catch (...) {
    return false;
  }
}

std::optional<std::string> HostBridge::staticString(std::string_view field) noexcept {
  try {
    return doStaticString(field);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<bool> HostBridge::boolField(std::string_view field) noexcept {
  try {
    return doBoolField(field);
  } catch (...) {
    return std::nullopt;
  }
}

// Exceptions are dropped without any sign to the caller.
void HostBridge::pump() noexcept {
  try {
    doPump();
  } catch (...) {
  }
}

}  // namespace kd
