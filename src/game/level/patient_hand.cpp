/*
 * Ties a patient's hand to the tool that turns it and to the level's current phase. The scene plan
 * drops hand and button when the tool is left out; otherwise the after-frame step removes both
 * once the tool is gone, and until then keeps the colours and the button up to date. Touching the
 * hand with the held tool goes through the same level controller call as the button.
 */
#include "game/level/patient_hand.h"

#include "game/level/level_manager.h"
#include "game/tools/item_drag_script.h"
#include "platform/log/log.h"

KD_REGISTER_COMPONENT(PatientHand, "PatientHand");

void PatientHand::declareFields(kd::FieldList<PatientHand>& f) {
  f.setting("buttonPhase", &PatientHand::buttonPhase)
      .setting("button", &PatientHand::button)
      .setting("turningTool", &PatientHand::turningTool)
      .setting("pictures", &PatientHand::pictures);
}

void PatientHand::PlanSceneBuild(const kd::Engine&, kd::ScenePlan& plan, const std::string& objectPath) {
  const std::string tool = plan.settingPath(objectPath, "PatientHand", "turningTool");
  if (tool.empty() || !plan.leavesOut(tool)) return;
  if (const std::string button = plan.settingPath(objectPath, "PatientHand", "button"); !button.empty()) plan.leaveOut(button);
  plan.leaveOut(objectPath);
}

bool PatientHand::showsBack() const {
  const auto* animator = get<kd::Animator>();
  return animator && animator->isInState("FrontToBackTurn");
}

void PatientHand::onStart() {
  // ToggleTurnHandButton acts only from one of the two turn states, so the hand must already be in
  // one for its first turn to work.
  if (auto* animator = get<kd::Animator>(); animator && animator->hasState("BackToFrontTurn")) animator->play("BackToFrontTurn", 0, 1);
}

void PatientHand::onAfterFrame() {
  // The level takes away the tools of the other patients; their hand goes with the tool.
  if (!turningTool) {
    // The button is an object of its own, so destroying the hand alone is not relied on to remove
    // it.
    if (button) button->destroy();
    gameObject().destroy();
    return;
  }
  const LevelManager* level = LevelManager::levelManager.get();
  const kd::GameObject* body = level && level->characterAnimator ? level->characterAnimator->gameObject().childByName("Body") : nullptr;
  if (const auto* skin = body ? body->get<kd::Image>() : nullptr)
    for (auto& picture : pictures)
      if (picture) picture->color = skin->color;
  if (!button) return;
  const bool shown = level && level->currentPhase == buttonPhase;
  // setActive is called only on a change, not on every pass.
  if (button->activeSelf() != shown) button->setActive(shown);
}

void PatientHand::onTriggerEnter(kd::Collider2D& other) {
  // The call below toggles, so a hand already showing its back would be turned to the front again.
  if (!turningTool || &other.gameObject() != turningTool.get() || showsBack()) return;
  const auto* drag = turningTool->get<ItemDragScript>();
  LevelManager* level = LevelManager::levelManager.get();
  if (!drag || !drag->isHoldingItem || !level) return;
  // The controller turns its own handAnimator, so with another one set there the touch would turn
  // the wrong hand.
  if (level->handAnimator.get() != get<kd::Animator>()) {
    kd::Log::error(gameObject().path() + ": the level's handAnimator is not this hand's animator, so it cannot be turned");
    return;
  }
  level->ToggleTurnHandButton();
}
