/*
 * Lets scene data call component code by name: actions are registered per component type, and a
 * stored call holds a target object, a method and a text argument. Reading a call from JSON checks
 * that the target has the method, so actions must be registered before the data naming them is
 * read. Invoking looks the method up again on the components present at that moment. Helpers turn
 * the argument text into objects, numbers or flags.
 */
#include "platform/ui/ui_actions.h"

#include <charconv>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/field_json.h"
#include "platform/log/log.h"

namespace kd {
namespace {

using MethodMap = std::map<std::string, UiAction, std::less<>>;

// Built on first use, so addFor can run from the initialisers of other static objects.
std::map<std::type_index, MethodMap>& registry() {
  static std::map<std::type_index, MethodMap> actions;
  return actions;
}

struct MethodName {
  std::string_view type;  // empty: any component type
  std::string_view name;
};

// Cuts at the last dot: "Panel.Open" gives type "Panel" and name "Open", plain "Open" leaves the
// type empty. Both views point into the caller's text, which must outlive them.
MethodName split(std::string_view method) {
  size_t dot = method.rfind('.');
  if (dot == std::string_view::npos) return {{}, method};
  return {method.substr(0, dot), method.substr(dot + 1)};
}

bool isBuiltIn(MethodName m) { return m.type == "GameObject" && m.name == "SetActive"; }

struct Found {
  Component* component = nullptr;
  const UiAction* action = nullptr;
};

// The first component in getAll order that has the method wins. The lookup uses the exact run-time
// type, so actions registered for a base class are not found on a derived one.
Found findAction(const GameObject& target, MethodName m) {
  auto& actions = registry();
  for (Component* c : target.getAll<Component>()) {
    auto it = actions.find(typeid(*c));
    if (it == actions.end()) continue;
    if (!m.type.empty() && c->typeName() != m.type) continue;
    auto method = it->second.find(m.name);
    if (method != it->second.end()) return {c, &method->second};
  }
  return {};
}

}  // namespace

bool UiActions::addFor(std::type_index type, std::string method, UiAction fn) {
  registry()[type][std::move(method)] = std::move(fn);
  return true;
}

bool UiActions::canInvoke(const GameObject& target, std::string_view method) {
  MethodName m = split(method);
  return isBuiltIn(m) || findAction(target, m).action != nullptr;
}

// True means the action was found and handed on, not that it did what was asked; a bad SetActive
// argument or an unknown method is logged and gives false.
bool UiActions::invoke(GameObject& target, std::string_view method, const std::string& argument) {
  MethodName m = split(method);
  if (isBuiltIn(m)) {
    auto on = boolArgument(argument);
    if (!on) {
      Log::error(target.path() + ": GameObject.SetActive needs \"true\" or \"false\", got \"" + argument + "\"");
      return false;
    }
    target.setActive(*on);
    return true;
  }
  Found found = findAction(target, m);
  if (!found.action) {
    Log::error(target.path() + ": no action \"" + std::string(method) + "\"");
    return false;
  }
  const UiAction& action = *found.action;
  Component& component = *found.component;
  guardedCall(&component, "a button action", [&] { action(component, argument); });
  return true;
}

// ".", ".." and paths starting with "./" or "../" are looked up from the component's own object,
// any other path through the engine.
GameObject* UiActions::objectArgument(const Component& self, const std::string& argument) {
  if (argument.empty()) return nullptr;
  if (argument == "." || argument == ".." || argument.rfind("./", 0) == 0 || argument.rfind("../", 0) == 0)
    return self.gameObject().find(argument);
  return self.engine().find(argument);
}

// The whole text must be the number: "12" gives 12, while "12px", " 12", "+12" and values beyond
// int give nothing.
std::optional<int> UiActions::intArgument(std::string_view argument) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
  if (argument.empty() || ec != std::errc() || ptr != argument.data() + argument.size()) return std::nullopt;
  return value;
}

std::optional<float> UiActions::floatArgument(std::string_view argument) {
  float value = 0;
  auto [ptr, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
  if (argument.empty() || ec != std::errc() || ptr != argument.data() + argument.size()) return std::nullopt;
  return value;
}

std::optional<bool> UiActions::boolArgument(std::string_view argument) {
  if (argument == "true" || argument == "1") return true;
  if (argument == "false" || argument == "0") return false;
  return std::nullopt;
}

bool UiActionCall::invoke() const {
  GameObject* t = target.get();
  if (!t) {
    Log::error("A button action \"" + method + "\" lost its target object");
    return false;
  }
  return UiActions::invoke(*t, method, argument);
}

namespace {

// Works on a local call and assigns it only once it is accepted, so a throw leaves the field as it
// was.
void readAction(const FieldKind&, const Json& j, void* value, const FieldReadContext& ctx) {
  if (!j.is_object()) throw FieldError("expected {\"target\": path, \"method\": name}, found " + j.dump());
  for (auto& [key, value] : j.items())
    if (key != "target" && key != "method" && key != "argument") throw FieldError("unknown key \"" + key + "\" in an action");
  if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty())
    throw FieldError("an action needs a \"method\"");
  UiActionCall call;
  call.method = j["method"].get<std::string>();
  if (!j.contains("target")) throw FieldError("the action \"" + call.method + "\" needs a \"target\"");
  readFieldValue(j["target"], call.target, ctx);
  // An action on a part of the scene left unbuilt stays without a target, as if it were destroyed.
  if (!call.target && j["target"].is_string() && ctx.isLeftOut(j["target"].get<std::string>())) {
    *static_cast<UiActionCall*>(value) = std::move(call);
    // Leaves before the method check, which needs a real object to ask; the argument is not read
    // either.
    return;
  }
  if (!call.target) throw FieldError("the action \"" + call.method + "\" needs a \"target\"");
  if (j.contains("argument")) {
    // Numbers and flags become their JSON text, so true arrives as "true", which boolArgument
    // accepts; null counts as no argument.
    const Json& a = j["argument"];
    if (a.is_string()) call.argument = a.get<std::string>();
    else if (a.is_number() || a.is_boolean()) call.argument = a.dump();
    else if (!a.is_null()) throw FieldError("an action's \"argument\" must be a text, number or true/false");
  }
  if (!UiActions::canInvoke(*call.target, call.method))
    throw FieldError("the object \"" + call.target->path() + "\" has no action \"" + call.method + "\"");
  *static_cast<UiActionCall*>(value) = std::move(call);
}

Json writeAction(const FieldKind&, const void* value) {
  const UiActionCall& v = *static_cast<const UiActionCall*>(value);
  Json out = {{"target", writeFieldValue(v.target)}, {"method", v.method}};
  if (!v.argument.empty()) out["argument"] = v.argument;
  return out;
}

// Only the target refers to an object; method and argument are text and need no mapping to the
// clone.
void remapAction(const FieldKind&, void* value, const CloneMap& map) {
  remapFieldValue(static_cast<UiActionCall*>(value)->target, map);
}

}  // namespace

const FieldKind& FieldCodec<UiActionCall>::kind() {
  static const FieldKind k = customFieldKind("action", readAction, writeAction, &field_parts::copy<UiActionCall>, remapAction);
  return k;
}

}  // namespace kd
