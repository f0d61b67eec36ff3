/*
 * Moves a needle after the held finger, turns threads into stitches and completes the wound when
 * the last one is sewn. Each showing captures the spot under treatment and resets the panel
 * through StartSequence; after that onFrame moves the needle while the hold lasts, and SewThread
 * takes one thread at a time. The final stitch starts CompletionSequence, which marks the spot,
 * counts the tool if all its spots are done, and gives the tool row back. Both the reset and the
 * movement depend on the wiring check in onCreated.
 */
#include "game/minigames/needle_controls.h"

#include <algorithm>

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/tools/drag_motion.h"
#include "game/minigames/item_game.h"
#include "game/tools/tool_targets.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/random/random.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(NeedleControls, "NeedleControls");

// A press anywhere on the panel holds the needle.
static const bool kNeedlePanelTakesPointer = kd::UiPointerRouter::registerHandlerType<NeedleControls>();

kd::Handle<NeedleControls> NeedleControls::needleControls;

namespace {
// The needle moves in the canvas plane.
constexpr float kNeedleDepth = 100;

// An unset handle or an object without an Animator is passed over, so callers need not test first.
void playState(const kd::Handle<kd::GameObject>& object, const char* state) {
  if (!object) return;
  if (auto* animator = object->get<kd::Animator>()) animator->play(state);
}

void setImageEnabled(kd::GameObject* object, bool on) {
  if (!object) return;
  if (auto* image = object->get<kd::Image>()) image->setEnabled(on);
}
}  // namespace

void NeedleControls::declareFields(kd::FieldList<NeedleControls>& f) {
  using N = NeedleControls;
  f.setting("needleMovementSpeed", &N::needleMovementSpeed)
      .state("holdingMouseDown", &N::holdingMouseDown)
      .setting("threads", &N::threads)
      .state("threadsPatched", &N::threadsPatched)
      .setting("needle", &N::needle)
      .setting("needleStartPosition", &N::needleStartPosition)
      .setting("woundAnimationHolder", &N::woundAnimationHolder)
      .state("gameStarted", &N::gameStarted)
      .state("woundAngle1", &N::woundAngle1)
      .state("woundAngle2", &N::woundAngle2)
      .setting("closeButtonFinishedAnimationHolder", &N::closeButtonFinishedAnimationHolder)
      .setting("needleItem", &N::needleItem)
      .state("topLimit", &N::topLimit);
}

void NeedleControls::onCreated() {
  kd::Random& random = engine().random();
  // Drawn once per component and not at each showing, so a wound keeps its tilt when the panel is
  // closed and opened again.
  woundAngle1 = random.range(-30, 0);
  woundAngle2 = random.range(-30, 0);

  // A panel the child could never finish is refused here, with what is wrong with it.
  contentOk_ = false;
  const size_t n = threads.size();
  // SewThread has three wound states, one for each stitch, so a further thread would have no
  // picture to play.
  if (n < 1 || n > static_cast<size_t>(kMaxThreads)) {
    kd::Log::error(describe() + ": has " + std::to_string(n) + " threads; a wound is sewn with one to three");
    return;
  }
  if (std::any_of(threads.begin(), threads.end(), [](const kd::Handle<kd::GameObject>& t) { return !t; })) {
    kd::Log::error(describe() + ": a thread entry names no object");
    return;
  }
  // The box is required because followFinger switches it off and on to decide when the needle can
  // sew.
  if (!needle || !needle->get<kd::BoxCollider2D>()) {
    kd::Log::error(describe() + ": the needle is missing or has no box trigger");
    return;
  }
  if (!woundAnimationHolder || !woundAnimationHolder->get<kd::Animator>()) {
    kd::Log::error(describe() + ": the wound (woundAnimationHolder) is missing or has no Animator");
    return;
  }
  contentOk_ = true;
}

// The limit is in the pointer's screen coordinates, since followFinger compares the two before
// converting to world space.
void NeedleControls::onStart() { topLimit = drag_motion::topLine(engine(), gameObject(), 0); }

