// The level controller's phase changes and level controls. The phase animations are made for four
// phases ("Phase1To2", "Phase2To3", "Phase3To4" and back):
//
//   phase  next                                                 previous
//   0      to 1, "Phase1To2"                                    nothing
//   1      to 2, "Phase2To3"                                    to 0, previous button hidden, "Phase2To1"
//   2      to 3, "Phase3To4", next-patient button shown         to 1, next button made visible, "Phase3To2"
//   3      to 4, nothing else                                   to 2, nothing else
//   4      nothing                                              to 3, nothing else
//
// Every forward change also resets markers 0 to 2 ("ItemNotDone") and hides the next-phase button.
//
// A child may go back and forth over finished phases, so entering any phase (forward or back)
// hands the shared markers to that phase's tools (phase_markers.h: by the rows the layout made, so
// in the usual level of three phases of three and one of one, markers 0 to 2 go to list positions
// 3 to 5 and 6 to 8, and marker 0 to a hold-over tool at 9), each marker showing
// "ItemDoneAnimation" when its tool is finished, and a finished phase before the last shows the
// next-phase button again: finished tools report nothing a second time, so without this the child
// would be stuck.
#include <string>

#include "game/ads/ads_manager.h"
#include "game/level/level_layout.h"
#include "game/level/level_manager.h"
#include "game/level/phase_markers.h"
#include "platform/animation/animator.h"
#include "platform/core/content_error.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_actions.h"

namespace {

constexpr double kActivatePhaseDelay = 0.1;
constexpr double kSetItemMarkersWait = 0.7;
constexpr size_t kResetMarkers = 3;

[[noreturn]] void fail(const LevelManager& level, const std::string& what) {
  throw kd::ContentError(level.gameObject().path() + ": " + what);
}

void resetMarkers(const LevelManager& level) {
  for (size_t k = 0; k < kResetMarkers; ++k) {
    kd::Animator* animator = phase_markers::SharedMarker(level, k).get<kd::Animator>();
    if (!animator) fail(level, "finishedItemsMarkers entry " + std::to_string(static_cast<long long>(k)) + " has no Animator");
    animator->play("ItemNotDone");
  }
}

bool phaseFinished(const LevelManager& level, int phase) {
  const auto p = static_cast<size_t>(phase);
  return phase >= 0 && p < level.phaseQuests.size() && p < level.phaseQuestsCompleted.size() &&
         level.phaseQuestsCompleted[p] == level.phaseQuests[p];
}

void setButtonVisible(const LevelManager& level, const kd::Handle<kd::GameObject>& button, const char* field, bool visible);

// A finished phase before the last shows the next-phase button (as a finished tool's report would).
void showNextButtonIfFinished(const LevelManager& level, int phase) {
  if (!phaseFinished(level, phase) || phase >= static_cast<int>(level.phaseQuests.size()) - 1) return;
  if (!level.nextPhaseButton) fail(level, "nextPhaseButton is not set");
  level.nextPhaseButton->setActive(true);
  if (level.nextPhaseButton->get<kd::CanvasGroup>()) setButtonVisible(level, level.nextPhaseButton, "nextPhaseButton", true);
}

void playPhases(const LevelManager& level, const char* state) {
  if (!level.phasesAnimator) fail(level, "phasesAnimator is not set");
  level.phasesAnimator->play(state);
}

void setButtonActive(const LevelManager& level, const kd::Handle<kd::GameObject>& button, const char* field, bool on) {
  if (!button) fail(level, std::string(field) + " is not set");
  button->setActive(on);
}

void setButtonVisible(const LevelManager& level, const kd::Handle<kd::GameObject>& button, const char* field, bool visible) {
  kd::CanvasGroup* group = button ? button->get<kd::CanvasGroup>() : nullptr;
  if (!group) fail(level, std::string(field) + " has no CanvasGroup");
  group->alpha = visible ? 1.0f : 0.0f;
  group->interactable = visible;
  group->blocksRaycasts = visible;
}

kd::Animator& settingsPanel(const LevelManager& level) {
  kd::GameObject* panel = level.settingsButtonHolder ? level.settingsButtonHolder->child(0) : nullptr;
  kd::Animator* animator = panel ? panel->get<kd::Animator>() : nullptr;
  if (!animator) fail(level, "the settings panel (first child of settingsButtonHolder) has no Animator");
  return *animator;
}

// A request while the panel is still moving is dropped.
void playSettings(const LevelManager& level, const char* state) {
  kd::Animator& panel = settingsPanel(level);
  if (panel.normalizedTime() > 1) panel.play(state);
}

void startActivatePhase(LevelManager& level) { level.startSequence("ActivatePhase", level.ActivatePhase()); }
void startSetItemMarkers(LevelManager& level) { level.startSequence("SetItemMarkers", level.SetItemMarkers()); }

// What the level scene's buttons and animation events call.
const bool kLevelActions = [] {
  using Action = std::function<void(LevelManager&, const std::string&)>;
  kd::UiActions::add<LevelManager>("NextPhaseClicked", &LevelManager::NextPhaseClicked);
  kd::UiActions::add<LevelManager>("PreviousPhaseClicked", &LevelManager::PreviousPhaseClicked);
  kd::UiActions::add<LevelManager>("OpenSettings", &LevelManager::OpenSettings);
  kd::UiActions::add<LevelManager>("CloseSettings", &LevelManager::CloseSettings);
  kd::UiActions::add<LevelManager>("ToggleTurnHandButton", &LevelManager::ToggleTurnHandButton);
  kd::UiActions::add<LevelManager>("ActivatePhase", Action([](LevelManager& l, const std::string&) { startActivatePhase(l); }));
  kd::UiActions::add<LevelManager>("SetItemMarkers", Action([](LevelManager& l, const std::string&) { startSetItemMarkers(l); }));
  kd::AnimationEvents::registerHandler("LevelManager", "ActivatePhase",
                                       [](kd::Component& c) { startActivatePhase(static_cast<LevelManager&>(c)); });
  kd::AnimationEvents::registerHandler("LevelManager", "SetItemMarkers",
                                       [](kd::Component& c) { startSetItemMarkers(static_cast<LevelManager&>(c)); });
  return true;
}();

}  // namespace

