/*
 * Turns the level controller's counters into animations that play once per phase. After each frame
 * every phase's count is compared with its quota; a phase that has just reached it is marked in
 * `phasesFinished` and handed to phaseFinished, which picks the star, the mood and either the
 * shower or the ending.
 */
#include "game/level/level_celebration.h"

#include <algorithm>
#include <string>

#include "game/level/level_manager.h"

KD_REGISTER_COMPONENT(LevelCelebration, "LevelCelebration");

namespace {

// A missing animator, layer or state is skipped silently, so a scene may leave out any of them.
// Layer 1 needs at least two layers.
void playIfPresent(kd::Animator* animator, const std::string& state, int layer = 0) {
  if (animator && animator->layerCount() > layer && animator->hasState(state)) animator->play(state, layer);
}

}  // namespace

void LevelCelebration::declareFields(kd::FieldList<LevelCelebration>& f) {
  f.setting("phaseStars", &LevelCelebration::phaseStars)
      .setting("celebrationAnimator", &LevelCelebration::celebrationAnimator)
      .setting("nextPatientAnimator", &LevelCelebration::nextPatientAnimator)
      .state("phasesFinished", &LevelCelebration::phasesFinished)
      .state("levelFinished", &LevelCelebration::levelFinished);
}

void LevelCelebration::onAfterFrame() {
  const LevelManager* level = LevelManager::levelManager.get();
  if (!level) return;
  // Only phases with both a quota and a count are compared.
  const size_t phases = std::min(level->phaseQuests.size(), level->phaseQuestsCompleted.size());
  if (phasesFinished.size() < phases) phasesFinished.resize(phases, false);
  for (size_t phase = 0; phase < phases; ++phase) {
    if (phasesFinished[phase] || level->phaseQuestsCompleted[phase] != level->phaseQuests[phase]) continue;
    // Marked before the call because the mood number counts these marks: finishing a second phase
    // must give "Mood2", not "Mood1".
    phasesFinished[phase] = true;
    phaseFinished(phase, phases);
  }
}

void LevelCelebration::phaseFinished(size_t phase, size_t phaseCount) {
  if (phase < phaseStars.size()) playIfPresent(phaseStars[phase].get(), "StarFilled");
  showMood(static_cast<int>(std::count(phasesFinished.begin(), phasesFinished.end(), true)));

  const bool last = phase + 1 == phaseCount;
  if (!last) {
    playIfPresent(celebrationAnimator.get(), "PhaseFinished");
    return;
  }
  if (levelFinished) return;
  levelFinished = true;
  playIfPresent(celebrationAnimator.get(), "LevelFinished");
  playIfPresent(nextPatientAnimator.get(), "Pulse");
  if (LevelManager* level = LevelManager::levelManager.get()) playIfPresent(level->characterAnimator.get(), "CharacterHappy");
}

void LevelCelebration::showMood(int finishedPhases) {
  LevelManager* level = LevelManager::levelManager.get();
  if (!level) return;
  playIfPresent(level->characterAnimator.get(), "Mood" + std::to_string(finishedPhases), 1);
}
