#include "game/minigames/potion_script.h"

#include "game/audio/sound_manager.h"
#include "game/minigames/magic_potion_manager.h"
#include "game/tools/item_drag_script.h"
#include "platform/animation/animator.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/camera/camera.h"
#include "platform/ui/ui_actions.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(PotionScript, "PotionScript");

// A press on a bottle's picture reaches the bottle.
static const bool kPotionTakesPointer = kd::UiPointerRouter::registerHandlerType<PotionScript>();

namespace {
// The stepped return home: one step every 0.01 s, and home once this close (local units).
constexpr double kReturnStepSeconds = 0.01;
constexpr float kReturnSnapDistance = 2;
// Screen densities are measured against this one.
constexpr float kReferenceDpi = 96;

const bool kPotionActions = kd::UiActions::add<PotionScript>(
    "ReturnToStartPosition", std::function<void(PotionScript&, const std::string&)>(
                                 [](PotionScript& p, const std::string&) { p.ReturnToStartPosition(); }));

// The glide to the pouring spot covers this fraction of the way per second, and ends this close.
constexpr float kGlideRate = 7;
constexpr float kArrivedDistance = 0.05f;

void play(kd::GameObject& object, const char* state) {
  if (auto* animator = object.get<kd::Animator>()) animator->play(state);
}
}  // namespace

void PotionScript::declareFields(kd::FieldList<PotionScript>& f) {
  using P = PotionScript;
  f.setting("potionIndex", &P::potionIndex)
      .setting("potion", &P::potion)
      .state("potionUsed", &P::potionUsed)
      .state("startPosition", &P::startPosition)
      .state("holdingThisPotion", &P::holdingThisPotion)
      .state("startSpeed", &P::startSpeed)
      .state("pouring", &P::pouring);
}

void PotionScript::onStart() {
  // Its place on the shelf, in the shelf's own space: the panel slides in while it starts.
  startPosition = gameObject().localPosition();
  if (auto* drag = get<ItemDragScript>()) startSpeed = drag->draggingSpeed;
  pouring = false;
  started_ = true;
}

void PotionScript::onEnabled() {
  MagicPotionManager* game = MagicPotionManager::magicPotionManager.get();
  if (!started_ || !game || !game->firstTimeStarted) return;
  if (potion) {
    // A bottle let go mid-way when the panel closed rests on its shelf spot again.
    gameObject().setLocalPosition(startPosition);
    if (auto* drag = get<ItemDragScript>()) {
      drag->isHoldingItem = false;
      drag->returningToStartPosition = false;
    }
  } else if (potionUsed) {
    if (auto* animator = get<kd::Animator>()) animator->play("MissionPotionUsed", 0, 1);
  }
}

void PotionScript::setTrigger(bool on) {
  if (auto* box = get<kd::BoxCollider2D>()) box->setEnabled(on);
}

void PotionScript::onPointerDown(const kd::PointerEvent&) {
  MagicPotionManager* game = MagicPotionManager::magicPotionManager.get();
  // Without a live game nothing can be under way: the press is the drag component's alone.
  if (!game) return;
  auto* drag = get<ItemDragScript>();
  if (potion && !game->pouringSequenceStarted && !game->makingPotionAutomatically && !pouring) {
    if (drag) {
      drag->draggingSpeed = game->potionsDraggingSpeed;
      drag->returningToStartPosition = false;
    }
    holdingThisPotion = true;
    setTrigger(true);
    return;
  }
  if (drag) drag->draggingSpeed = 0;
  holdingThisPotion = false;
  if (!pouring) setTrigger(false);
}

void PotionScript::onPointerUp(const kd::PointerEvent&) {
  if (!potion || pouring) return;
  letGo();
}

void PotionScript::letGo() {
  holdingThisPotion = false;
  setTrigger(false);
  if (auto* drag = get<ItemDragScript>()) {
    drag->isHoldingItem = false;
    drag->returningToStartPosition = true;
    drag->draggingSpeed = startSpeed;
  }
}

