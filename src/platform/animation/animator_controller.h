#pragma once
// An animation controller read from a file: layers of states with tracks and events, transitions
// on bool parameters. Plain definition structs, checked once when the file is read.
//
// File shape:
//   {"parameters": {"IsOpen": false},
//    "layers": [{"defaultState": "Closed",
//                "states": {"Open": {"length": 0.5, "loop": false,
//                                    "tracks": [{"target": "Panel", "property": "scale",
//                                                "keys": [[0, [0, 0]], [0.5, [1, 1]]],
//                                                "hold": 0.1}],
//                                    "events": [{"time": 1, "name": "Opened"}]}, ...},
//                "transitions": [{"from": "Closed" | "*", "to": "Open", "when": {"IsOpen": true},
//                                 "exitTime": 0.9}]}]}
// A track with "hold" (seconds) moves in held steps: it takes its value at every whole multiple
// of the hold in the state's time and keeps it until the next. An idle loop that holds a few
// poses repaints (and scales its pictures) a few times a second instead of every frame.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kd {

enum class TrackProperty { Position, AnchoredPosition, Scale, Rotation, Color, Alpha, Sprite, Active, Enabled };

struct TrackKey {
  float time = 0;
  std::array<float, 4> value{};  // numbers, vectors and colours
  std::string text;              // sprite keys (empty: no sprite)
  bool flag = false;             // active and enabled keys
};

struct TrackDef {
  std::string target;     // path of a child below the animator's object; "" is the object itself
  TrackProperty property = TrackProperty::Position;
  std::string component;  // component type name for colour, alpha, sprite and enabled tracks
  int dimensions = 1;     // positions written with two numbers keep their z
  std::vector<TrackKey> keys;  // sorted by time
  float hold = 0;              // > 0: the value moves in steps this long (seconds)
  bool stepped() const {
    return property == TrackProperty::Sprite || property == TrackProperty::Active || property == TrackProperty::Enabled;
  }
};

struct AnimationEventDef {
  float time = 0;  // normalised, 0..1
  std::string name;
  // The event's one argument as text (a sound name; a bool is "true" or "false"); may be empty.
  std::string argument;
};

struct StateDef {
  std::string name;
  float length = 1;  // seconds, > 0
  bool loop = false;
  std::vector<TrackDef> tracks;
  std::vector<AnimationEventDef> events;
};

struct ConditionDef {
  int parameter = 0;
  bool value = true;
};

struct TransitionDef {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<ConditionDef> when;
  std::optional<float> exitTime;  // normalised time after which it may fire
};

struct LayerDef {
  std::vector<StateDef> states;
  int defaultState = 0;
  std::vector<TransitionDef> transitions;
  int findState(std::string_view name) const;
};

struct ParameterDef {
  std::string name;
  bool defaultValue = false;
};

struct AnimatorController {
  std::string file;
  std::vector<ParameterDef> parameters;
  std::vector<LayerDef> layers;

  int parameterIndex(std::string_view name) const;
  // Throws ContentError naming `file` and the place of the fault.
  static AnimatorController parse(const nlohmann::json& json, const std::string& file);
};

}  // namespace kd
