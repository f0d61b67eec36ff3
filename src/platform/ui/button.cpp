/*
 * Turns pointer events into a button's tint, squash animation and callbacks. A press sets
 * pressed_, and on an interactable button also starts the squash and tells the observers shared by
 * all buttons; a release records its time, which switches the animation from holding to springing
 * back. onAfterFrame then advances both effects from that state. Clicks arrive separately through
 * click, which does not check whether the button is interactable.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_pointer_router.h"

namespace kd {

KD_REGISTER_COMPONENT(Button, "Button");
static const bool kButtonTakesPresses = UiPointerRouter::registerHandlerType<Button>(PointerRoles::Press);

namespace {

constexpr float kSquashSeconds = 0.06f;   // down to the pressed size
constexpr float kSpringSeconds = 0.22f;   // back to rest after the release
constexpr float kOvershoot = 0.06f;       // how far past its size it springs

struct PressObserver {
  int id;
  std::function<void(Button&)> fn;
};
// A function-local static is built on first use, so observers can be added even while other files'
// static objects are being initialised.
std::vector<PressObserver>& pressObservers() {
  static std::vector<PressObserver> list;
  return list;
}
int& nextObserverId() {
  static int id = 1;
  return id;
}

}  // namespace

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// observer.
int Button::addPressObserver(std::function<void(Button&)> observer) {
  const int id = nextObserverId()++;
  pressObservers().push_back({id, std::move(observer)});
  return id;
}

bool Button::removePressObserver(int id) {
  auto& list = pressObservers();
  auto it = std::find_if(list.begin(), list.end(), [id](const PressObserver& o) { return o.id == id; });
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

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

// Disabled outranks pressed: a held button that stops being interactable shows disabledColor at
// once.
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

// Disabling in mid-press must not leave the button shrunk or pressed. The tint is written directly
// because applyTint would pick disabledColor for a button that is not interactable.
void Button::onDisabled() {
  pressed_ = false;
  endSquash();
  if (transition == ButtonTransition::ColorTint)
    if (Graphic* g = graphic()) g->tint = normalColor;
}

void Button::onPointerDown(const PointerEvent&) {
  pressed_ = true;
  applyTint();
  if (!isInteractable()) return;
  startSquash();
  // An observer may add or remove observers: this press tells the ones present when it began.
  const auto observers = pressObservers();
  for (const auto& o : observers)
    if (o.fn) guardedCall(this, "a press observer", [&] { o.fn(*this); });
}

void Button::onPointerUp(const PointerEvent&) {
  pressed_ = false;
  applyTint();
  // Only the first release is timed; a repeated one would restart the spring.
  if (squashing_ && releasedAt_ < 0) releasedAt_ = engine().time().unscaledTime;
}

void Button::onAfterFrame() {
  // Repeated every frame because the flag or a canvas group above can change without any event
  // reaching the button.
  applyTint();
  applySquash();
}

void Button::startSquash() {
  if (pressedScale == 1 || !std::isfinite(pressedScale)) return;
  // A press during the spring back keeps the earlier rest scale; reading the current one would
  // take a half-squashed size for the rest size, and the button would drift with quick presses.
  if (!squashing_) restScale_ = gameObject().localScale();
  squashing_ = true;
  releasedAt_ = -1;
}

void Button::applySquash() {
  if (!squashing_) return;
  const float dt = engine().time().unscaledDeltaTime;
  if (releasedAt_ < 0) {
    // Held: down to the pressed size within kSquashSeconds.
    const float step = (1 - pressedScale) * dt / kSquashSeconds;
    squash_ = squash_ > pressedScale ? std::max(pressedScale, squash_ - step) : std::min(pressedScale, squash_ + step);
  } else {
    // Let go: from wherever it is, past the rest size and back, as a damped swing.
    const float t = static_cast<float>(engine().time().unscaledTime - releasedAt_) / kSpringSeconds;
    if (t >= 1) {
      endSquash();
      return;
    }
    const float swing = std::sin(t * 3.14159265f);
    // With pressedScale 0.88, halfway (t = 0.5) gives 0.88 + 0.12 + 0.06 * 0.5 = 1.03, the peak.
    // Towards t = 1 the swing fades and the sum reaches 1, so endSquash restores the rest scale
    // without a jump.
    squash_ = pressedScale + (1 - pressedScale) * std::min(1.0f, t * 2) + kOvershoot * swing * (1 - t);
  }
  gameObject().setLocalScale({restScale_.x * squash_, restScale_.y * squash_, restScale_.z});
}

void Button::endSquash() {
  if (!squashing_) return;
  squashing_ = false;
  squash_ = 1;
  releasedAt_ = -1;
  gameObject().setLocalScale(restScale_);
}

}  // namespace kd
