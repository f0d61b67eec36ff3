#include "platform/ui/button.h"

#include <algorithm>

#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_pointer_router.h"

namespace kd {

KD_REGISTER_COMPONENT(Button, "Button");
static const bool kButtonTakesPresses = UiPointerRouter::registerHandlerType<Button>(PointerRoles::Press);

int Button::addListener(std::function<void()> listener) {
  int id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

bool Button::removeListener(int id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void Button::removeAllListeners() { listeners_.clear(); }

void Button::click() {
  // A listener may add or remove listeners: this click calls the ones present when it began.
  auto calls = onClick;
  auto listeners = listeners_;
  for (const auto& call : calls) call.invoke();
  for (const auto& l : listeners)
    if (l.fn) guardedCall(this, "a click listener", l.fn);
}

bool Button::isInteractable() const { return interactable && canvasGroupStateOf(gameObject()).interactable; }

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return get<Graphic>();
}

void Button::applyTint() {
  if (transition != ButtonTransition::ColorTint) return;
  Graphic* g = graphic();
  if (!g) return;
  if (!isInteractable()) g->tint = disabledColor;
  else if (pressed_) g->tint = pressedColor;
  else g->tint = normalColor;
}

void Button::onCreated() {
  engine().service<UiPointerRouter>();
  applyTint();
}

void Button::onDisabled() {
  pressed_ = false;
  if (transition == ButtonTransition::ColorTint)
    if (Graphic* g = graphic()) g->tint = normalColor;
}

void Button::onPointerDown(const PointerEvent&) {
  pressed_ = true;
  applyTint();
}

void Button::onPointerUp(const PointerEvent&) {
  pressed_ = false;
  applyTint();
}

void Button::onAfterFrame() { applyTint(); }

}  // namespace kd
