/*
 * Reports a finished mini-game to the level, counting it toward the phase only when partOfPhase is
 * set, then plays the character's idle state and a sound.
 */
#include "game/minigames/item_game.h"

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "platform/core/content_error.h"

KD_REGISTER_COMPONENT(ItemGame, "ItemGame");

void ItemGame::GameFinished() {
  LevelManager* level = LevelManager::levelManager.get();
  if (!level) throw kd::ContentError(gameObject().path() + ": no level controller to report the finished mini-game to");
  if (partOfPhase) {
    // Counted first, so the phase check that follows includes this game.
    level->CountFinishedItem();
    level->ShowNextPhaseButtonIfPhaseIsFinished();
  }
  if (level->characterAnimator) level->characterAnimator->play("CharacterIdle");
  SoundManager::PlaySound("BigParticle");
}
