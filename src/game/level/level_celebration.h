#pragma once
// The level's answer to progress. It watches the level controller's counters and, the first
// time a phase's count reaches its quota (the level's own phase-finished test), fills that
// phase's star for good, lets the patient look a little better, and plays the phase shower;
// once the last phase is finished it plays the end of the level: the patient's happy face, the
// celebration and the pulsing next-patient button. What each of these looks like is scene data:
// the states it plays are
//   each entry of `phaseStars`:  "StarFilled"
//   `celebrationAnimator`:       "PhaseFinished" (a phase but the last), "LevelFinished" (the last)
//   `nextPatientAnimator`:       "Pulse" (the level is finished)
//   the patient's animator:      layer 1 "Mood<n>" with n the number of finished phases, when the
//                                figure has such a layer; "CharacterHappy" at the end.
// It changes no counter and no rule: tools and mini-games report as before, whichever way.
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"

class LevelCelebration : public kd::Component {
 public:
  std::vector<kd::Handle<kd::Animator>> phaseStars;
  kd::Handle<kd::Animator> celebrationAnimator;
  kd::Handle<kd::Animator> nextPatientAnimator;

  // Per phase: finished once (a star stays filled); the level's end was celebrated.
  std::vector<bool> phasesFinished;
  bool levelFinished = false;

  static void declareFields(kd::FieldList<LevelCelebration>& f);

  // After the frame's reports (physics, pointer, sequences), so the show starts in their frame.
  void onAfterFrame() override;

 private:
  void phaseFinished(size_t phase, size_t phaseCount);
  void showMood(int finishedPhases);
};
