/*
 * Polls LevelManager::allItemsDone every frame; told_ limits the log to each change to true.
 */
#include "game/ads/check_level.h"

#include "game/level/level_manager.h"
#include "platform/log/log.h"

KD_REGISTER_COMPONENT(CheckLevel, "CheckLevel");

void CheckLevel::onFrame() {
  if (!LevelManager::allItemsDone) {
    told_ = false;
    return;
  }
  if (told_) return;
  told_ = true;
  kd::Log::info("全部完成");
}
