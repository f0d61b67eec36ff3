#pragma once
// A JSON picture of an object tree for debugging and the script driver: name, path, active,
// world position, and each component's type, enabled flag and declared fields.
#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"

namespace kd {

nlohmann::json dumpObject(const GameObject& object, bool withChildren = true);
nlohmann::json dumpComponent(const Component& component);

}  // namespace kd
