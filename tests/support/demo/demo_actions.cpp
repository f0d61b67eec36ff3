/*
 * Registers a component whose three methods can be called by name with one string argument. Two of
 * them look up their target anew on each call, and throw a ContentError naming this object and the
 * path when it is not found.
 */
#include "support/demo/demo_actions.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/content_error.h"
#include "platform/log/log.h"
#include "platform/ui/ui_actions.h"

namespace kd::app {

KD_REGISTER_COMPONENT(DemoActions, "DemoActions");
// The bools exist only so that the registrations run during static initialisation.
static const bool kDemoLog = UiActions::add<DemoActions>("Log", &DemoActions::Log);
static const bool kDemoToggle = UiActions::add<DemoActions>("TogglePopup", &DemoActions::TogglePopup);
static const bool kDemoSound = UiActions::add<DemoActions>("PlaySound", &DemoActions::PlaySound);

void DemoActions::declareFields(FieldList<DemoActions>& f) { f.state("clicks", &DemoActions::clicks); }

void DemoActions::Log(const std::string& text) {
  ++clicks;
  kd::Log::info(text);
}

void DemoActions::TogglePopup(const std::string& path) {
  GameObject* popup = UiActions::objectArgument(*this, path);
  // A missing object and one without an Animator both end as null, so one check covers both.
  Animator* animator = popup ? popup->get<Animator>() : nullptr;
  if (!animator) throw ContentError(gameObject().path() + ": no popup with an Animator at \"" + path + "\"");
  animator->setBool("IsOpen", !animator->getBool("IsOpen"));
}

void DemoActions::PlaySound(const std::string& path) {
  GameObject* holder = path.empty() ? &gameObject() : UiActions::objectArgument(*this, path);
  AudioSource* source = holder ? holder->get<AudioSource>() : nullptr;
  if (!source) throw ContentError(gameObject().path() + ": no AudioSource at \"" + path + "\"");
  source->play();
}

}  // namespace kd::app
