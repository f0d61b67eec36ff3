/*
 * Turns the JSON of a controller into plain definition structs and throws ContentError at the
 * first fault. Reading goes top down, from parse through layers, states and tracks to single key
 * values, and each level hands on a Where extended by its own place. Order matters: parameters are
 * read before layers, and a layer's states before its default state and transitions, because names
 * are turned into vector indices as soon as they are met. The finished definitions refer to states
 * and parameters by those indices, so the vectors must not be reordered afterwards.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/content_error.h"
#include "platform/core/field_json.h"

namespace kd {

namespace {

using Json = nlohmann::json;

// Where in the file the reader is, for error messages such as: file: layer 0, state "Open", track
// 1, key 2: what is wrong. It holds the file name by reference, so it must not outlive the string
// given to parse.
struct Where {
  const std::string& file;
  std::string place;
  [[noreturn]] void fail(const std::string& what) const {
    throw ContentError(file + ": " + (place.empty() ? "" : place + ": ") + what);
  }
  // Returns an extended copy and leaves this one unchanged, so sibling elements don't pick up each
  // other's place.
  Where in(const std::string& more) const { return {file, place.empty() ? more : place + ", " + more}; }
};

// Finiteness is tested after the conversion to float: 1e39 is a finite double but becomes infinite
// as a float, and is rejected here.
float number(const Json& j, const Where& w, const char* what) {
  if (!j.is_number()) w.fail(std::string(what) + " must be a number, found " + j.dump());
  const float value = j.get<float>();
  if (!std::isfinite(value)) w.fail(std::string(what) + " is out of range: " + j.dump());
  return value;
}

// Normalised times are whole-number counted for loops and events: a length far below a frame
// would turn them into numbers no integer holds.
constexpr float kShortestLength = 0.001f;
constexpr float kLongestLength = 86400.0f;

// Both ends are allowed. The range is written negated so that a NaN would fail as well, since
// every comparison with NaN is false.
void checkLength(float length, const Where& w) {
  if (!(length >= kShortestLength && length <= kLongestLength))
    w.fail("\"length\" must be between 0.001 and 86400 seconds, found " + std::to_string(length));
}

// Makes a misspelt key an error instead of a setting that is quietly ignored. Callers check that
// the value is an object first, because key() on the iterator of an array throws.
void checkKeys(const Json& object, std::initializer_list<std::string_view> known, const Where& w) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) w.fail("unknown key \"" + it.key() + "\"");
}

// The error text repeats the names of the table, so a new property has to be added to both.
TrackProperty propertyByName(const std::string& name, const Where& w) {
  static const std::pair<const char*, TrackProperty> names[] = {
      {"position", TrackProperty::Position}, {"anchoredPosition", TrackProperty::AnchoredPosition},
      {"scale", TrackProperty::Scale},       {"rotation", TrackProperty::Rotation},
      {"color", TrackProperty::Color},       {"alpha", TrackProperty::Alpha},
      {"sprite", TrackProperty::Sprite},     {"active", TrackProperty::Active},
      {"enabled", TrackProperty::Enabled}};
  for (auto& [n, p] : names)
    if (name == n) return p;
  w.fail("unknown property \"" + name +
         "\" (one of position, anchoredPosition, scale, rotation, color, alpha, sprite, active, enabled)");
}

// Fills just the member of the key that the track's property uses (value, text or flag); the
// others keep their defaults.
void readValue(const Json& j, TrackDef& track, TrackKey& key, const Where& w) {
  switch (track.property) {
    case TrackProperty::Position:
    case TrackProperty::AnchoredPosition:
      if (!j.is_array() || j.size() < 2 || j.size() > 3) w.fail("expected [x, y] or [x, y, z], found " + j.dump());
      for (size_t i = 0; i < j.size(); ++i) key.value[i] = number(j[i], w, "a coordinate");
      // The track takes the largest count among its keys. With [1, 2] followed by [3, 4, 5] it has
      // 3 dimensions, and the first key's z is 0.
      track.dimensions = std::max(track.dimensions, static_cast<int>(j.size()));
      break;
    case TrackProperty::Scale:
      if (j.is_number()) {
        float s = j.get<float>();
        // One number scales all three axes, while a list of two leaves z at 1: 2 gives (2, 2, 2)
        // and [2, 3] gives (2, 3, 1).
        key.value = {s, s, s, 0};
      } else {
        if (!j.is_array() || j.size() < 2 || j.size() > 3) w.fail("expected a number, [x, y] or [x, y, z], found " + j.dump());
        key.value = {number(j[0], w, "a scale"), number(j[1], w, "a scale"), j.size() == 3 ? number(j[2], w, "a scale") : 1.0f, 0};
      }
      break;
    case TrackProperty::Rotation:
    case TrackProperty::Alpha:
      key.value[0] = number(j, w, "the value");
      break;
    case TrackProperty::Color: {
      Color c;
      try {
        readColor(j, c);
      } catch (const FieldError& e) {
        // Rethrown through fail so that the message gains the file and the place of the key.
        w.fail(e.what());
      }
      key.value = {c.r, c.g, c.b, c.a};
      break;
    }
    case TrackProperty::Sprite:
      if (!j.is_string() && !j.is_null()) w.fail("expected a sprite file name or null, found " + j.dump());
      // null and "" give the same key, an empty text.
      key.text = j.is_string() ? j.get<std::string>() : std::string();
      break;
    case TrackProperty::Active:
    case TrackProperty::Enabled:
      if (!j.is_boolean()) w.fail("expected true or false, found " + j.dump());
      key.flag = j.get<bool>();
      break;
  }
}

TrackDef readTrack(const Json& j, const Where& w) {
  if (!j.is_object()) w.fail("a track must be an object");
  checkKeys(j, {"target", "property", "component", "keys", "hold"}, w);
  TrackDef t;
  if (j.contains("target")) {
    if (!j["target"].is_string()) w.fail("\"target\" must be a text");
    t.target = j["target"].get<std::string>();
  }
  if (!j.contains("property") || !j["property"].is_string()) w.fail("a track needs a \"property\"");
  // Must come before the keys: readValue picks the expected form of each value by the track's
  // property.
  t.property = propertyByName(j["property"].get<std::string>(), w);
  if (j.contains("component")) {
    if (!j["component"].is_string()) w.fail("\"component\" must be a component type name");
    t.component = j["component"].get<std::string>();
  }
  // Other properties that use a component may leave it out here; their track then carries an empty
  // name.
  if (t.property == TrackProperty::Enabled && t.component.empty()) w.fail("an \"enabled\" track needs a \"component\"");
  // A missing list becomes a null, which the array test below reports just like a wrong type. The
  // conditional yields a temporary in both cases, and binding it to the reference keeps it alive
  // to the end of the function.
  const Json& keys = j.contains("keys") ? j["keys"] : Json();
  if (!keys.is_array() || keys.empty()) w.fail("a track needs a non-empty list of \"keys\"");
  for (size_t i = 0; i < keys.size(); ++i) {
    Where kw = w.in("key " + std::to_string(i));
    if (!keys[i].is_array() || keys[i].size() != 2) kw.fail("a key is [time, value], found " + keys[i].dump());
    TrackKey key;
    key.time = number(keys[i][0], kw, "the time");
    if (key.time < 0) kw.fail("the time must not be negative");
    // Equal times pass: 0, 0.5, 0.5 is accepted, while 0.5 followed by 0.4 fails.
    if (!t.keys.empty() && key.time < t.keys.back().time) kw.fail("keys must be in time order");
    readValue(keys[i][1], t, key, kw);
    t.keys.push_back(std::move(key));
  }
  if (j.contains("hold")) {
    t.hold = number(j["hold"], w, "\"hold\"");
    // An explicit 0 is refused; a track that should not move in steps leaves "hold" out and keeps
    // the default 0.
    if (!(t.hold > 0)) w.fail("\"hold\" must be a positive number of seconds");
  }
  return t;
}

// Tracks are read before the length because a state without "length" derives it from their last
// keys.
StateDef readState(const std::string& name, const Json& j, const Where& w) {
  if (!j.is_object()) w.fail("a state must be an object");
  checkKeys(j, {"length", "loop", "tracks", "events"}, w);
  StateDef s;
  s.name = name;
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) w.fail("\"tracks\" must be a list");
    for (size_t i = 0; i < j["tracks"].size(); ++i) s.tracks.push_back(readTrack(j["tracks"][i], w.in("track " + std::to_string(i))));
  }
  if (j.contains("length")) {
    s.length = number(j["length"], w, "\"length\"");
    checkLength(s.length, w);
  } else {
    float last = 0;
    // The latest key of all tracks wins: tracks ending at 0.5 and 1.2 seconds give a length of
    // 1.2. Calling back() needs no test because readTrack refuses an empty key list.
    for (auto& t : s.tracks) last = std::max(last, t.keys.back().time);
    // Without tracks, or with keys only at time 0, there is nothing to measure and the state lasts
    // 1 second.
    s.length = last > 0 ? last : 1.0f;
    checkLength(s.length, w);
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) w.fail("\"loop\" must be true or false");
    s.loop = j["loop"].get<bool>();
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) w.fail("\"events\" must be a list");
    for (size_t i = 0; i < j["events"].size(); ++i) {
      const Json& e = j["events"][i];
      Where ew = w.in("event " + std::to_string(i));
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("time"))
        ew.fail("an event is {\"time\": normalised time, \"name\": text} with an optional \"argument\"");
      checkKeys(e, {"time", "name", "argument"}, ew);
      AnimationEventDef ev;
      ev.time = number(e["time"], ew, "the time");
      if (ev.time < 0 || ev.time > 1) ew.fail("the time is normalised (0 to 1)");
      ev.name = e["name"].get<std::string>();
      if (e.contains("argument")) {
        const Json& a = e["argument"];
        if (a.is_string())
          ev.argument = a.get<std::string>();
        else if (a.is_boolean())
          ev.argument = a.get<bool>() ? "true" : "false";
        else
          ew.fail("the argument is a text or a bool");
      }
      s.events.push_back(std::move(ev));
    }
    // Events may be listed in any order. The stable sort keeps file order for equal times: A at
    // 0.5, B at 0.2, C at 0.5 become B, A, C.
    std::stable_sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  }
  return s;
}

// Fails rather than returning -1, which matters because -1 in a transition's "from" means any
// state.
int stateIndex(const LayerDef& layer, const Json& j, const Where& w, const char* what) {
  if (!j.is_string()) w.fail(std::string(what) + " must be a state name");
  int i = layer.findState(j.get<std::string>());
  if (i < 0) w.fail(std::string(what) + " names no state of the layer: " + j.dump());
  return i;
}

// The controller is still being built when it arrives here; only its parameters are used, to
// resolve conditions.
LayerDef readLayer(const Json& j, const AnimatorController& c, const Where& w) {
  if (!j.is_object()) w.fail("a layer must be an object");
  checkKeys(j, {"name", "defaultState", "states", "transitions"}, w);
  LayerDef layer;
  if (!j.contains("states") || !j["states"].is_object() || j["states"].empty()) w.fail("a layer needs \"states\"");
  // States are numbered in the iteration order of the JSON object, which is sorted by name and not
  // as written: "Open" listed before "Closed" still gets index 1. Transitions, being a list, keep
  // their file order.
  for (auto it = j["states"].begin(); it != j["states"].end(); ++it)
    layer.states.push_back(readState(it.key(), it.value(), w.in("state \"" + it.key() + "\"")));
  // A single state needs no "defaultState", as the default index 0 is that state.
  if (j.contains("defaultState"))
    layer.defaultState = stateIndex(layer, j["defaultState"], w, "\"defaultState\"");
  else if (layer.states.size() > 1)
    w.fail("a layer with several states needs a \"defaultState\"");
  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) w.fail("\"transitions\" must be a list");
    for (size_t i = 0; i < j["transitions"].size(); ++i) {
      const Json& t = j["transitions"][i];
      Where tw = w.in("transition " + std::to_string(i));
      if (!t.is_object()) tw.fail("a transition must be an object");
      checkKeys(t, {"from", "to", "when", "exitTime"}, tw);
      TransitionDef def;
      if (!t.contains("from") || !t.contains("to")) tw.fail("a transition needs \"from\" and \"to\"");
      // "*" is tested before the name lookup, so a state with that name can't be addressed as
      // "from".
      def.from = t["from"] == "*" ? -1 : stateIndex(layer, t["from"], tw, "\"from\"");
      def.to = stateIndex(layer, t["to"], tw, "\"to\"");
      if (t.contains("when")) {
        if (!t["when"].is_object()) tw.fail("\"when\" must be an object of parameter values");
        for (auto it = t["when"].begin(); it != t["when"].end(); ++it) {
          int p = c.parameterIndex(it.key());
          if (p < 0) tw.fail("no parameter \"" + it.key() + "\" (declare it under \"parameters\")");
          if (!it.value().is_boolean()) tw.fail("the value of \"" + it.key() + "\" must be true or false");
          // With IsOpen as parameter 0, {"IsOpen": true} becomes {0, true}. An empty "when" object
          // adds nothing and so counts as having no conditions.
          def.when.push_back({p, it.value().get<bool>()});
        }
      }
      if (t.contains("exitTime")) {
        def.exitTime = number(t["exitTime"], tw, "\"exitTime\"");
        // There is no upper limit, since normalised time grows past 1: 2.5 lies in the middle of a
        // looping state's third loop.
        if (*def.exitTime < 0) tw.fail("\"exitTime\" must not be negative");
      }
      // Without conditions a transition waits for its state to play through.
      if (def.when.empty() && !def.exitTime) def.exitTime = 1.0f;
      layer.transitions.push_back(std::move(def));
    }
  }
  return layer;
}

}  // namespace

// Exact, case-sensitive match; -1 when there is none, which callers must test before indexing.
int LayerDef::findState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::parameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// The controller is built in a local, so a fault anywhere throws and the caller never gets a
// half-read one.
AnimatorController AnimatorController::parse(const nlohmann::json& json, const std::string& file) {
  Where w{file, ""};
  if (!json.is_object()) w.fail("a controller must be an object");
  checkKeys(json, {"layers", "parameters"}, w);
  AnimatorController c;
  c.file = file;
  if (json.contains("parameters")) {
    const Json& ps = json["parameters"];
    if (!ps.is_object()) w.fail("\"parameters\" must be an object of bool parameters");
    for (auto it = ps.begin(); it != ps.end(); ++it) {
      if (!it.value().is_boolean()) w.fail("parameter \"" + it.key() + "\" must be true or false");
      // The position in this vector is the index that conditions store.
      c.parameters.push_back({it.key(), it.value().get<bool>()});
    }
  }
  // Together with the same test on "states", this guarantees at least one layer, and at least one
  // state in each.
  if (!json.contains("layers") || !json["layers"].is_array() || json["layers"].empty()) w.fail("a controller needs \"layers\"");
  for (size_t i = 0; i < json["layers"].size(); ++i) c.layers.push_back(readLayer(json["layers"][i], c, w.in("layer " + std::to_string(i))));
  return c;
}

}  // namespace kd
