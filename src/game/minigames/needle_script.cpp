/*
 * Turns the needle's trigger contacts into stitches: a start dot's name is remembered, and a
 * matching end dot hands its parent, the thread, to NeedleControls.
 */
#include "game/minigames/needle_script.h"

#include "game/minigames/needle_controls.h"
#include "platform/physics2d/collider_2d.h"

KD_REGISTER_COMPONENT(NeedleScript, "NeedleScript");

namespace {
// Index 8 holds the thread and index 9 the end: "Collider21" gives 2 for end '1' and 0 for end
// '2'.
int markerThread(std::string_view name, char end) {
  if (name.size() != 10 || name.substr(0, 8) != "Collider" || name[9] != end) return 0;
  const char n = name[8];
  return n >= '1' && n <= '3' ? n - '0' : 0;
}
}  // namespace

int NeedleScript::StartMarkerThread(std::string_view name) { return markerThread(name, '1'); }

int NeedleScript::EndMarkerThread(std::string_view name) { return markerThread(name, '2'); }

void NeedleScript::onTriggerEnter(kd::Collider2D& other) {
  kd::GameObject& marker = other.gameObject();
  const std::string& name = marker.name();
  if (StartMarkerThread(name) != 0) {
    lastColliderName = name;
    return;
  }
  const int thread = EndMarkerThread(name);
  // The zero test matters: with no start dot remembered, both numbers would be 0 and match.
  if (thread == 0 || StartMarkerThread(lastColliderName) != thread) return;
  NeedleControls* controls = NeedleControls::needleControls.get();
  if (controls && marker.parent()) controls->SewThread(*marker.parent());
  lastColliderName.clear();
}
