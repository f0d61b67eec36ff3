#pragma once
// The spot a mini-game panel treats. The panel takes it from its opening tool at the moment it is
// shown: by the time the game is won the tool may have left the spot (and forgotten it), so the
// game never looks the spot up again later. A spot that is not one of the tool's targets is a
// content error; the game then marks nothing.
#include <string>

#include "game/tools/hold_item_over_item.h"
#include "platform/core/engine.h"

class TreatedTarget {
 public:
  // Takes the tool's activeSceneObject. False (with a logged error naming `who`) when the tool is
  // missing or the spot is not one of its targets.
  bool capture(const kd::Handle<HoldItemOverItem>& tool, const kd::Component& who);
  void clear();

  bool valid() const;
  int index() const { return valid() ? index_ : -1; }
  kd::GameObject* target() const { return valid() ? target_.get() : nullptr; }
  HoldItemOverItem* tool() const { return tool_.get(); }

  // Sets the tool's itemsDone entry of the spot; false when there is no valid spot.
  bool markDone() const;

 private:
  kd::Handle<HoldItemOverItem> tool_;
  kd::Handle<kd::GameObject> target_;
  int index_ = -1;
};
