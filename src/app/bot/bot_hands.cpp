/*
 * Turns presses, strokes and waits into pointer events fed to the engine's Input, with a frame run
 * after each so the game can react. Gestures and waits alike advance through frame(), which is
 * also where the between-moves action gets its turn. pointer_ and held_ track what was last fed,
 * so up() releases where the last move ended. Once the engine has been asked to quit, no more
 * frames run and the loops end early.
 */
#include "app/bot/bot_hands.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider_2d.h"

namespace kd::app {

BotHands::BotHands(Engine& engine) : engine_(&engine) {
  pointer_ = engine.service<Input>().pointerPosition();
  held_ = engine.service<Input>().pointerHeld();
}

// Rounds to the nearest frame, so 0.1 s gives 6; negative times give 0.
int BotHands::framesFor(double seconds) { return std::max(0, static_cast<int>(std::lround(seconds / kFrame))); }

bool BotHands::stopped() const { return engine_->quitRequested(); }

void BotHands::frame() {
  if (stopped()) return;
  engine_->frame(kFrame);
  // The action may run frames through this same object; the flag keeps those nested calls from
  // starting it again.
  if (!betweenMoves_ || held_ || betweenMovesRunning_) return;
  betweenMovesRunning_ = true;
  betweenMoves_();
  betweenMovesRunning_ = false;
}

void BotHands::frames(int count) {
  for (int i = 0; i < count && !stopped(); ++i) frame();
}

bool BotHands::waitUntil(const std::function<bool()>& done, double seconds) {
  const int limit = framesFor(seconds);
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    if (stopped()) return false;
    frame();
  }
  // Asked once more, so a result brought about by the last frame counts, even when the limit is 0
  // frames.
  return done();
}

Vec2 BotHands::colliderOnScreen(const GameObject& object) const {
  if (auto* collider = object.get<Collider2D>(); collider && collider->enabled())
    return worldToScreen(collider->bounds().center(), object);
  return screenOf(object);
}

Vec2 BotHands::worldToScreen(Vec2 world, const GameObject& sameDepthAs) const {
  return engine_->service<Camera>().worldToScreen(Vec3{world.x, world.y, sameDepthAs.worldZ()}).xy();
}

Vec2 BotHands::screenOf(const GameObject& object) const {
  return engine_->service<Camera>().worldToScreen(object.worldCenter()).xy();
}

void BotHands::down(Vec2 screen) {
  pointer_ = screen;
  held_ = true;
  engine_->service<Input>().feedPointerDown(screen);
  frame();
}

void BotHands::moveTo(Vec2 screen, int frameCount) {
  Vec2 from = pointer_;
  int steps = std::max(1, frameCount);
  for (int i = 1; i <= steps && !stopped(); ++i) {
    // From x 0 to 100 in 4 frames this feeds 25, 50, 75, 100; the last step uses the target
    // itself, free of rounding.
    pointer_ = i == steps ? screen : lerp(from, screen, static_cast<float>(i) / static_cast<float>(steps));
    engine_->service<Input>().feedPointerMove(pointer_);
    frame();
  }
}

void BotHands::up() {
  held_ = false;
  engine_->service<Input>().feedPointerUp(pointer_);
  frame();
}

void BotHands::tap(Vec2 screen) {
  pointer_ = screen;
  Input& input = engine_->service<Input>();
  held_ = true;
  input.feedPointerDown(screen);
  frame();
  // Cleared before the release frame, so the between-moves action may already have run when tap()
  // returns.
  held_ = false;
  input.feedPointerUp(screen);
  frame();
}

bool BotHands::tap(const GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  tap(screenOf(object));
  return true;
}

}  // namespace kd::app
