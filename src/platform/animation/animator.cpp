// Animator: one current state per layer, advanced by the AnimationSystem once a frame.
//
// An update of a layer: move the state's clock by delta x speed, write its tracks, fire the events
// passed on the way (a handler that plays another state ends the update of that layer), then try
// the transitions: "from any state" ones first, then those of the current state, in file order;
// the first that holds enters its state at time 0 and writes its first keys at once. A transition
// never re-enters the current state. Enabling the animator (also re-activating its object) starts
// over: parameters take their defaults and every layer enters its default state.
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace kd {

KD_REGISTER_COMPONENT(Animator, "Animator");

void Animator::declareFields(FieldList<Animator>& f) {
  // The "state" entry follows layer 0 only: enterState writes it there, and the other layers leave
  // it alone.
  f.setting("controller", &Animator::controller_)
      .setting("speed", &Animator::speed_)
      .setting("updateMode", &Animator::updateMode_)
      .state("state", &Animator::stateName_);
}

std::string Animator::who() const { return "Animator on " + gameObject().path(); }

// Loads on first use, so the queries also work before onCreated has run; that is why it is const
// and called from nearly every entry point.
void Animator::ensureLoaded() const {
  if (loaded_) return;
  // Set before the controller is fetched, so a failed load is not tried again on each call; only
  // setController clears it.
  loaded_ = true;
  controllerData_ = controller_.empty() ? nullptr : engine().service<AnimationSystem>().controller(controller_.name);
  layers_.clear();
  bools_.clear();
  if (!controllerData_) return;
  layers_.resize(controllerData_->layers.size());
  // Only the state index is set here. Tracks are bound and written when enterState runs, which
  // onEnabled brings about.
  for (size_t i = 0; i < layers_.size(); ++i) layers_[i].state = controllerData_->layers[i].defaultState;
  for (auto& p : controllerData_->parameters) bools_.push_back(p.defaultValue);
}

void Animator::resetToDefaults() {
  ensureLoaded();
  if (!controllerData_) return;
  // Parameters are reset before any state is entered: entering writes tracks, whose activation
  // hooks may set a parameter, and that value must not be overwritten afterwards.
  for (size_t i = 0; i < controllerData_->parameters.size(); ++i) bools_[i] = controllerData_->parameters[i].defaultValue;
  for (size_t i = 0; i < layers_.size(); ++i) enterState(static_cast<int>(i), controllerData_->layers[i].defaultState, 0);
}

void Animator::onCreated() {
  // Without this registration the system would not advance the animator.
  engine().service<AnimationSystem>().add(*this);
  ensureLoaded();
}

void Animator::onEnabled() { resetToDefaults(); }

void Animator::setController(ControllerRef controller) {
  controller_ = std::move(controller);
  // Makes ensureLoaded rebuild layers and parameters from the new controller, dropping the old
  // clocks and bindings. An inactive animator enters its default states later, in onEnabled.
  loaded_ = false;
  ensureLoaded();
  if (isActiveAndEnabled()) resetToDefaults();
}

// Returns false without a log entry when there is no controller; only a layer number out of range
// is reported.
bool Animator::checkLayer(int layer) const {
  ensureLoaded();
  if (!controllerData_) return false;
  if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
  Log::error(who() + ": no layer " + std::to_string(layer));
  return false;
}

// Needs a loaded controller and a layer that checkLayer has accepted; it tests neither itself.
int Animator::findState(int layer, std::string_view name) const { return controllerData_->layers[layer].findState(name); }

int Animator::parameterIndex(std::string_view name) const {
  ensureLoaded();
  return controllerData_ ? controllerData_->parameterIndex(name) : -1;
}

bool Animator::hasController() const {
  ensureLoaded();
  return controllerData_ != nullptr;
}

int Animator::layerCount() const {
  ensureLoaded();
  return static_cast<int>(layers_.size());
}

// Unlike a transition, this may enter the state that is already current, which restarts it. An
// unknown state or layer is logged and the layer carries on as it was.
void Animator::play(std::string_view state, int layer, float normalizedTime) {
  ensureLoaded();
  if (!controllerData_) {
    Log::error(who() + ": no state \"" + std::string(state) + "\"");
    return;
  }
  if (!checkLayer(layer)) return;
  int s = findState(layer, state);
  if (s < 0) {
    Log::error(who() + ": no state \"" + std::string(state) + "\"");
    return;
  }
  // Negative, infinite and NaN starts become 0; values above 1 are let through.
  float n = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
  // From a fraction to seconds: 0.5 in a state of 2 seconds starts at 1.0.
  enterState(layer, s, static_cast<double>(n) * controllerData_->layers[layer].states[s].length);
}

bool Animator::isInState(std::string_view name, int layer) const { return currentStateName(layer) == name; }

std::string Animator::currentStateName(int layer) const {
  if (!checkLayer(layer) || layers_[layer].state < 0) return {};
  return controllerData_->layers[layer].states[layers_[layer].state].name;
}

// The clock is not wrapped, so the result passes 1 in looping and in other states alike: 3 seconds
// into a state of 2 seconds gives 1.5.
float Animator::normalizedTime(int layer) const {
  if (!checkLayer(layer) || layers_[layer].state < 0) return 0;
  return static_cast<float>(layers_[layer].time / controllerData_->layers[layer].states[layers_[layer].state].length);
}

float Animator::currentStateLength(int layer) const {
  if (!checkLayer(layer) || layers_[layer].state < 0) return 0;
  return controllerData_->layers[layer].states[layers_[layer].state].length;
}

// Searches every layer, while play looks in one, so a true result does not promise that play finds
// the state on its given layer.
bool Animator::hasState(std::string_view name) const {
  ensureLoaded();
  if (!controllerData_) return false;
  for (auto& l : controllerData_->layers)
    if (l.findState(name) >= 0) return true;
  return false;
}

bool Animator::hasParameter(std::string_view name) const { return parameterIndex(name) >= 0; }

void Animator::setBool(std::string_view name, bool value) {
  int p = parameterIndex(name);
  if (p < 0) {
    Log::error(who() + ": no parameter \"" + std::string(name) + "\"");
    return;
  }
  // Only stored here; the transitions read it the next time they are evaluated. A value set by an
  // event handler can therefore still count in the same update.
  bools_[p] = value;
}

bool Animator::getBool(std::string_view name) const {
  int p = parameterIndex(name);
  if (p < 0) {
    Log::error(who() + ": no parameter \"" + std::string(name) + "\"");
    return false;
  }
  return bools_[p];
}

namespace {

Component* componentNamed(GameObject& o, const std::string& type) {
  for (auto& c : o.components())
    if (c->typeName() == type) return c.get();
  return nullptr;
}

// The component a track writes to, or nullptr (with `wanted` naming what was looked for).
Component* trackComponent(GameObject& o, const TrackDef& t, std::string& wanted) {
  wanted = t.component;
  switch (t.property) {
    case TrackProperty::Color:
    case TrackProperty::Alpha: {
      if (t.component.empty()) {
        wanted = t.property == TrackProperty::Alpha ? "Graphic or CanvasGroup" : "Graphic";
        // With no component named, a Graphic is preferred to a CanvasGroup when the object has
        // both.
        if (auto* g = o.get<Graphic>()) return g;
        if (t.property == TrackProperty::Alpha) return o.get<CanvasGroup>();
        return nullptr;
      }
      Component* c = componentNamed(o, t.component);
      // The type check here is what allows applyTracks to use static_cast on the bound component.
      if (dynamic_cast<Graphic*>(c) || (t.property == TrackProperty::Alpha && dynamic_cast<CanvasGroup*>(c))) return c;
      return nullptr;
    }
    case TrackProperty::Sprite: {
      if (t.component.empty()) {
        wanted = "Image";
        return o.get<Image>();
      }
      Component* c = componentNamed(o, t.component);
      return dynamic_cast<Image*>(c) ? c : nullptr;
    }
    case TrackProperty::Enabled:
      return componentNamed(o, t.component);
    default:
      return nullptr;
  }
}

// Tells tracks that write to the object itself from those that need a component, so that a nullptr
// from trackComponent is an error only for the latter.
bool needsComponent(TrackProperty p) {
  return p == TrackProperty::Color || p == TrackProperty::Alpha || p == TrackProperty::Sprite || p == TrackProperty::Enabled;
}

// The key at or before `t` and the blend towards the next one.
std::array<float, 4> sampleNumbers(const TrackDef& track, double t, const TrackKey** stepKey) {
  // Expects at least one key, in ascending time. Before the first key its value holds, after the
  // last key that one's; of several keys at the same time the last is used.
  const auto& keys = track.keys;
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  *stepKey = &keys[i];
  if (track.stepped() || i + 1 >= keys.size() || t <= keys[i].time) return keys[i].value;
  const TrackKey& a = keys[i];
  const TrackKey& b = keys[i + 1];
  // The search left b.time above t, so the divisor is positive. Keys of 10 at 0 s and 20 at 2 s
  // give f = 0.25 at 0.5 s, and so 12.5.
  float f = static_cast<float>((t - a.time) / (b.time - a.time));
  std::array<float, 4> out{};
  for (size_t k = 0; k < 4; ++k) out[k] = a.value[k] + (b.value[k] - a.value[k]) * f;
  return out;
}

}  // namespace

void Animator::enterState(int layer, int state, double seconds) {
  auto ctrl = controllerData_;
  const StateDef& def = ctrl->layers[layer].states[state];
  LayerState& l = layers_[layer];
  l.state = state;
  l.time = seconds;
  // Remembers that events at time 0 are still due; fireEvents otherwise leaves out its starting
  // point, so they would be missed. A state entered part-way does not get this.
  l.atStart = seconds == 0;
  if (layer == 0) stateName_ = def.name;
  // Tells loops further up the call stack that their state has been replaced, even when the same
  // state is entered again and the index stays equal.
  l.generation++;
  // One binding for each track, unbound at first. A track whose object or component is not found
  // stays unbound and is skipped, while the others play on; the error is logged once per entry,
  // not every frame.
  l.bindings.assign(def.tracks.size(), Binding{});
  for (size_t i = 0; i < def.tracks.size(); ++i) {
    const TrackDef& t = def.tracks[i];
    // Targets are looked up on entry only, so an object added or renamed later is picked up when
    // the state is next entered.
    GameObject* o = t.target.empty() ? &gameObject() : gameObject().find(t.target);
    if (!o) {
      Log::error(who() + ": state \"" + def.name + "\": no object \"" + t.target + "\"");
      continue;
    }
    Binding& b = l.bindings[i];
    b.object = o;
    if (needsComponent(t.property)) {
      std::string wanted;
      Component* c = trackComponent(*o, t, wanted);
      if (!c) {
        Log::error(who() + ": state \"" + def.name + "\": \"" + (t.target.empty() ? o->name() : t.target) + "\" has no " + wanted);
        continue;
      }
      b.component = c;
    }
    b.bound = true;
  }
  applyTracks(layer);
}

void Animator::applyTracks(int layer) {
  auto ctrl = controllerData_;  // kept alive while the writes run hooks: one may change the controller
  if (ctrl) applyTracks(layer, *ctrl);
}

void Animator::applyTracks(int layer, const AnimatorController& controller) {
  const AnimatorController* ctrl = &controller;
  if (layer >= static_cast<int>(layers_.size())) return;
  int stateIndex = layers_[layer].state;
  if (stateIndex < 0) return;
  const StateDef& def = ctrl->layers[layer].states[stateIndex];
  unsigned generation = layers_[layer].generation;
  double time = layers_[layer].time;
  // With a length of 2 and a clock at 5, a looping state samples at 1 and any other stays at its
  // end, 2.
  double local = def.loop ? std::fmod(time, static_cast<double>(def.length)) : std::min(time, static_cast<double>(def.length));
  for (size_t i = 0; i < def.tracks.size(); ++i) {
    // Writing a track can run hooks (activation) that play another state here: stop then.
    if (layers_.size() <= static_cast<size_t>(layer) || layers_[layer].generation != generation) return;
    // Read at once, not copied: a write below may change the bindings, and they are not read after it.
    const Binding& b = layers_[layer].bindings[i];
    GameObject* o = b.object.get();
    if (!b.bound || !o) continue;
    Component* c = b.component.get();
    if (needsComponent(def.tracks[i].property) && !c) continue;
    const TrackDef& t = def.tracks[i];
    const TrackKey* key = nullptr;
    // A hold freezes the sample between steps: with 0.25, a local time of 0.6 reads at 0.5. The
    // small addition keeps a time that rounding left just short of a step from falling back to the
    // previous one.
    const double at = t.hold > 0 ? std::floor(local / t.hold + 1e-6) * t.hold : local;
    std::array<float, 4> v = sampleNumbers(t, at, &key);
    switch (t.property) {
      case TrackProperty::Position: {
        Vec3 p = o->localPosition();
        // A track of two dimensions leaves the object's own z as it is.
        o->setLocalPosition({v[0], v[1], t.dimensions == 3 ? v[2] : p.z});
        break;
      }
      case TrackProperty::AnchoredPosition:
        // Taking the rect counts as a move of every transform; a still track leaves it alone.
        if (o->anchoredPosition() != Vec2{v[0], v[1]}) o->setAnchoredPosition({v[0], v[1]});
        break;
      case TrackProperty::Scale:
        o->setLocalScale({v[0], v[1], v[2]});
        break;
      case TrackProperty::Rotation:
        o->setLocalRotation(v[0]);
        break;
      case TrackProperty::Color:
        static_cast<Graphic*>(c)->color = {v[0], v[1], v[2], v[3]};
        break;
      case TrackProperty::Alpha:
        if (auto* g = dynamic_cast<Graphic*>(c))
          g->color.a = v[0];
        else
          static_cast<CanvasGroup*>(c)->alpha = v[0];
        break;
      case TrackProperty::Sprite:
        static_cast<Image*>(c)->sprite.name = key->text;
        break;
      case TrackProperty::Active:
        // Written only on a change, so a steady track does not call setActive each frame.
        if (o->activeSelf() != key->flag) o->setActive(key->flag);
        break;
      case TrackProperty::Enabled:
        if (c->enabled() != key->flag) c->setEnabled(key->flag);
        break;
    }
  }
}

void Animator::fireEvents(int layer, double from, double to, bool includeFrom) {
  if (controllerData_->layers[layer].states[layers_[layer].state].events.empty()) return;
  auto ctrl = controllerData_;  // kept alive while handlers run: one may change the controller
  const StateDef& def = ctrl->layers[layer].states[layers_[layer].state];
  unsigned generation = layers_[layer].generation;
  // A state that does not loop has pass 0 alone, so its events do not come again once the clock
  // has run past the end.
  long first = def.loop ? static_cast<long>(std::floor(from)) : 0;
  long last = def.loop ? static_cast<long>(std::floor(to)) : 0;
  last = std::min(last, first + 1000);  // a huge step does not fire forever
  for (long k = first; k <= last; ++k) {
    // Within one pass events fire in the order of the definition's list, not sorted by time.
    for (const auto& ev : def.events) {
      double at = static_cast<double>(k) + ev.time;
      if (!(at > from || (includeFrom && at == from)) || at > to) continue;
      if (AnimationEvents::dispatch(gameObject(), ev.name, ev.argument) == 0 &&
          std::find(eventsWithoutReceiver_.begin(), eventsWithoutReceiver_.end(), ev.name) == eventsWithoutReceiver_.end()) {
        // Keeps the warning to once per event name for this animator, instead of once per firing.
        eventsWithoutReceiver_.push_back(ev.name);
        Log::warning(who() + ": no receiver for animation event \"" + ev.name + "\"");
      }
      // The controller is compared as well because a new one rebuilds the layers, whose counters
      // start over and could match by chance.
      if (layers_.size() <= static_cast<size_t>(layer) || layers_[layer].generation != generation || controllerData_ != ctrl) return;
    }
  }
}

void Animator::evaluateTransitions(int layer) {
  // No game code runs before the one transition taken, so the controller is read in place.
  const AnimatorController* ctrl = controllerData_.get();
  const LayerDef& def = ctrl->layers[layer];
  const LayerState& l = layers_[layer];
  if (l.state < 0) return;
  // Not wrapped either, so an exit time of 1.5 on a loop is reached half-way through its second
  // pass, and stays reached from then on.
  double n = l.time / def.states[l.state].length;
  for (int pass = 0; pass < 2; ++pass) {
    bool anyState = pass == 0;
    for (const auto& t : def.transitions) {
      // A `from` of -1 marks an "any state" transition; the first pass takes only those, the
      // second only the rest.
      if ((t.from == -1) != anyState) continue;
      if (!anyState && t.from != l.state) continue;
      if (t.to == l.state) continue;
      if (t.exitTime && n + 1e-6 < *t.exitTime) continue;
      // An empty condition list holds, so a transition can depend on its exit time alone.
      bool holds = std::all_of(t.when.begin(), t.when.end(), [&](const ConditionDef& c) { return bools_[c.parameter] == c.value; });
      if (!holds) continue;
      enterState(layer, t.to, 0);
      // One transition per layer and update: a chain from A over B to C needs two updates.
      return;
    }
  }
}

void Animator::advance(float deltaSeconds) {
  ensureLoaded();
  auto ctrl = controllerData_;
  if (!ctrl) return;
  // A negative speed runs the clock backwards until it stops at 0. With a step of zero or less,
  // tracks are still written and transitions tried, but no events fire.
  double step = static_cast<double>(deltaSeconds) * speed_;
  for (size_t i = 0; i < layers_.size() && controllerData_ == ctrl; ++i) {
    int layer = static_cast<int>(i);
    if (layers_[i].state < 0) continue;
    unsigned generation = layers_[i].generation;
    double length = ctrl->layers[i].states[layers_[i].state].length;
    double from = layers_[i].time / length;
    layers_[i].time = std::max(0.0, layers_[i].time + step);
    double to = layers_[i].time / length;
    applyTracks(layer, *ctrl);
    // A hook has moved this layer on: its events and transitions are left out, and the next layer
    // follows unless the controller changed, which ends the loop.
    if (i >= layers_.size() || controllerData_ != ctrl || layers_[i].generation != generation) continue;
    if (step > 0) {
      bool includeFrom = layers_[i].atStart;
      // Cleared only once the clock moves forward, so a state entered while time stands still
      // keeps its events at 0 for the first real step.
      layers_[i].atStart = false;
      fireEvents(layer, from, to, includeFrom);
      if (i >= layers_.size() || controllerData_ != ctrl || layers_[i].generation != generation) continue;
    }
    // Comes after the events, so one placed at the very end still fires in the update whose exit
    // time leaves the state.
    evaluateTransitions(layer);
  }
}

}  // namespace kd
