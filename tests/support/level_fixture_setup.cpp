/*
 * Prepares listed tools as soon as the component is created, and stops with a ContentError naming
 * the object's path when the scene is wired wrongly. An empty tools list is accepted, but a
 * missing LevelManager is not.
 */
#include "support/level_fixture_setup.h"

#include <string>

#include "game/level/level_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "platform/core/content_error.h"

KD_REGISTER_COMPONENT(LevelFixtureSetup, "LevelFixtureSetup");

void LevelFixtureSetup::declareFields(kd::FieldList<LevelFixtureSetup>& f) {
  f.setting("tools", &LevelFixtureSetup::tools)
      .setting("markers", &LevelFixtureSetup::markers)
      .setting("patientAnimator", &LevelFixtureSetup::patientAnimator);
}

void LevelFixtureSetup::onCreated() {
  auto* level = get<LevelManager>();
  if (!level) throw kd::ContentError(gameObject().path() + ": LevelFixtureSetup needs a LevelManager beside it");
  level->characterAnimator = patientAnimator;
  for (size_t i = 0; i < tools.size(); ++i) {
    kd::GameObject* tool = tools[i].get();
    auto* hold = tool ? tool->get<HoldItemOverItem>() : nullptr;
    // A null entry and an object without HoldItemOverItem end in the same error, which gives the
    // entry's index.
    if (!hold) throw kd::ContentError(gameObject().path() + ": tools entry " + std::to_string(i) + " is not a hold-over tool");
    hold->SetItemAwake();
    if (auto* drag = tool->get<ItemDragScript>()) drag->ItemDragAwake();
    // Assigned after SetItemAwake, so the listed marker is the one that stays.
    if (i < markers.size() && markers[i]) hold->finishedUsingItemMarkHolder = markers[i];
  }
}
