/*
 * Switches a tool's hint objects on and off and starts the matching animations by state name.
 * Nothing is remembered between calls: the handles and done flags are read as they stand at that
 * moment. Plain showing and hiding passes over an empty handle, while a grab without panel,
 * picture or button bar, and a check icon or done marker without an Animator, end in a content
 * error.
 */
#include "game/tools/tool_hints.h"

#include "game/level/level_manager.h"
#include "game/tools/tool_targets.h"
#include "platform/animation/animator.h"
#include "platform/core/content_error.h"

namespace tool_hints {

namespace {
void setActive(const kd::Handle<kd::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}
}  // namespace

void showOnGrab(const Hints& hints) {
  setOpenMarks(hints, true);
  if (!hints.buttons || !hints.picture || !hints.panel)
    throw kd::ContentError(hints.tool.path() + ": the hint panel, its picture or the button bar is not set");
  hints.buttons->setActive(false);
  hints.picture->sprite = hints.toolPicture;
  hints.panel->setActive(true);
  // An empty done list counts as finished, so a tool without targets plays "CheckIconVisible".
  playOnCheckIcon(hints, tool_targets::allDone(hints.done) ? "CheckIconVisible" : "CheckIconInvis");
}

void setOpenMarks(const Hints& hints, bool shown) {
  // The lists are parallel by index; with 5 marks and 3 flags only marks 0 to 2 are considered.
  for (size_t i = 0; i < hints.marks.size() && i < hints.done.size(); ++i)
    if (!hints.done[i]) setActive(hints.marks[i], shown);
}

void showPanel(const Hints& hints) {
  setActive(hints.buttons, false);
  setActive(hints.panel, true);
}

void hidePanel(const Hints& hints) {
  setActive(hints.panel, false);
  setActive(hints.buttons, true);
}

void playOnCheckIcon(const Hints& hints, const char* state) {
  kd::GameObject* icon = hints.checkIcon ? hints.checkIcon->child(0) : nullptr;
  kd::Animator* animator = icon ? icon->get<kd::Animator>() : nullptr;
  if (!animator)
    throw kd::ContentError(hints.tool.path() + ": the check icon (first child of tutorialCheckImageObjectHolder) has no Animator");
  animator->play(state);
}

void playOnDoneMarker(const kd::GameObject& tool, const kd::Handle<kd::GameObject>& marker, const char* field) {
  kd::Animator* animator = marker ? marker->get<kd::Animator>() : nullptr;
  if (!animator) throw kd::ContentError(tool.path() + ": " + field + " has no done marker with an Animator");
  animator->play("ItemDoneAnimation");
}

void playOnPatient(const char* state) {
  LevelManager* level = LevelManager::levelManager.get();
  if (level && level->characterAnimator) level->characterAnimator->play(state);
}

void bringSpotsForward(const std::vector<kd::Handle<kd::GameObject>>& spots) {
  if (spots.empty() || !spots[0]) return;
  // Only the first spot's parent moves; spots under another parent keep their drawing order.
  if (kd::GameObject* group = spots[0]->parent()) group->setAsLastSibling();
}

}  // namespace tool_hints
