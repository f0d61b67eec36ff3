#pragma once
// A state machine that plays animation states from a controller file (assets/animations/NAME.json)
// on its object and the object's children. Each layer is in one state at a time; bool parameters
// drive transitions; states may fire named events that reach handlers registered per component type.
//
// Enabling an animator (also re-activating its object) starts it over: parameters take their
// defaults and each layer enters its default state at time 0.
//
// Normalised time counts lengths of the current state: 0 at its start, 1 at its end, and it keeps
// growing afterwards (1.7 after 1.7 lengths; for a looping state 2.3 is the third loop).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/ui/ui_enum_codec.h"

namespace kd {

struct AnimatorController;

// Which clock advances an animator: the scaled frame time, or real time (popups keep animating
// while the game is paused with a time scale of 0).
// Written in scene files as "Normal" or "UnscaledTime".
enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };
KD_NAMED_ENUM(AnimatorUpdateMode, "Normal", "UnscaledTime");

class Animator : public Component {
 public:
  static void declareFields(FieldList<Animator>& f);

  // Plays a state from `normalizedTime` (0: its start; 1: its end, tracks applied at once).
  // An unknown state is logged and changes nothing.
  void play(std::string_view state, int layer = 0, float normalizedTime = 0);
  bool isInState(std::string_view name, int layer = 0) const;
  std::string currentStateName(int layer = 0) const;
  float normalizedTime(int layer = 0) const;
  // Length in seconds of the current state (0 when there is none).
  float currentStateLength(int layer = 0) const;
  bool hasState(std::string_view name) const;  // in any layer
  int layerCount() const;

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  void setSpeed(float speed) { speed_ = speed; }
  float speed() const { return speed_; }
  void setUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }

  // Switches to another controller file and enters its default states at time 0.
  void setController(ControllerRef controller);
  const ControllerRef& controller() const { return controller_; }
  // True when a controller is loaded (false for a missing or broken file).
  bool hasController() const;

  // Advances every layer by `deltaSeconds` (already scaled by the caller, before the animator's
  // speed); called by the AnimationSystem once a frame.
  void advance(float deltaSeconds);

  void onCreated() override;
  void onEnabled() override;

 private:
  // What a track writes to, found when its state is entered.
  struct Binding {
    Handle<GameObject> object;
    Handle<Component> component;
    bool bound = false;
  };
  struct LayerState {
    int state = -1;   // index into the layer's states, -1: none
    double time = 0;  // seconds into the state since it was entered (not wrapped)
    bool atStart = false;  // entered at time 0: events at time 0 are still due
    unsigned generation = 0;  // counts state entries, so a play from an event handler is noticed
    std::vector<Binding> bindings;
  };
  void ensureLoaded() const;
  void resetToDefaults();
  bool checkLayer(int layer) const;
  void enterState(int layer, int state, double seconds);
  void applyTracks(int layer);
  // The same with a controller the caller keeps alive.
  void applyTracks(int layer, const AnimatorController& controller);
  void fireEvents(int layer, double from, double to, bool includeFrom);
  void evaluateTransitions(int layer);
  int findState(int layer, std::string_view name) const;
  int parameterIndex(std::string_view name) const;
  std::string who() const;

  ControllerRef controller_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  std::string stateName_;  // layer 0's state, shown in dumps and checked by scripts

  // Loaded on first need (also from const queries on an object not yet active).
  mutable bool loaded_ = false;
  mutable std::shared_ptr<const AnimatorController> controllerData_;
  mutable std::vector<LayerState> layers_;
  mutable std::vector<bool> bools_;
  std::vector<std::string> eventsWithoutReceiver_;
};

// Animation events: a state lists {"time": normalised, "name": "EventName"}, optionally with one
// "argument" (a text or a bool); when the state passes that time the animator calls the handler
// registered for (component type, event name) on every component of that type on its object.
class AnimationEvents {
 public:
  using Handler = std::function<void(Component&)>;
  // Receives the event's argument as text (a bool arrives as "true" or "false").
  using HandlerWithArgument = std::function<void(Component&, const std::string& argument)>;
  static void registerHandler(std::string typeName, std::string eventName, Handler handler);
  static void registerHandler(std::string typeName, std::string eventName, HandlerWithArgument handler);
  static void unregisterHandler(std::string_view typeName, std::string_view eventName);
  // Calls every matching handler on the components of `object`; returns how many were called.
  static int dispatch(GameObject& object, std::string_view eventName, const std::string& argument = {});
};

}  // namespace kd