void NeedleControls::onEnabled() {
  // A panel hidden under a pressed finger may not get the release, so an old hold is dropped
  // before the needle can follow it.
  holdingMouseDown = false;
  needleControls = this;
  // The spot is taken now, while the tool that opened the panel still stands on it.
  treated_.capture(needleItem, *this);
  StartGame();
}

void NeedleControls::StartGame() { startSequence("StartGame", StartSequence()); }

kd::Sequence NeedleControls::StartSequence() {
  if (!contentOk_) co_return;
  needle->setPosition(needleStartPosition);
  const int i = treated_.index();
  // Only the first two spots have an angle; for any other index the wound and needle keep the
  // rotation they have.
  if (i == 0 || i == 1) {
    const float a = static_cast<float>(i == 0 ? woundAngle1 : woundAngle2);
    if (kd::GameObject* tilt = woundAnimationHolder->parent()) tilt->setLocalRotation(a);
    // The needle lies along the wound's tilt but turned half round: a wound at -20 puts it at 160.
    needle->setLocalRotation(a + 180);
  }
  if (closeButtonFinishedAnimationHolder) closeButtonFinishedAnimationHolder->setActive(false);
  co_await kd::wait::seconds(0.2);
  gameStarted = true;
  // Progress does not survive a closed panel: after one stitch and a reopening, sewing starts
  // again from zero. Clearing completing_ lets the same panel be won again for another spot.
  threadsPatched = 0;
  completing_ = false;
  for (auto& thread : threads) playState(thread, "Empty");
  playState(woundAnimationHolder, "Empty");
}

void NeedleControls::onPointerDown(const kd::PointerEvent&) { MouseDown(); }

void NeedleControls::onPointerUp(const kd::PointerEvent&) { MouseUp(); }

void NeedleControls::onFrame() {
  if (holdingMouseDown && contentOk_) followFinger();
}

void NeedleControls::followFinger() {
  const kd::Vec2 pointer = engine().service<kd::Input>().pointerPosition();
  // Only the goal is capped, so with the finger above the line the needle still follows it
  // sideways.
  const float y = std::min(pointer.y, topLimit.y);
  const kd::Vec3 goal = engine().service<kd::Camera>().screenToWorld({pointer.x, y, kNeedleDepth});
  // At speed 10 and a frame of 0.02 s, t is 0.2, so a needle 50 away moves 10. A long frame of
  // 0.25 s would give 2.5; the clamp makes that 1, and the needle lands on the goal instead of
  // overshooting.
  const float t = std::clamp(needleMovementSpeed * engine().time().deltaTime, 0.0f, 1.0f);
  const kd::Vec3 from = needle->position();
  const kd::Vec3 at = from + (goal - from) * t;
  needle->setPosition(at);
  // A needle far behind a fast finger does not sew until it has caught up.
  if (auto* box = needle->get<kd::BoxCollider2D>()) box->setEnabled(kd::distance(at, goal) <= kSewingReach);
}

// No separate flag exists: a thread is sewn while the picture on its child 1 is enabled. Without
// that child or its image it reads as not sewn.
bool NeedleControls::IsThreadSewn(const kd::GameObject& thread) {
  const kd::GameObject* sewn = thread.child(1);
  const kd::Image* image = sewn ? sewn->get<kd::Image>() : nullptr;
  return image && image->enabled();
}

void NeedleControls::SewThread(kd::GameObject& thread) {
  // A needle crossing a finished thread again must not score twice.
  if (!gameStarted || IsThreadSewn(thread)) return;
  static const char* const kWoundStates[] = {"FirstStich", "SecondStich", "ThirdStich"};
  // The wound's state follows the number of stitches, not which thread was touched, so threads can
  // be sewn in any order. It is picked before AddPoint: at 0 patched, the first stitch plays
  // FirstStich.
  if (threadsPatched >= 0 && threadsPatched < kMaxThreads) playState(woundAnimationHolder, kWoundStates[threadsPatched]);
  SoundManager::PlaySound("WoundStichedSound");
  if (auto* animator = thread.get<kd::Animator>()) animator->play("Stiched");
  AddPoint();
  if (CheckForLevelFinished()) GameCompleted();
}

