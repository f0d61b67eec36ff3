#pragma once
// The display label of an inspector field in editor tooling; it changes nothing at run time.
#include <string>
#include <utility>

namespace kd {

class LabelAttribute {
 public:
  explicit LabelAttribute(std::string name) : name(std::move(name)) {}
  const std::string& Name() const { return name; }

  std::string name;
};

}  // namespace kd
