#pragma once

#include <string>

namespace kd {
class Engine;
class GameObject;
}  // namespace kd

namespace kd::app {

// Finds the object a script names. Besides a plain path ("Canvas/Level/Targets/Sponge/Dirt1") a
// script can name an object through a list of objects a component keeps, so it reaches the spots
// a tool chose at set-up whatever the seed: "Canvas/Level/.../Sponge#targetItems[1]/Picture" is
// the Picture child of the tool's second chosen target. Returns null when any step is missing.
GameObject* findScriptObject(Engine& engine, const std::string& path);

}  // namespace kd::app
