/*
 * Remembers the requested setting and applies it to SDL's screen saver when the video subsystem is
 * up.
 */
#include "platform/host/device_screen.h"

#include <SDL.h>

namespace kd {

DeviceScreen::DeviceScreen(Engine& /*engine*/) {}

void DeviceScreen::setKeepScreenOn(bool on) {
  keepScreenOn_ = on;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // headless: recorded only
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

}  // namespace kd
