/*
 * Tracks whether the lens covers this germ through trigger enter and leave, and turns a press into
 * a squash. A press on a covered germ goes straight to BacteriaClicked; otherwise onColliderPress
 * searches the sibling germs for a covered one under the finger. BacteriaClicked does the counting
 * and calls Squashed for the lasting look.
 */
#include "game/minigames/bacteria.h"

#include "game/audio/sound_manager.h"
#include "game/minigames/mouth_bacteria_item_game_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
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
  // A squashed germ keeps full alpha even when the lens moves off it.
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
  if (visible) {
    BacteriaClicked();
    return;
  }
  // A dim germ lying over a lit one must not swallow the tap: the lit germ under the finger
  // (the topmost of them) is squashed instead.
  kd::GameObject* germ = gameObject().parent() ? gameObject().parent()->parent() : nullptr;
  // The way up from this body is holder, germ, root; the loop below goes down the same levels
  // through child 0.
  kd::GameObject* root = germ ? germ->parent() : nullptr;
  if (!root) return;
  const kd::Vec2 screen = engine().service<kd::Input>().pressPosition();
  const kd::Vec2 world = engine().service<kd::Camera>().screenToWorld({screen.x, screen.y, 0}).xy();
  const auto& germs = root->children();
  // Walks the children from last to first and stops at the first hit, so only one germ is squashed
  // per tap.
  for (auto it = germs.rbegin(); it != germs.rend(); ++it) {
    kd::GameObject* holder = (*it)->childCount() ? (*it)->child(0) : nullptr;
    kd::GameObject* body = holder && holder->childCount() ? holder->child(0) : nullptr;
    Bacteria* other = body ? body->get<Bacteria>() : nullptr;
    auto* trigger = body ? body->get<kd::Collider2D>() : nullptr;
    if (other && other != this && other->visible && !other->alreadySquashed && trigger && trigger->isActiveAndEnabled() &&
        trigger->overlapPoint(world)) {
      other->BacteriaClicked();
      return;
    }
  }
}

// Leaves the counter alone, so the game can call it directly without scoring.
void Bacteria::Squashed() {
  alreadySquashed = true;
  if (auto* image = get<kd::Image>(); image && !squashedSprite.name.empty()) image->sprite = squashedSprite;
  showLit(true);
  // A squashed germ takes no more presses: the lens under it can be taken again.
  if (auto* trigger = get<kd::Collider2D>()) trigger->setEnabled(false);
}

void Bacteria::BacteriaClicked() {
  MouthBacteriaItemGameManager* game = MouthBacteriaItemGameManager::gameManager.get();
  // Refusing presses once the target is reached keeps points from passing it, so the equality test
  // at the end holds for exactly one squash.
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
