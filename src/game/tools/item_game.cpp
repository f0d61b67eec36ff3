/*
 * Passes a won mini-game on to the level controller, which must exist only if the game is part of
 * a phase. The item is counted before the phase is tested, so this win can finish it.
 */
#include "game/tools/item_game.h"

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "platform/core/content_error.h"

KD_REGISTER_COMPONENT(ItemGame, "ItemGame");

void ItemGame::GameFinished() {
  LevelManager* level = LevelManager::levelManager.get();
  if (partOfPhase) {
    if (!level) throw kd::ContentError(describe() + ": no level controller to count the won game");
    level->CountFinishedItem();
    if (level->CheckIfPhaseIsFinished()) {
      SoundManager::PlaySound("BigParticle");
      // With three phases the button appears in phases 0 and 1, not in 2, the last.
      if (level->currentPhase < static_cast<int>(level->phaseQuests.size()) - 1 && level->nextPhaseButton)
        level->nextPhaseButton->setActive(true);
    }
  }
  if (level && level->characterAnimator) level->characterAnimator->play("CharacterIdle");
  SoundManager::PlaySound("BigParticle");
}
