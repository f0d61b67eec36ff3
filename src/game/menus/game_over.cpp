/*
 * Acts on every enabling, so switching the object off and on asks for another ad.
 */
#include "game/menus/game_over.h"

#include "game/menus/ad_calls.h"
#include "platform/log/log.h"

KD_REGISTER_COMPONENT(GameOver, "GameOver");

void GameOver::onEnabled() {
  kd::Log::info("游戏结束");
  menu_ads::ShowChaPing();
}
