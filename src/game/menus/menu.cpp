/*
 * Wraps a panel's animator so that opening and closing come down to one bool, which the menu
 * manager sets through SetIsOpen. The bool does not touch the object's active state; callers
 * switch that separately. Two actions let buttons deactivate the panel or another named object.
 */
#include "game/menus/menu.h"

#include "platform/log/log.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(Menu, "Menu");

namespace {
const bool kActions = [] {
  kd::UiActions::add<Menu>("ResetObject", &Menu::ResetObject);
  kd::UiActions::add<Menu>("DisableObject", &Menu::DisableObject);
  return true;
}();
}  // namespace

void Menu::onCreated() {
  _animtor = get<kd::Animator>();
  // Creation goes on without an animator: IsOpen then answers false and SetIsOpen does nothing.
  if (!_animtor) kd::Log::error(describe() + ": a menu panel needs an Animator with the bool \"IsOpen\"");
  gameObject().rect().setOffsetMin({0, 0});
  gameObject().rect().setOffsetMax({0, 0});
}

bool Menu::IsOpen() const { return _animtor && _animtor->getBool("IsOpen"); }

void Menu::SetIsOpen(bool open) {
  if (_animtor) _animtor->setBool("IsOpen", open);
}

void Menu::ResetObject() { gameObject().setActive(false); }

void Menu::DisableObject(const std::string& name) {
  // The search covers the engine's objects, not just this panel's children, so the name should be
  // unique. An unknown name is ignored.
  if (kd::GameObject* object = engine().findByName(name); object && object->activeSelf()) object->setActive(false);
}
