#pragma once
// A UI button. A click is a pointer down and up on the button (the pointer routing decides)
// while it is interactable and the canvas groups above it allow interaction. A click runs the
// scene's wired "onClick" actions, then the listeners added at run time, in the order added.
// With the colour transition the target graphic is tinted by the button's state.
#include <functional>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_actions.h"
#include "platform/ui/ui_enum_codec.h"

namespace kd {

enum class ButtonTransition { None = 0, ColorTint = 1 };
KD_NAMED_ENUM(ButtonTransition, "None", "ColorTint");

class Button : public Component {
 public:
  bool interactable = true;
  ButtonTransition transition = ButtonTransition::ColorTint;
  Handle<Graphic> targetGraphic;  // empty: the graphic on the button's own object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  std::vector<UiActionCall> onClick;

  // Run-time listeners; the id removes one again.
  int addListener(std::function<void()> listener);
  bool removeListener(int id);
  void removeAllListeners();
  size_t listenerCount() const { return listeners_.size(); }
  // Runs the wired actions and the listeners (whatever the state; the pointer routing checks it).
  void click();
  // The button's own flag and the canvas groups above it.
  bool isInteractable() const;
  bool isPressed() const { return pressed_; }

  void onCreated() override;
  void onDisabled() override;
  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  void onAfterFrame() override;

  static void declareFields(FieldList<Button>& f) {
    f.setting("interactable", &Button::interactable)
        .setting("transition", &Button::transition)
        .setting("targetGraphic", &Button::targetGraphic)
        .setting("normalColor", &Button::normalColor)
        .setting("pressedColor", &Button::pressedColor)
        .setting("disabledColor", &Button::disabledColor)
        .setting("onClick", &Button::onClick);
  }

 private:
  Graphic* graphic() const;
  void applyTint();
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
  bool pressed_ = false;
};

}  // namespace kd
