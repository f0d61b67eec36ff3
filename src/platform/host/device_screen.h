#pragma once
// The device screen's power settings. Keeping the screen on is recorded here (the host activity
// or the window reads it); on the desktop the screen saver is held off while the video
// subsystem runs.
namespace kd {

class Engine;

class DeviceScreen {
 public:
  explicit DeviceScreen(Engine& engine);

  // True: the screen never dims or sleeps while the application runs.
  void setKeepScreenOn(bool on);
  bool keepScreenOn() const { return keepScreenOn_; }

 private:
  bool keepScreenOn_ = false;
};

}  // namespace kd
