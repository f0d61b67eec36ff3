// Every button of the game answers a press with "ButtonClick", in every scene and dialog, wired
// or not: one observer of the engine's buttons, so no button can be left silent by its scene.
#include "game/audio/sound_manager.h"
#include "platform/ui/button.h"

namespace {
const int kButtonClickSound = kd::Button::addPressObserver([](kd::Button&) { SoundManager::PlaySound("ButtonClick"); });
}  // namespace
