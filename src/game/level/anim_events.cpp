/*
 * Lets animation clips act on the game by event name. The handlers are registered once during
 * static initialization; each casts the component it receives to AnimEvents and forwards to the
 * method that loads a scene, plays a sound, advances the thermometer or reorders a canvas.
 */
#include "game/level/anim_events.h"

#include <cmath>

#include "game/audio/sound_manager.h"
#include "platform/animation/animator.h"
#include "platform/clock/culture.h"
#include "platform/core/content_error.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"

KD_REGISTER_COMPONENT(AnimEvents, "AnimEvents");

namespace {
constexpr double kThermometerStep = 0.2;
constexpr int kOrderAfterSwitch = 2;

const bool kAnimEventsRegistered = [] {
  using kd::AnimationEvents;
  // The cast is unchecked, so these handlers must be given AnimEvents components only.
  auto as = [](kd::Component& c) -> AnimEvents& { return static_cast<AnimEvents&>(c); };
  AnimationEvents::registerHandler("AnimEvents", "LoadScene", [as](kd::Component& c) { as(c).LoadScene(); });
  // The argument arrives as text: exactly "true" plays the sound, while "True" or an empty
  // argument counts as false.
  AnimationEvents::registerHandler("AnimEvents", "PlayButtonClickSound", [as](kd::Component& c, const std::string& argument) {
    as(c).PlayButtonClickSound(argument == "true");
  });
  AnimationEvents::registerHandler("AnimEvents", "AddValueToThemometer", [as](kd::Component& c) { as(c).AddValueToThemometer(); });
  AnimationEvents::registerHandler("AnimEvents", "PlaySound",
                                   [as](kd::Component& c, const std::string& argument) { as(c).PlaySound(argument); });
  AnimationEvents::registerHandler("AnimEvents", "SetOrderInLayer", [as](kd::Component& c) { as(c).SetOrderInLayer(); });
  return true;
}();
}  // namespace

void AnimEvents::declareFields(kd::FieldList<AnimEvents>& f) {
  f.setting("thermometerValue", &AnimEvents::thermometerValue).setting("thermometerText", &AnimEvents::thermometerText);
}

void AnimEvents::LoadScene() { engine().scenes().loadScene("Loading"); }

void AnimEvents::PlayButtonClickSound(bool playButtonSound) {
  if (playButtonSound) SoundManager::PlaySound("ButtonClick");
}

void AnimEvents::AddValueToThemometer() {
  // Raised before the text is checked, so the value advances even when the missing text throws.
  thermometerValue += kThermometerStep;
  if (!thermometerText) throw kd::ContentError(gameObject().path() + ": AnimEvents has no thermometerText");
  // The text runs one step ahead of the field: from 36.0 the field becomes 36.2 and 36.4 is shown.
  // Scaling by ten around the rounding keeps one decimal and removes floating-point residue.
  const double shown = std::round((thermometerValue + kThermometerStep) * 10.0) / 10.0;
  thermometerText->text = engine().culture().formatNumber(shown);
}

void AnimEvents::PlaySound(const std::string& soundName) { SoundManager::PlaySound(soundName); }

void AnimEvents::SetOrderInLayer() {
  // Only the direct parent is searched for the canvas, so moving this object deeper in the
  // hierarchy makes the event throw.
  kd::GameObject* parent = gameObject().parent();
  auto* canvas = parent ? parent->get<kd::Canvas>() : nullptr;
  if (!canvas) throw kd::ContentError(gameObject().path() + ": the parent has no Canvas to reorder");
  canvas->overrideSorting = false;
  canvas->sortingOrder = kOrderAfterSwitch;
}
