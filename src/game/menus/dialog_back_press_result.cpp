/*
 * Forwards two button actions to the picture dialog's manager, turning the action's text argument
 * into a bool on the way. The manager is looked up anew for each call and no pointer to it is
 * kept, so the component works whatever order the two are created in. When no manager is found,
 * the call does nothing.
 */
#include "game/menus/dialog_back_press_result.h"

#include "game/menus/dialog_save_picture_manager.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(DialogBackPressResult, "DialogBackPressResult");

namespace {

// Finds the manager by the name it gives its own object in onCreated, so that renaming must have
// happened before a button can reach it.
DialogSavePictureManager* manager() {
  kd::GameObject* o = kd::engine().findByName(DialogSavePictureManager::kObjectName, true);
  return o ? o->get<DialogSavePictureManager>() : nullptr;
}

// An argument that cannot be read as a bool counts as false.
const bool kActions =
    kd::UiActions::add<DialogBackPressResult>(
        "SetResult", std::function<void(DialogBackPressResult&, const std::string&)>(
                         [](DialogBackPressResult& b, const std::string& a) { b.SetResult(kd::UiActions::boolArgument(a).value_or(false)); })) &&
    kd::UiActions::add<DialogBackPressResult>(
        "SetState", std::function<void(DialogBackPressResult&, const std::string&)>(
                        [](DialogBackPressResult& b, const std::string& a) { b.SetState(kd::UiActions::boolArgument(a).value_or(false)); }));

}  // namespace

void DialogBackPressResult::SetResult(bool result) {
  if (auto* m = manager()) m->SetDialogResult(result);
}

void DialogBackPressResult::SetState(bool state) {
  if (auto* m = manager()) m->SetDialogState(state);
}
