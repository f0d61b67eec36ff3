/*
 * Turns lens contact and presses into squashed germs. The trigger callbacks keep visible in step
 * with the lens, and a press reaches BacteriaClicked only while it is set. A counted press raises
 * the points shared by all germs through MouthBacteriaItemGameManager, squashes this one and
 * reports to the game.
 */
#include "game/minigames/bacteria.h"

#include "game/audio/sound_manager.h"
#include "game/minigames/mouth_bacteria_item_game_manager.h"
#include "platform/animation/animator.h"
#include "platform/physics2d/collider_2d.h"
#include "platform/ui/image.h"

KD_REGISTER_COMPONENT(Bacteria, "Bacteria");

namespace {
constexpr const char* kLens = "BlacknessHolder";
// How much of a germ shows in the dark, outside the lens.
constexpr float kDimAlpha = 0.18f;
}  // namespace

void Bacteria::onCreated() {
  alreadySquashed = false;
  showLit(false);
}

void Bacteria::showLit(bool lit) {
  // A squashed germ stays at full alpha even when the lens moves away and showLit(false) is
  // called.
  if (auto* image = get<kd::Image>()) image->color.a = lit || alreadySquashed ? 1.0f : kDimAlpha;
}

void Bacteria::onTriggerEnter(kd::Collider2D& other) {
  if (other.gameObject().name() != kLens) return;
  visible = true;
  showLit(true);
}

void Bacteria::onTriggerLeave(kd::Collider2D& other) {
  if (other.gameObject().name() != kLens) return;
  visible = false;
  showLit(false);
}

void Bacteria::onColliderPress() {
  if (visible) BacteriaClicked();
}

void Bacteria::Squashed() {
  alreadySquashed = true;
  showLit(true);
  // A squashed germ takes no more presses: the lens under it can be taken again.
  if (auto* trigger = get<kd::Collider2D>()) trigger->setEnabled(false);
}

void Bacteria::BacteriaClicked() {
  MouthBacteriaItemGameManager* game = MouthBacteriaItemGameManager::gameManager.get();
  // Once the target is reached further presses stop counting, so the points cannot pass it and the
  // equality test at the end holds for one press only.
  if (alreadySquashed || !game || MouthBacteriaItemGameManager::points >= game->pointsForLevelComplete) return;
  alreadySquashed = true;
  MouthBacteriaItemGameManager::points += 1;
  Squashed();
  if (kd::GameObject* holder = gameObject().parent()) {
    if (auto* animator = holder->get<kd::Animator>()) {
      animator->setSpeed(1);
      holder->setLocalPosition(gameObject().localPosition());
      animator->play("MouthBacteriaSquashed");
    }
  }
  SoundManager::PlaySound("BoneMatchedSound");
  game->ShowBacteriaLeft();
  if (MouthBacteriaItemGameManager::points == game->pointsForLevelComplete) game->GameCompleted();
}