void PotionScript::onTriggerEnter(kd::Collider2D& other) {
  if (!potion || other.gameObject().name() != "BlenderImage") return;
  MagicPotionManager* game = MagicPotionManager::magicPotionManager.get();
  // Only a potion the child holds starts a pour, and only while no pour sequence has started: a
  // bottle the maker is carrying over the blender is already pouring and must not pour twice.
  if (!game || pouring || game->pouringSequenceStarted || game->makingPotionAutomatically || !holdingThisPotion) return;
  pouring = true;
  if (auto* drag = get<ItemDragScript>()) drag->draggingSpeed = 0;
  setTrigger(false);
  startSequence("Pour", PourSequence());
}

void PotionScript::GoToPouringPositionAndPour() {
  pouring = true;
  startSequence("Pour", PourSequence());
}

kd::Sequence PotionScript::PourSequence() {
  MagicPotionManager* game = MagicPotionManager::magicPotionManager.get();
  if (!game) co_return;
  game->SetCloseButtonInteractable(false);
  game->pouringSequenceStarted = true;
  if (auto* drag = get<ItemDragScript>()) {
    drag->draggingSpeed = 0;
    drag->isHoldingItem = false;
  }
  kd::GameObject* spot = game->potionPouringPosition.get();
  if (spot) {
    for (;;) {
      const kd::Vec3 at = gameObject().position();
      const kd::Vec3 goal = spot->position();
      const kd::Vec2 offset{goal.x - at.x, goal.y - at.y};
      if (offset.length() < kArrivedDistance) {
        gameObject().setPosition({goal.x, goal.y, at.z});
        break;
      }
      const float t = std::min(1.0f, kGlideRate * engine().time().deltaTime);
      gameObject().setPosition({at.x + offset.x * t, at.y + offset.y * t, at.z});
      co_await kd::wait::seconds(0.01);
    }
  }
  play(gameObject(), "PotionPour");
  co_await kd::wait::seconds(0.34);
  SoundManager::PlaySound("FruitInBlenderSound");
  game = MagicPotionManager::magicPotionManager.get();
  if (game) game->PourColor(potionIndex);
  co_await kd::wait::seconds(0.52);
  co_await kd::wait::seconds(0.32);
  game = MagicPotionManager::magicPotionManager.get();
  const bool wanted = !game || game->CheckIfPotionIsMission(potionIndex);
  pouring = false;
  letGo();
  if (auto* drag = get<ItemDragScript>()) drag->returnToStartPosition = true;
  co_await kd::wait::seconds(0.33);
  // A wrong potion hops home with a red cross on it.
  play(gameObject(), wanted ? "PotionAppear" : "PotionWrong");
}

void PotionScript::ReturnToStartPosition() { startSequence("ReturnToStartPosition", ReturnSequence()); }

// Steps of the game's potionsReturningSpeed, as many screen pixels on a denser screen, until the
// potion is within a snap of its place on the shelf.
kd::Sequence PotionScript::ReturnSequence() {
  const MagicPotionManager* game = MagicPotionManager::magicPotionManager.get();
  const float speed = game ? game->potionsReturningSpeed : 0;
  const float step = speed * engine().service<kd::Camera>().dpi() / kReferenceDpi;
  while (true) {
    const kd::Vec3 at = gameObject().localPosition();
    const kd::Vec3 way = startPosition - at;
    const float left = way.length();
    if (left <= kReturnSnapDistance || step <= 0) {
      gameObject().setLocalPosition(startPosition);
      co_return;
    }
    const float t = std::min(1.0f, step / left);
    gameObject().setLocalPosition({at.x + way.x * t, at.y + way.y * t, at.z + way.z * t});
    co_await kd::wait::seconds(kReturnStepSeconds);
  }
}