void NeedleControls::GameCompleted() {
  if (completing_) return;
  completing_ = true;
  startSequence("GameCompleted", CompletionSequence());
}

// A missing marker is logged and skipped, because the caller still has to swap the wound's
// pictures and give the tool row back.
void NeedleControls::playOnTool(const kd::Handle<kd::GameObject>& holder, const char* state, bool onFirstChild) const {
  kd::GameObject* object = holder.get();
  if (object && onFirstChild) object = object->child(0);
  kd::Animator* animator = object ? object->get<kd::Animator>() : nullptr;
  if (!animator) {
    kd::Log::error(describe() + ": the needle tool has no animated " + (onFirstChild ? "check icon" : "done marker"));
    return;
  }
  animator->play(state);
}

kd::Sequence NeedleControls::CompletionSequence() {
  SoundManager::PlaySound("BigParticle");
  if (auto* game = get<ItemGame>())
    kd::guardedCall(game, "GameFinished", [game] { game->GameFinished(); });
  else
    kd::Log::error(describe() + ": the stitching panel has no ItemGame");
  HoldItemOverItem* tool = needleItem.get();
  if (tool) {
    // The buttons make way for the tutorial object while the result is shown; the end of the
    // sequence swaps them back.
    tool_targets::setActive(tool->buttonsHolder, false);
    tool_targets::setActive(tool->tutorialObjectHolder, true);
  }
  co_await kd::wait::seconds(0.2);

  const bool marked = treated_.markDone();
  if (closeButtonFinishedAnimationHolder) closeButtonFinishedAnimationHolder->setActive(true);
  // The handle is read again after each wait, since the tool may have gone in the meantime.
  tool = needleItem.get();
  const bool toolFinished = marked && tool && tool->CheckIfAllItemsAreFinished();
  if (toolFinished) {
    // The stitching panel's ItemGame is not part of the phase: the tool counts itself, once.
    if (LevelManager* level = LevelManager::levelManager.get()) {
      // Counted before the phase is tested, so that the tests include this tool.
      level->CountFinishedItem();
      if (level->CheckIfPhaseIsFinished()) level->PlayPhaseFinishedStinger();
      // The last phase gets no button: with 3 quests, phase 2 fails 2 < 2. Casting the size to int
      // first makes an empty list give -1 instead of wrapping round.
      if (level->CheckIfPhaseIsFinished() && level->currentPhase < static_cast<int>(level->phaseQuests.size()) - 1 &&
          level->nextPhaseButton)
        level->nextPhaseButton->setActive(true);
    } else {
      kd::Log::error(describe() + ": no level controller to count the needle tool");
    }
    playOnTool(tool->tutorialCheckImageObjectHolder, "CheckIconFinished", true);
    playOnTool(tool->finishedUsingItemMarkHolder, "ItemDoneAnimation", false);
  }
  // The pictures change for each marked spot, even when the tool has others left; target() is used
  // only after markDone succeeded.
  if (marked) {
    kd::GameObject* graphics = treated_.target()->child(0);
    if (graphics) {
      setImageEnabled(graphics->child(0), false);
      setImageEnabled(graphics->child(1), true);
    } else {
      kd::Log::error(describe() + ": the wound " + treated_.target()->path() + " has no pictures to swap");
    }
  }
  // Leaves the check icon and done marker time to play before the tutorial object is hidden.
  if (toolFinished) co_await kd::wait::seconds(0.7);

  tool = needleItem.get();
  if (tool) {
    tool_targets::setActive(tool->buttonsHolder, true);
    tool_targets::setActive(tool->tutorialObjectHolder, false);
    tool->EnableMovementForAllItems();
  }
  co_await kd::wait::seconds(1.5);
  kd::Log::info("Game finished!");
}
