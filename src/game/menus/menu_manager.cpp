#include "game/menus/menu_manager.h"

#include "game/audio/sound_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(MenuManager, "MenuManager");

namespace {
const bool kMenuActions = kd::UiActions::add<MenuManager>("ToggleSound", &MenuManager::ToggleSound) &&
                          kd::UiActions::add<MenuManager>("PlayButtonClickSound", &MenuManager::PlayButtonClickSound);
}  // namespace

void MenuManager::ToggleSound() { SoundManager::ToggleSound(); }

void MenuManager::PlayButtonClickSound() { SoundManager::PlaySound("ButtonClick"); }

void MenuManager::onCreated() { showSoundOffPictures(); }

void MenuManager::onStart() { showSoundOffPictures(); }

void MenuManager::showSoundOffPictures() {
  if (SoundManager::soundOn != 0 || !soundButton) return;
  SoundManager* sound = SoundManager::Instance();
  if (!sound) return;
  if (auto* image = soundButton->get<kd::Image>(); image && !sound->musicOffImageHolder.empty())
    image->sprite = sound->musicOffImageHolder;
  if (kd::GameObject* icon = soundButton->child(0))
    if (auto* image = icon->get<kd::Image>()) image->sprite = sound->musicOffSprite;
}
