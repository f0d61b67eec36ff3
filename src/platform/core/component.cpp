/*
 * Keeps a component's enabled flag, its timed sequences and its notes on hooks, and passes changes
 * on to the engine it reaches through its object. The component owns the sequence runs, while the
 * engine's scheduler starts and stops them. Until a component is attached, object_ is null: some
 * methods allow for that, but engine() needs an object.
 */
#include "platform/core/component.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kd {

Component::~Component() {
  if (object_) {
    auto& scheduler = object_->engine().sequences();
    // The scheduler is told of the runs before clear() frees them.
    for (auto& run : sequences_) scheduler.forget(*run);
  }
  sequences_.clear();
}

Engine& Component::engine() const { return object_->engine(); }

// Reaching a default sets its bit, and Engine::freshHookList leaves out components with that bit
// when it next rebuilds its lists.
void Component::onFrame() { emptyHooks_ |= kFrameHook; }
void Component::onPhysicsStep() { emptyHooks_ |= kPhysicsStepHook; }
void Component::onAfterFrame() { emptyHooks_ |= kAfterFrameHook; }

void Component::setEnabled(bool on) {
  if (enabled_ == on || destroyed_) return;
  enabled_ = on;
  if (!object_) return;
  // Makes the next Engine::runStarts look through the waiting components again, since this one may
  // now be ready.
  ++object_->engine().startChanges_;
  // Under an inactive object only the flag changes; Engine::propagateActive sends onEnabled when
  // the object becomes active.
  if (!object_->activeInHierarchy()) return;
  engine().notifyEnabledState(*this, on);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy(); }

std::string Component::typeName() const { return type_ ? type_->name : std::string("Component"); }

bool Component::firstFailureOf(std::string_view hook) const {
  for (const auto& h : failedHooks_)
    if (h == hook) return false;
  failedHooks_.emplace_back(hook);
  return true;
}

std::string Component::describe() const {
  return (object_ ? object_->path() : std::string("?")) + " (" + typeName() + ")";
}

void Component::startSequence(std::string name, Sequence sequence) {
  // Only the object's state counts here: a disabled component on an active object can still start
  // a sequence.
  if (!object_ || !object_->activeInHierarchy()) {
    Log::error("Can't start sequence \"" + name + "\": " + describe() + " is inactive");
    return;
  }
  engine().sequences().start(*this, std::move(name), std::move(sequence));
}

void Component::startSequence(Sequence sequence) { startSequence(std::string(), std::move(sequence)); }

void Component::stopSequence(std::string_view name) {
  // The matching runs are gathered first, so this loop does not depend on what stop() does to
  // sequences_.
  std::vector<SequenceRun*> matching;
  for (auto& run : sequences_)
    if (run->name == name && !run->cancelled) matching.push_back(run.get());
  for (auto* run : matching) engine().sequences().stop(*run);
}

void Component::stopAllSequences() {
  std::vector<SequenceRun*> all;
  for (auto& run : sequences_)
    if (!run->cancelled) all.push_back(run.get());
  for (auto* run : all) engine().sequences().stop(*run);
}

bool Component::isSequenceRunning(std::string_view name) const {
  return std::any_of(sequences_.begin(), sequences_.end(),
                     [&](auto& r) { return r->name == name && !r->cancelled && !r->finished; });
}

size_t Component::runningSequenceCount() const {
  return static_cast<size_t>(
      std::count_if(sequences_.begin(), sequences_.end(), [](auto& r) { return !r->cancelled && !r->finished; }));
}

}  // namespace kd
