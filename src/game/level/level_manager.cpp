/*
 * Controls one treatment level: it prepares the scene for the selected patient, keeps the count of
 * finished tools per phase and answers when a phase is full. PlanSceneBuild runs before the scene
 * is built and trims it, then onCreated lays out what was built and publishes the controller
 * through the static `levelManager`. During play a finished tool is first counted with
 * CountFinishedItem, and ShowNextPhaseButtonIfPhaseIsFinished then compares that count with the
 * phase's quota. The remaining methods switch dragging of tools on or off and run the small clock.
 */
#include "game/level/level_manager.h"

#include "platform/log/log.h"

#include <exception>
#include <string>

#include "game/audio/sound_manager.h"
#include "game/level/level_build_plan.h"
#include "game/level/level_layout.h"
#include "game/level/levels_file.h"
#include "game/menus/menu_manager.h"
#include "game/state/global_variables.h"
#include "game/tools/item_drag_script.h"
#include "platform/core/content_error.h"

KD_REGISTER_COMPONENT(LevelManager, "LevelManager");

kd::Handle<LevelManager> LevelManager::levelManager;
bool LevelManager::allItemsDone = false;
// Carries the patient from PlanSceneBuild to onCreated; -1 means that no plan was made.
int LevelManager::plannedPatient_ = -1;

namespace {
constexpr double kClockSeconds = 3.9;

// Switches only the drag script, so the tool stays visible and active. Empty entries and objects
// without that script are skipped.
void setMovement(kd::GameObject* tool, bool on) {
  if (!tool) return;
  if (auto* drag = tool->get<ItemDragScript>()) drag->setEnabled(on);
}
}  // namespace

// The layout appends one entry per phase to `phaseQuests` and `phaseQuestsCompleted`, so index 0
// stands for the first phase only if both lists start empty.
void LevelManager::declareFields(kd::FieldList<LevelManager>& f) {
  f.state("numberOfPhases", &LevelManager::numberOfPhases)
      .state("thisCharacterItemsIndices", &LevelManager::thisCharacterItemsIndices)
      .state("itemDependOnThisItemIndices", &LevelManager::itemDependOnThisItemIndices)
      .state("itemNeedToBeDoneBeforeIndices", &LevelManager::itemNeedToBeDoneBeforeIndices)
      .setting("allItems", &LevelManager::allItems)
      .setting("distanceBetweenPhases", &LevelManager::distanceBetweenPhases)
      .setting("finishedItemsMarkers", &LevelManager::finishedItemsMarkers)
      .setting("characters", &LevelManager::characters)
      .setting("characterHolder", &LevelManager::characterHolder)
      .setting("sewingWoundImageHolder", &LevelManager::sewingWoundImageHolder)
      .setting("sewingWoundColours", &LevelManager::sewingWoundColours)
      .setting("dressingSprites", &LevelManager::dressingSprites)
      .setting("currentPhase", &LevelManager::currentPhase)
      .setting("phaseQuests", &LevelManager::phaseQuests)
      .setting("phaseQuestsCompleted", &LevelManager::phaseQuestsCompleted)
      .state("characterAnimator", &LevelManager::characterAnimator)
      .setting("nextPhaseButton", &LevelManager::nextPhaseButton)
      .setting("innerItemsHolder", &LevelManager::innerItemsHolder)
      .setting("outerItems", &LevelManager::outerItems)
      .setting("clockAnimationHolder", &LevelManager::clockAnimationHolder)
      .setting("menuManager", &LevelManager::menuManager)
      .setting("phasesHolder", &LevelManager::phasesHolder)
      .setting("previousPhaseButton", &LevelManager::previousPhaseButton)
      .setting("phasesAnimator", &LevelManager::phasesAnimator)
      .setting("settingsButtonHolder", &LevelManager::settingsButtonHolder)
      .setting("nextPatientButton", &LevelManager::nextPatientButton)
      .setting("handAnimator", &LevelManager::handAnimator);
}

void LevelManager::PlanSceneBuild(const kd::Engine& engine, kd::ScenePlan& plan, const std::string& objectPath) {
  bool bootObjects = false;
  for (const std::string& root : plan.rootPaths()) bootObjects = bootObjects || plan.hasComponent(root, "BootObjectsGuard");
  const int patient = GlobalVariables::SelectedCharacterIndexAtNextCreation(engine, bootObjects);
  // Cleared before loading, so a level file that can't be read leaves -1 and onCreated skips its
  // comparison of patients.
  plannedPatient_ = -1;
  LevelDefinition level;
  try {
    level = LevelsFile::LoadLevel(patient);
  } catch (const std::exception&) {
    return;  // the whole scene is built; the level's creation reports the broken file
  }
  level_build_plan::LeaveOutUnused(plan, objectPath, level, patient);
  // Set last, once the plan has really been made for this patient.
  plannedPatient_ = patient;
}