void LevelManager::NextPhaseClicked() {
  switch (currentPhase) {
    case 0:
      playPhases(*this, "Phase1To2");
      resetMarkers(*this);
      phase_markers::HandToPhase(*this, 1);
      setButtonActive(*this, nextPhaseButton, "nextPhaseButton", false);
      showNextButtonIfFinished(*this, 1);
      currentPhase = 1;
      break;
    case 1:
      playPhases(*this, "Phase2To3");
      resetMarkers(*this);
      phase_markers::HandToPhase(*this, 2);
      setButtonActive(*this, nextPhaseButton, "nextPhaseButton", false);
      showNextButtonIfFinished(*this, 2);
      currentPhase = 2;
      break;
    case 2:
      playPhases(*this, "Phase3To4");
      resetMarkers(*this);
      // A taping tool in the last phase keeps its own marker.
      phase_markers::HandToPhase(*this, 3);
      setButtonActive(*this, nextPatientButton, "nextPatientButton", true);
      setButtonActive(*this, nextPhaseButton, "nextPhaseButton", false);
      showNextButtonIfFinished(*this, 3);
      currentPhase = 3;
      break;
    case 3: currentPhase = 4; break;
    default: break;  // past the last phase, or a phase that isn't one
  }
}

void LevelManager::PreviousPhaseClicked() {
  if (currentPhase <= 0) return;
  const int entered = currentPhase - 1;
  // The phase's tools get their markers back.
  resetMarkers(*this);
  phase_markers::HandToPhase(*this, entered);
  if (currentPhase == 2) {
    setButtonVisible(*this, nextPhaseButton, "nextPhaseButton", true);
    playPhases(*this, "Phase3To2");
  }
  currentPhase -= 1;
  if (currentPhase == 0) {
    setButtonVisible(*this, previousPhaseButton, "previousPhaseButton", false);
    playPhases(*this, "Phase2To1");
  }
  showNextButtonIfFinished(*this, currentPhase);
}

kd::Sequence LevelManager::ActivatePhase() {
  if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
  co_await kd::wait::seconds(kActivatePhaseDelay);
  const bool inRange = currentPhase >= 0 && static_cast<size_t>(currentPhase) < phasesHolder.size();
  const kd::GameObject* current = inRange ? phasesHolder[static_cast<size_t>(currentPhase)].get() : nullptr;
  for (size_t i = 0; i < phasesHolder.size(); ++i) {
    kd::GameObject* entry = phasesHolder[i].get();
    if (!entry) continue;
    if (static_cast<int>(i) == currentPhase)
      entry->setActive(true);
    else if (entry != current)
      entry->setActive(false);
  }
}

void LevelManager::OpenSettings() { playSettings(*this, "OpenSettings"); }

void LevelManager::CloseSettings() { playSettings(*this, "CloseSettings"); }

bool LevelManager::SettingsOpen() const {
  const kd::GameObject* panel = settingsButtonHolder ? settingsButtonHolder->child(0) : nullptr;
  const kd::Animator* animator = panel ? panel->get<kd::Animator>() : nullptr;
  return animator && animator->isInState("OpenSettings");
}

// The turn leaves the patient's look alone: playing the dressed look here put the clothes on a
// patient whose hand is turned before the dressing tool is used.
void LevelManager::ToggleTurnHandButton() {
  if (!handAnimator) return;
  if (handAnimator->isInState("FrontToBackTurn"))
    handAnimator->play("BackToFrontTurn");
  else if (handAnimator->isInState("BackToFrontTurn"))
    handAnimator->play("FrontToBackTurn");
}

kd::Sequence LevelManager::SetItemMarkers() { co_await kd::wait::seconds(kSetItemMarkersWait); }
