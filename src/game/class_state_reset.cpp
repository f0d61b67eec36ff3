// Every class-level field of the game goes back to its value at process start here, in one
// place: the engine runs this whenever it starts again (a script's restart, a test's new world),
// so a second start sees the settings store and nothing left from the first.
#include "game/ads/ad_empty.h"
#include "game/ads/ad_module_manager.h"
#include "game/ads/ads_manager.h"
#include "game/ads/extra_info_module.h"
#include "game/ads/load_image.h"
#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/menus/daily_rewards.h"
#include "game/menus/rate.h"
#include "game/minigames/bone_puzzle_manager.h"
#include "game/minigames/magic_potion_manager.h"
#include "game/minigames/mouth_bacteria_item_game_manager.h"
#include "game/state/global_variables.h"
#include "platform/core/class_state_resets.h"

namespace {

const bool registered = kd::ClassStateResets::add([] {
  GlobalVariables::ResetClassState();
  SoundManager::ResetClassState();
  LevelManager::ResetClassState();
  AdsManager::ResetClassState();
  ZELK::AdModule::AdModuleManager::ResetClassState();
  ExtraInfoModule::ResetClassState();
  DailyRewards::ResetClassState();
  Rate::ResetClassState();
  AdEmpty::ResetClassState();
  LoadImage::ResetClassState();
  BonePuzzleManager::ResetClassState();
  MagicPotionManager::ResetClassState();
  MouthBacteriaItemGameManager::ResetClassState();
});

}  // namespace
