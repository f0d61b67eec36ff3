/*
 * Keeps the tool, the spot and its index together from capture on. valid() compares them with the
 * tool's current lists at each use, so a lost object or a changed list makes markDone refuse and
 * index() return -1.
 */
#include "game/minigames/treated_target.h"

#include "platform/log/log.h"

bool TreatedTarget::capture(const kd::Handle<HoldItemOverItem>& tool, const kd::Component& who) {
  // Clearing first keeps a failed capture from leaving the previous showing's spot in place.
  clear();
  tool_ = tool;
  if (!tool_) {
    kd::Log::error(who.describe() + ": no opening tool is set, so no spot can be treated");
    return false;
  }
  kd::GameObject* spot = tool_->activeSceneObject.get();
  const int i = tool_->indexOfTarget(spot);
  // An index past the end of itemsDone is refused too, since markDone writes to that entry.
  if (i < 0 || static_cast<size_t>(i) >= tool_->itemsDone.size()) {
    kd::Log::error(who.describe() + ": opened for " + (spot ? "\"" + spot->path() + "\"" : std::string("no spot")) +
                   ", which is not one of the targets of " + tool_->gameObject().path() + "; nothing will be marked");
    return false;
  }
  target_ = spot;
  index_ = i;
  return true;
}

void TreatedTarget::clear() {
  tool_.reset();
  target_.reset();
  index_ = -1;
}

bool TreatedTarget::valid() const {
  return tool_ && target_ && index_ >= 0 && static_cast<size_t>(index_) < tool_->itemsDone.size() &&
         tool_->targetItems.size() > static_cast<size_t>(index_) && tool_->targetItems[static_cast<size_t>(index_)].get() == target_.get();
}

bool TreatedTarget::markDone() const {
  if (!valid()) return false;
  tool_->itemsDone[static_cast<size_t>(index_)] = true;
  return true;
}
