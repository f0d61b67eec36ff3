#pragma once
// Shows the frame rate in the UI text of its own object, refreshed every `updateInterval` real
// seconds: the average of the frames' rates (time scale over real frame length, so a paused game
// shows 0.00), red below 15, yellow below 25, green otherwise. `screenresolution`, when set,
// gets the screen size once at start.
#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace kd {

class FPS_Counter : public Component {
 public:
  float updateInterval = 0.5f;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;
  Handle<Text> FPS_Text;
  Handle<Text> screenresolution;

  // "24.90 FPS".
  static std::string FormatRate(float fps);
  static Color RateColor(float fps);

  static void declareFields(FieldList<FPS_Counter>& f) {
    f.setting("updateInterval", &FPS_Counter::updateInterval)
        .setting("screenresolution", &FPS_Counter::screenresolution)
        .state("accum", &FPS_Counter::accum)
        .state("frames", &FPS_Counter::frames)
        .state("timeleft", &FPS_Counter::timeleft)
        .state("FPS_Text", &FPS_Counter::FPS_Text);
  }

  void onStart() override;
  void onFrame() override;
};

}  // namespace kd
