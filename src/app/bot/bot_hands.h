#pragma once
// The bot's finger and its patience: presses, strokes and waits fed the way the platform feeds
// them, one frame of exactly 1/60 s at a time. Every place it touches comes from the live scene
// (an object's collider or rect on screen), never from written coordinates.
#include <cstdint>
#include <functional>

#include "platform/core/engine.h"

namespace kd::app {

class BotHands {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit BotHands(Engine& engine);

  Engine& engine() const { return *engine_; }
  // Runs after every frame in which the finger is up: what the bot does between its own moves
  // (closing a popup that came up by itself). Never runs inside itself.
  void setBetweenMoves(std::function<void()> action) { betweenMoves_ = std::move(action); }
  void frame();
  void frames(int count);
  void wait(double seconds) { frames(framesFor(seconds)); }
  // Runs frames until `done` holds (checked before each frame) or `seconds` ran out; true when
  // it held.
  bool waitUntil(const std::function<bool()>& done, double seconds);

  // Where an object is on screen (the centre of its rect or position): where a tap goes.
  Vec2 screenOf(const GameObject& object) const;
  // The centre of the object's 2D collider on screen (else screenOf): what a trigger overlaps.
  Vec2 colliderOnScreen(const GameObject& object) const;
  Vec2 worldToScreen(Vec2 world, const GameObject& sameDepthAs) const;

  void down(Vec2 screen);
  // A straight stroke to `screen`, one step a frame.
  void moveTo(Vec2 screen, int frameCount);
  void up();
  void tap(Vec2 screen);
  // Taps the object's centre; false (nothing done) when it is not active.
  bool tap(const GameObject& object);

  Vec2 pointer() const { return pointer_; }
  bool held() const { return held_; }
  bool stopped() const;  // the game quit
  static int framesFor(double seconds);

 private:
  Engine* engine_;
  Vec2 pointer_;
  bool held_ = false;
  std::function<void()> betweenMoves_;
  bool betweenMovesRunning_ = false;
};

}  // namespace kd::app
