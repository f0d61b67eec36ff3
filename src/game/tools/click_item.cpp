/*
 * Opens a mini-game panel when the tool is tapped, and hands the tool over to its drag and
 * hold-over components once the game is completed. The drag component's enabled state is also the
 * gate for taps: it is off while the panel is open, and WatchPanel turns it on again if the panel
 * goes away first. Completion arrives through SwapGraphicsWhenMiniGameIsCompleted, whose flag
 * tells the watcher to leave the components alone.
 */
#include "game/tools/click_item.h"

#include "game/level/level_manager.h"
#include "game/menus/menu_manager.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "platform/core/content_error.h"
#include "platform/ui/ui_pointer_router.h"

KD_REGISTER_COMPONENT(ClickItem, "ClickItem");

// Taps on the tool's pictures reach the tool object.
static const bool kClickItemTakesPointer = kd::UiPointerRouter::registerHandlerType<ClickItem>();

void ClickItem::declareFields(kd::FieldList<ClickItem>& f) {
  f.setting("actualItemGraphics", &ClickItem::actualItemGraphics)
      .setting("miniGameNotPlayedGraphics", &ClickItem::miniGameNotPlayedGraphics)
      .state("miniGameCompleted", &ClickItem::miniGameCompleted)
      .setting("miniGamePanel", &ClickItem::miniGamePanel);
}

void ClickItem::onStart() {
  if (auto* hold = get<HoldItemOverItem>()) hold->setEnabled(false);
  if (actualItemGraphics) actualItemGraphics->setActive(false);
}

void ClickItem::onPointerDown(const kd::PointerEvent&) {
  auto* drag = get<ItemDragScript>();
  if (miniGameCompleted || !drag || !drag->enabled()) return;
  if (!miniGamePanel) throw kd::ContentError(gameObject().path() + ": ClickItem has no miniGamePanel");
  LevelManager* level = LevelManager::levelManager.get();
  MenuManager* menu = level ? level->menuManager.get() : nullptr;
  if (!menu) throw kd::ContentError(gameObject().path() + ": no level controller with a menuManager to show the mini-game");
  // Done before the popup request, so the tool is let go and heads home whether the panel is shown
  // or refused.
  drag->isHoldingItem = false;
  drag->returningToStartPosition = true;
  // Refused (another popup is on its way): the tool stays as it was, ready for the next tap.
  if (!menu->ShowPopUpMenu(miniGamePanel.get())) return;
  // Only after the panel was accepted: no watcher runs after a refusal, so nothing would turn the
  // drag component on again.
  drag->setEnabled(false);
  if (auto* hold = get<HoldItemOverItem>()) hold->setEnabled(false);
  startSequence("WatchPanel", WatchPanel(miniGamePanel));
}

// Checked once per frame. The wait ends on completion, when the panel or one of its parents is
// deactivated, or when the panel is destroyed.
kd::Sequence ClickItem::WatchPanel(kd::Handle<kd::GameObject> panel) {
  while (!miniGameCompleted && panel && panel->activeInHierarchy()) co_await kd::wait::frame();
  if (miniGameCompleted) co_return;
  if (auto* drag = get<ItemDragScript>()) {
    drag->setEnabled(true);
    drag->returningToStartPosition = true;
  }
}

void ClickItem::SwapGraphicsWhenMiniGameIsCompleted() {
  miniGameCompleted = true;
  if (actualItemGraphics) actualItemGraphics->setActive(true);
  if (miniGameNotPlayedGraphics) miniGameNotPlayedGraphics->setActive(false);
  if (auto* drag = get<ItemDragScript>()) drag->setEnabled(true);
  auto* hold = get<HoldItemOverItem>();
  if (hold) hold->setEnabled(true);
  setEnabled(false);
  // From here on the hold-over component plays its animations on the picture that is now visible.
  if (hold && actualItemGraphics) hold->anim = actualItemGraphics->get<kd::Animator>();
}