void LevelManager::onCreated() {
  allItemsDone = false;
  numberOfPhases = 0;

  // The patient's level: its definition from the level file, the tools laid out phase by phase,
  // the unused tools removed, the patient figure made (level_layout.h). A failure stops here and
  // leaves `levelManager` unset. A controller without level content (no tools and no patient
  // templates) lays nothing out.
  const bool hasLevelContent = !allItems.empty() || !characters.empty();
  // Either list is enough to count as level content. With templates but no tools the set-up still
  // runs, and broken content is reported by its exceptions.
  if (hasLevelContent) {
    const int patient = GlobalVariables::selectedCharacterIndex;
    // Never expected: the scene was built for another patient, so this one's tools are missing
    // (each is named by the layout).
    if (plannedPatient_ >= 0 && plannedPatient_ != patient)
      kd::Log::error(gameObject().path() + ": the level scene was built for patient " + std::to_string(plannedPatient_) +
                     ", not for patient " + std::to_string(patient));
    level_layout::SetUpLevel(*this, LevelsFile::LoadLevel(patient), patient);
  } else {
    // A level scene whose tool and patient lists were lost must not pass for a level.
    kd::Log::warning(gameObject().path() + ": LevelManager has no allItems and no characters: nothing is laid out");
  }

  // The plan is used up here, so a later creation is not compared with an old patient. When the
  // set-up throws, this line is not reached, but the next PlanSceneBuild clears the value itself.
  plannedPatient_ = -1;
  levelManager = this;
}

// These values are static and outlive any single controller, so they have to be put back by hand.
void LevelManager::ResetClassState() {
  levelManager.reset();
  plannedPatient_ = -1;
  allItemsDone = false;
}

// The test is equality: with a quota of 3, counts 0 to 2 are unfinished and 3 is finished, but 4
// would read as unfinished again. Each tool must therefore be counted once only.
bool LevelManager::CheckIfPhaseIsFinished() const {
  const auto phase = static_cast<size_t>(currentPhase);
  if (currentPhase < 0 || phase >= phaseQuests.size() || phase >= phaseQuestsCompleted.size())
    throw kd::ContentError(gameObject().path() + ": phase " + std::to_string(currentPhase) +
                           " has no entry in phaseQuests or phaseQuestsCompleted");
  return phaseQuestsCompleted[phase] == phaseQuests[phase];
}

// Returns a reference into the vector, so it must be used at once and not kept while phases may
// still be appended.
int& LevelManager::completedOfCurrentPhase() {
  const auto phase = static_cast<size_t>(currentPhase);
  if (currentPhase < 0 || phase >= phaseQuestsCompleted.size())
    throw kd::ContentError(gameObject().path() + ": phase " + std::to_string(currentPhase) +
                           " has no entry in phaseQuestsCompleted");
  return phaseQuestsCompleted[phase];
}

// Only raises the count; showing the result is left to a separate call, which has to come
// afterwards.
void LevelManager::CountFinishedItem() { completedOfCurrentPhase() += 1; }

// Nothing here remembers that a phase was already announced, so each call made while the count is
// full plays the sounds again. The result is true for the last phase too, although no button
// appears then.
bool LevelManager::ShowNextPhaseButtonIfPhaseIsFinished() {
  if (!CheckIfPhaseIsFinished()) return false;
  SoundManager::PlaySound("BigParticle");
  PlayPhaseFinishedStinger();
  // The last phase never shows the next-phase button.
  if (currentPhase < static_cast<int>(phaseQuests.size()) - 1) {
    if (!nextPhaseButton) throw kd::ContentError(gameObject().path() + ": nextPhaseButton is not set");
    nextPhaseButton->setActive(true);
  }
  return true;
}

// A finished phase gets its short tune; the last one, which heals the patient, a bigger one.
void LevelManager::PlayPhaseFinishedStinger() const {
  // The size is cast to int before 1 is subtracted, so an empty list gives -1 instead of wrapping
  // to a huge number. With three phases, index 2 gets the bigger tune.
  const bool lastPhase = currentPhase >= static_cast<int>(phaseQuests.size()) - 1;
  SoundManager::PlaySound(lastPhase ? "PatientHealedStinger" : "PhaseDoneStinger");
}

// Handles to the direct children are collected first, so the second loop does not depend on the
// child list staying unchanged, and a child that has gone is skipped.
void LevelManager::setInnerItemsMovement(bool on) {
  if (!innerItemsHolder) return;
  std::vector<kd::Handle<kd::GameObject>> tools;
  for (const auto& child : innerItemsHolder->children()) tools.emplace_back(child.get());
  for (auto& tool : tools) setMovement(tool.get(), on);
}

void LevelManager::ActivateInnerItemsMovement() { setInnerItemsMovement(true); }

void LevelManager::DeactivateInnerItemsMovement() { setInnerItemsMovement(false); }

void LevelManager::DeactivateOuterItemsMovement() {
  for (auto& tool : outerItems) setMovement(tool.get(), false);
}

void LevelManager::PlayClockAnimation() { startSequence("ClockAnimation", ClockAnimation()); }

kd::Sequence LevelManager::ClockAnimation() {
  SoundManager::PlaySound("SmallClockSound");
  if (!clockAnimationHolder) throw kd::ContentError(gameObject().path() + ": clockAnimationHolder is not set");
  clockAnimationHolder->setActive(true);
  if (kd::GameObject* clock = clockAnimationHolder->child(0))
    if (auto* animator = clock->get<kd::Animator>()) animator->play("SmallClockActive");
  co_await kd::wait::seconds(kClockSeconds);
  // Checked again because the holder may have been destroyed during the wait.
  if (clockAnimationHolder) clockAnimationHolder->setActive(false);
}
