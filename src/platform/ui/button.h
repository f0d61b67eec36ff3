#pragma once
// A UI button. A click is a pointer down and up on the button (the pointer routing decides)
// while it is interactable and the canvas groups above it allow interaction. A click runs the
// scene's wired "onClick" actions, then the listeners added at run time, in the order added.
// With the colour transition the target graphic is tinted by the button's state.
//
// Every button answers a press at once: it squashes to `pressedScale` of its size while held and
// springs back with a little overshoot when let go (real time, so it also answers while the game
// is paused), and the press observers hear of it (the game plays its click sound there). The
// squash touches the button's scale only while it runs, so animations own it the rest of the time.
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
  float pressedScale = 0.88f;  // 1: no squash
  std::vector<UiActionCall> onClick;

  // Told of every press on an interactable button, in the order added; the id removes one.
  static int addPressObserver(std::function<void(Button&)> observer);
  static bool removePressObserver(int id);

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

  // True while the squash or its spring back changes the button's scale.
  bool isSquashing() const { return squashing_; }

  static void declareFields(FieldList<Button>& f) {
    f.setting("interactable", &Button::interactable)
        .setting("transition", &Button::transition)
        .setting("targetGraphic", &Button::targetGraphic)
        .setting("normalColor", &Button::normalColor)
        .setting("pressedColor", &Button::pressedColor)
        .setting("disabledColor", &Button::disabledColor)
        .setting("pressedScale", &Button::pressedScale)
        .setting("onClick", &Button::onClick)
        .state("squashing", &Button::squashing_);
  }

 private:
  Graphic* graphic() const;
  void applyTint();
  void startSquash();
  void applySquash();
  void endSquash();
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
  bool pressed_ = false;
  bool squashing_ = false;
  Vec3 restScale_{1, 1, 1};
  float squash_ = 1;          // share of the rest scale shown now
  double releasedAt_ = -1;    // real time of the release, -1 while held
};

}  // namespace kd
