#pragma once
// Named actions that scene files wire to buttons without code. A component type registers its
// callable methods once (by type and method name); a button's "onClick" list names a target
// object and a method, written "Type.Method" or just "Method", with an optional text argument:
//
//   "onClick": [{"target": "Canvas", "method": "MenuManager.ShowPopUpMenu",
//                "argument": "Canvas/PopUps/PopUpRate"}]
//
// "GameObject.SetActive" ("true"/"false") is built in. The loader checks that the target has a
// component with the method, so a typo is a content error naming the file and the object.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/field_codec.h"

namespace kd {

using UiAction = std::function<void(Component&, const std::string& argument)>;

class UiActions {
 public:
  // Registers `method` of component type T. Returns true (for static registration).
  template <class T>
  static bool add(std::string method, std::function<void(T&, const std::string&)> fn) {
    return addFor(typeid(T), std::move(method), [fn = std::move(fn)](Component& c, const std::string& arg) {
      fn(static_cast<T&>(c), arg);
    });
  }
  template <class T>
  static bool add(std::string method, void (T::*member)(const std::string&)) {
    return add<T>(std::move(method), std::function<void(T&, const std::string&)>([member](T& t, const std::string& a) { (t.*member)(a); }));
  }
  template <class T>
  static bool add(std::string method, void (T::*member)()) {
    return add<T>(std::move(method), std::function<void(T&, const std::string&)>([member](T& t, const std::string&) { (t.*member)(); }));
  }
  static bool addFor(std::type_index type, std::string method, UiAction fn);

  // True when the object has a component that offers the method (or it is a built-in one).
  static bool canInvoke(const GameObject& target, std::string_view method);
  // Calls the method on the first component of the object that offers it. False (and a logged
  // error naming the object) when none does; a throwing action is logged by the guard.
  static bool invoke(GameObject& target, std::string_view method, const std::string& argument);

  // Argument helpers for actions.
  // An object path relative to the component's object ("./Child", "..", "../Sibling") or from the roots.
  static GameObject* objectArgument(const Component& self, const std::string& argument);
  static std::optional<int> intArgument(std::string_view argument);
  static std::optional<float> floatArgument(std::string_view argument);
  static std::optional<bool> boolArgument(std::string_view argument);
};

// One wired call of a button's "onClick" list.
struct UiActionCall {
  Handle<GameObject> target;
  std::string method;
  std::string argument;
  // Runs the call; false when the target is gone or has no such method.
  bool invoke() const;
};

// {"target": path, "method": name(, "argument": value)}; ui_actions.cpp.
template <>
struct FieldCodec<UiActionCall> {
  static const FieldKind& kind();
};

}  // namespace kd
