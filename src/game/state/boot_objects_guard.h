#pragma once
// The game's process-wide objects (game state, sound manager, ad bridge, ...) are defined once, in
// the prefab "BootObjects": each direct child of its root is one object that lives for the whole
// process. Every scene file starts with an object carrying this guard. At creation it makes sure
// each of those objects is alive: the missing ones are built from the prefab, lifted out of it as
// their own roots and kept across scene loads; the ones already alive are left alone. So every
// object exists once, and any scene started on its own has them all.
//
// The guard runs at creation of the scene's first object, so the boot objects are created before
// the rest of the scene. They are built after the scene file was read, though: scene files reach
// them at run time (by name or through their static accessors), never by a path in a field.
#include <string>
#include <vector>

#include "platform/core/engine.h"

class BootObjectsGuard : public kd::Component {
 public:
  static constexpr const char* kPrefabName = "BootObjects";

  // Builds the boot objects that are not alive yet. Returns how many were built; 0 when all were
  // alive or the prefab could not be read (logged).
  static int EnsureBootObjects(kd::Engine& engine);

  void onCreated() override;
};
