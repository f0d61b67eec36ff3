#pragma once
// Receivers for the events of the level's animations: the thermometer's reading climbing while
// its animation plays, a scene load, button and other sounds, and a drawing order change.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/text.h"

class AnimEvents : public kd::Component {
 public:
  // The thermometer's stored reading (its start value is set in the scene); the text shows it
  // 0.2 higher.
  double thermometerValue = 0;
  kd::Handle<kd::Text> thermometerText;

  void LoadScene();
  void PlayButtonClickSound(bool playButtonSound);
  void AddValueToThemometer();
  void PlaySound(const std::string& soundName);
  void SetOrderInLayer();

  static void declareFields(kd::FieldList<AnimEvents>& f);
};
