#pragma once
// The boot companion of the daily rewards: it lives with the process-wide objects and writes the
// time of the last visit ("VremeQuit") whenever the application is paused or quits, in every
// scene. A child who always leaves the game from a level still finds the calendar next day.
#include "platform/core/engine.h"

class VisitTimeRecorder : public kd::Component {
 public:
  void onCreated() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;
};
