#include "game/minigames/mini_game_panel_close.h"

#include "game/level/level_manager.h"
#include "game/menus/menu.h"
#include "game/menus/menu_manager.h"
#include "game/tools/tool_targets.h"
#include "platform/log/log.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(MiniGamePanelClose, "MiniGamePanelClose");

static const bool kClosePanelAction = kd::UiActions::add<MiniGamePanelClose>("ClosePanel", &MiniGamePanelClose::ClosePanel);

namespace {
// The won panel stays this long: one beat of its pulsing star, the game's success animation.
constexpr double kWonPanelStays = 1.2;
}  // namespace

void MiniGamePanelClose::PlanSceneBuild(const kd::Engine&, kd::ScenePlan& plan, const std::string& objectPath) {
  const std::string tool = plan.settingPath(objectPath, "MiniGamePanelClose", "openingTool");
  if (tool.empty() || !plan.leavesOut(tool)) return;
  const std::string panel = plan.settingPath(objectPath, "MiniGamePanelClose", "panel");
  plan.leaveOut(panel.empty() ? objectPath : panel);
}

bool MiniGamePanelClose::panelOpen() {
  const Menu* menu = closing().get<Menu>();
  return closing().activeInHierarchy() && (!menu || menu->IsOpen());
}

void MiniGamePanelClose::onEnabled() {
  if (wonSign) startSequence("CloseWhenWon", CloseWhenWon(++watch_));
}

kd::Sequence MiniGamePanelClose::CloseWhenWon(unsigned watch) {
  // A panel shown again after its game was won keeps its sign and waits for the child.
  if (wonSign && wonSign->activeInHierarchy()) co_return;
  for (;;) {
    if (watch != watch_ || !wonSign || !panelOpen()) co_return;
    if (wonSign->activeInHierarchy()) break;
    co_await kd::wait::frame();
  }
  co_await kd::wait::seconds(kWonPanelStays);
  if (watch == watch_ && panelOpen()) ClosePanel();
}

void MiniGamePanelClose::ClosePanel() {
  kd::GameObject& closing = this->closing();
  LevelManager* level = LevelManager::levelManager.get();
  MenuManager* menus = level ? level->menuManager.get() : nullptr;
  const Menu* menu = closing.get<Menu>();
  if (menus) {
    // Already on its way out (closed by itself a moment ago): it is not closed a second time.
    if (!menu || menu->IsOpen()) menus->ClosePopUpMenu(&closing);
  } else {
    // Without a menu manager the panel still goes away: the child must never be shut in.
    kd::Log::error(describe() + ": no level menu manager to close the panel with; it is hidden directly");
    closing.setActive(false);
  }
  HoldItemOverItem* tool = openingTool.get();
  if (!tool) {
    kd::Log::error(describe() + ": openingTool is not set; the tool row cannot be given back");
    return;
  }
  tool_targets::setActive(tool->buttonsHolder, true);
  tool_targets::setActive(tool->tutorialObjectHolder, false);
  tool->EnableMovementForAllItems();
}
