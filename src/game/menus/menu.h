#pragma once
// A menu panel or popup: its animation controller opens and closes it on the bool "IsOpen".
// At creation the panel stretches itself over its parent (both rect offsets zero).
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"

class Menu : public kd::Component {
 public:
  kd::Handle<kd::Animator> _animtor;

  bool IsOpen() const;
  void SetIsOpen(bool open);

  // Deactivates the panel's own object.
  void ResetObject();
  // Deactivates the active object of that name, if there is one.
  void DisableObject(const std::string& name);

  static void declareFields(kd::FieldList<Menu>& f) { f.state("_animtor", &Menu::_animtor); }

  void onCreated() override;
};
