#pragma once
// What a treatment tool shows the child while it is in use, and what it shows when it is done:
// the indicator marks of its open spots, the hint panel with the tool's picture (the level's
// button bar gives way to it), the check icon, the patient's face, the spots drawn on top, and
// the done marker. The hold-over and taping tools grab, work and finish with these same steps;
// each keeps its own order of what comes between them.
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"

namespace tool_hints {

// A tool's own settings for its hints, borrowed for one call.
struct Hints {
  const kd::GameObject& tool;
  const std::vector<kd::Handle<kd::GameObject>>& marks;  // indicatorImagesObjects
  const std::vector<bool>& done;                         // itemsDone
  const kd::Handle<kd::GameObject>& panel;               // tutorialObjectHolder
  const kd::Handle<kd::GameObject>& buttons;             // buttonsHolder
  const kd::Handle<kd::Image>& picture;                  // tutorialImageHolder
  const kd::Sprite& toolPicture;                         // thisItemTutorialImage
  const kd::Handle<kd::GameObject>& checkIcon;           // tutorialCheckImageObjectHolder
};

// The grab: the marks of the spots still open, the hint panel with the tool's picture in place of
// the button bar (a content error when one of the three is not set), and the check icon showing
// whether the tool is finished.
void showOnGrab(const Hints& hints);

// Shows or hides the marks of the spots that are not done; the marks of done spots stay as they are.
void setOpenMarks(const Hints& hints, bool shown);

// The hint panel stays up in place of the button bar while the tool's business runs, or gives
// way to it.
void showPanel(const Hints& hints);
void hidePanel(const Hints& hints);

// Plays `state` on the check icon, the first child of the tool's check icon holder (a content
// error when it has no Animator).
void playOnCheckIcon(const Hints& hints, const char* state);

// Plays "ItemDoneAnimation" on a done marker; `field` names it in the content error when it has
// no Animator.
void playOnDoneMarker(const kd::GameObject& tool, const kd::Handle<kd::GameObject>& marker, const char* field);

// Plays `state` on the patient, when the level has one.
void playOnPatient(const char* state);

// The group holding the first spot moves to the end of its parent's children, so the spots are
// drawn over the rest of the patient while the tool is held.
void bringSpotsForward(const std::vector<kd::Handle<kd::GameObject>>& spots);

}  // namespace tool_hints
