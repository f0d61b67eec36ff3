#pragma once
// The level controller of the treatment level scene. It keeps the phase on screen and how many
// tools of each phase are finished; every tool and mini-game reports a finished item to it
// through the static `levelManager`, and it offers them the phase-finished test, the switching of
// the tools' drag movement and the small clock.
//
// Reporting a finished item (the usual protocol of the tools):
//   1. `CountFinishedItem()`: phaseQuestsCompleted[currentPhase] += 1;
//   2. the tool plays "ItemDoneAnimation" on its done marker;
//   3. `ShowNextPhaseButtonIfPhaseIsFinished()`: when the phase is finished, "BigParticle", the
//      phase's stinger and, unless this is the last phase, the next-phase button.
//
// The class carries every field of the level scene's controller; the level layout (creation) and
// the phase changes are added in the places marked below.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/asset_ref.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_plan.h"
#include "platform/ui/image.h"

class MenuManager;

class LevelManager : public kd::Component {
 public:
  // The level controller of the current level scene; empty once that scene is gone.
  static kd::Handle<LevelManager> levelManager;
  // The patient is fully treated: tools leave the patient's face alone.
  static bool allItemsDone;

  // --- level definition (filled from the level file at creation) ---
  int numberOfPhases = 0;
  std::vector<int> thisCharacterItemsIndices;
  std::vector<int> itemDependOnThisItemIndices;
  std::vector<int> itemNeedToBeDoneBeforeIndices;

  // --- layout and patient (inspector settings) ---
  // Every tool of the level scene, indexed by the level file's tool numbers.
  std::vector<kd::Handle<kd::GameObject>> allItems;
  int distanceBetweenPhases = 0;
  // Shared done markers: 0 to 2 for a three-tool phase, 3 for the first hold-over tool of a one-
  // or two-tool phase.
  std::vector<kd::Handle<kd::GameObject>> finishedItemsMarkers;
  // Patient figure templates, one per patient.
  std::vector<kd::Handle<kd::GameObject>> characters;
  kd::Handle<kd::GameObject> characterHolder;
  kd::Handle<kd::Image> sewingWoundImageHolder;
  std::vector<kd::Color> sewingWoundColours;
  std::vector<kd::Sprite> dressingSprites;

  // --- level state shared with tools and mini-games ---
  // Phase on screen (0 at creation).
  int currentPhase = 0;
  // Per phase: the number of items that finish it.
  std::vector<int> phaseQuests;
  // Per phase: items finished so far.
  std::vector<int> phaseQuestsCompleted;
  // Per phase, as laid out: where its tools start in thisCharacterItemsIndices, how many of them
  // stand in its row, and the row's number of slots. The phase changes hand the shared markers by
  // these, so every layout of 1 to 5 tools a phase gets its markers.
  struct PhaseRow {
    size_t first = 0;
    size_t placed = 0;
    size_t slots = 0;
  };
  std::vector<PhaseRow> phaseRows;
  // The patient figure's animation controller (set when the figure is created).
  kd::Handle<kd::Animator> characterAnimator;
  kd::Handle<kd::GameObject> nextPhaseButton;
  // Its direct children are the inner tools.
  kd::Handle<kd::GameObject> innerItemsHolder;
  std::vector<kd::Handle<kd::GameObject>> outerItems;
  // The small clock; its first child carries the clock's animation controller.
  kd::Handle<kd::GameObject> clockAnimationHolder;
  kd::Handle<MenuManager> menuManager;

  // --- phase changes and level controls (inspector settings) ---
  std::vector<kd::Handle<kd::GameObject>> phasesHolder;
  kd::Handle<kd::GameObject> previousPhaseButton;
  kd::Handle<kd::Animator> phasesAnimator;
  // Its first child carries the settings panel's animation controller.
  kd::Handle<kd::GameObject> settingsButtonHolder;
  kd::Handle<kd::GameObject> nextPatientButton;
  kd::Handle<kd::Animator> handAnimator;

  // True when phaseQuestsCompleted[currentPhase] equals phaseQuests[currentPhase] exactly (a
  // counter beyond its quota is not finished). Throws kd::ContentError when the current phase has
  // no entry in either list.
  bool CheckIfPhaseIsFinished() const;

  // Enable / disable the drag component of every direct child of innerItemsHolder that has one.
  void ActivateInnerItemsMovement();
  void DeactivateInnerItemsMovement();
  // Disable the drag component of every entry of outerItems that has one.
  void DeactivateOuterItemsMovement();

  // Starts the clock sequence: "SmallClockSound", the clock shown playing "SmallClockActive",
  // hidden again after 3.9 s.
  void PlayClockAnimation();
  kd::Sequence ClockAnimation();

  // Step 1 of the reporting protocol. Throws kd::ContentError when the current phase has no counter.
  void CountFinishedItem();
  // Step 3 of the reporting protocol; true when the phase is finished.
  bool ShowNextPhaseButtonIfPhaseIsFinished();
  // The stinger of the phase just finished ("PhaseDoneStinger", or "PatientHealedStinger" for the last).
  void PlayPhaseFinishedStinger() const;

  // --- phase changes and level controls (phase_changes.cpp); the scene binds them to its
  // buttons ("LevelManager.NextPhaseClicked", ...) and to the phase animations' "ActivatePhase"
  // event ---
  // Forward one phase: the phase animation, the shared markers 0 to 2 handed to the tools of the
  // phase entered (list positions 3 to 5, 6 to 8, or marker 0 to a hold-over tool at 9), the
  // next-phase button hidden; entering the last phase shows the next-patient button.
  void NextPhaseClicked();
  // Back one phase (none from the first): the shared markers start over ("ItemNotDone") and are
  // handed to the tools of the phase entered as going forward hands them, a finished tool's
  // marker playing "ItemDoneAnimation" again. From the third phase "Phase3To2" plays and the
  // next-phase button fades in; reaching the first, "Phase2To1" plays and the previous-phase
  // button fades out; a finished phase before the last shows the next-phase button.
  void PreviousPhaseClicked();
  // After the interstitial hook and 0.1 s, only the current phase's entries of phasesHolder are
  // active (an object listed for several phases stays while any of them is current).
  kd::Sequence ActivatePhase();
  // Open / close the settings panel, only once its current animation has played through.
  void OpenSettings();
  void CloseSettings();
  // True while the settings panel is open or opening (the back key closes it).
  bool SettingsOpen() const;
  // Turns the patient's hand over (when it rests after a turn) and shows the patient's clothes.
  void ToggleTurnHandButton();
  // Waits 0.7 s; nothing else.
  kd::Sequence SetItemMarkers();

  static void declareFields(kd::FieldList<LevelManager>& f);
  // Before the level scene is built: what the chosen patient's level leaves unbuilt
  // (level_build_plan.h).
  static void PlanSceneBuild(const kd::Engine& engine, kd::ScenePlan& plan, const std::string& objectPath);

  void onCreated() override;

  // Puts the class-level fields back to their first values (a restart of the game, a new test world).
  static void ResetClassState();

 private:
  // The patient the level scene being built was planned for (-1: none).
  static int plannedPatient_;

 public:

 private:
  void setInnerItemsMovement(bool on);
  int& completedOfCurrentPhase();
};
