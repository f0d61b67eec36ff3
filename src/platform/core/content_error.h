#pragma once
// Bad content (a broken level file, a missing scene object, a bad setting) is reported by throwing
// ContentError; the engine's guard around every hook logs it and the game goes on.
#include <stdexcept>
#include <string>

namespace kd {

class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kd
