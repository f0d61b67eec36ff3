#include "app/bot/tool_player.h"

#include <algorithm>
#include <cmath>

#include "game/tools/click_item.h"
#include "game/tools/dressing_item.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "game/tools/taping_item.h"

namespace kd::app {
namespace {

// Longest time the bot gives one target before it calls the tool stuck.
constexpr double kTargetSeconds = 20;
// Largest step of the finger in one frame (screen pixels): a quick but plausible drag.
constexpr float kStepPixels = 30;
constexpr float kCloseEnough = 6;
// A rub is a stroke right then back, each a fifth of a second.
constexpr float kRubPixels = 40;
constexpr int kRubFrames = 12;

Vec2 clampStep(Vec2 v, float most) {
  float l = v.length();
  return l <= most ? v : v * (most / l);
}

bool targetDone(const GameObject& tool, size_t index) {
  if (auto* hold = tool.get<HoldItemOverItem>()) return index < hold->itemsDone.size() && hold->itemsDone[index];
  if (auto* taping = tool.get<TapingItem>()) return index < taping->itemsDone.size() && taping->itemsDone[index];
  return true;
}

std::vector<Handle<GameObject>> targetsOf(const GameObject& tool) {
  if (auto* hold = tool.get<HoldItemOverItem>()) return hold->targetItems;
  if (auto* taping = tool.get<TapingItem>()) return taping->targetItems;
  return {};
}

// One frame of steering: moves the finger so that the held tool's collider comes onto the
// target's; the offset between finger and tool is whatever the drag keeps, measured live.
float steer(BotHands& hands, const GameObject& tool, const GameObject& target, float gain) {
  Vec2 error = hands.colliderOnScreen(target) - hands.colliderOnScreen(tool);
  float off = error.length();
  hands.moveTo(hands.pointer() + clampStep(error * gain, kStepPixels), 1);
  return off;
}

// Something the tool opened on top of the level: a choice popup or a mini-game panel.
bool somethingOpened(const Handle<GameObject>& tool) { return openChoicePopup() || openPanel(tool.get()); }

// Plays what the tool opened; the finger is lifted first (the popup took the tool away).
ToolPlay playOpened(BotHands& hands, const Handle<GameObject>& tool, BotNotes& notes) {
  if (hands.held()) hands.up();
  OpenedPlay played;
  if (Handle<GameObject> popup = openChoicePopup()) played = playChoicePopup(hands, popup, notes);
  else played = playPanel(hands, openPanel(tool.get()), notes);
  return {played.ok, played.why, played.noRoutine};
}

bool bringOnto(BotHands& hands, const Handle<GameObject>& tool, const Handle<GameObject>& target, size_t index, double seconds) {
  const int limit = BotHands::framesFor(seconds);
  int close = 0;
  for (int i = 0; i < limit && tool && target && !hands.stopped(); ++i) {
    close = steer(hands, *tool, *target, 0.6f) <= kCloseEnough ? close + 1 : 0;
    // A just-drag tool finishes its spot on the first touch; others may open a popup there.
    if (close >= 3 || targetDone(*tool, index) || somethingOpened(tool)) return true;
  }
  return false;
}

std::string nameOf(const Handle<GameObject>& object) { return object ? object->path() : "(gone)"; }

bool grab(BotHands& hands, const Handle<GameObject>& tool) {
  // A tool gliding home is grabbed where it is.
  hands.down(hands.screenOf(*tool));
  auto* drag = tool ? tool->get<ItemDragScript>() : nullptr;
  return !drag || drag->isHoldingItem;
}

// Hold, rub, just-drag, wait and popup tools: onto each target in turn, held still or rubbed until
// done; a popup or panel opened on the way is played before going on.
ToolPlay playOverTargets(BotHands& hands, GameObject& toolObject, ToolKind kind, BotNotes& notes) {
  Handle<GameObject> tool(&toolObject);
  auto targets = targetsOf(toolObject);
  for (size_t i = 0; i < targets.size(); ++i) {
    if (!tool) return {false, "the tool was destroyed while in use"};
    if (targetDone(*tool, i)) continue;
    Handle<GameObject> target = targets[i];
    if (!target) continue;
    // A popup another tool opened late (after its work on the spot) is dealt with first.
    if (!hands.held())
      if (Handle<GameObject> late = panelLeftOpen(*tool)) {
        OpenedPlay played = playPanel(hands, late, notes);
        if (!played.ok) return {false, played.why, played.noRoutine};
      }
    if (!hands.held() && !grab(hands, tool)) {
      hands.up();
      return {false, "the tool did not come up when grabbed"};
    }
    if (!bringOnto(hands, tool, target, i, 5)) {
      hands.up();
      return {false, "could not bring the tool onto " + nameOf(target)};
    }
    const Vec2 rest = hands.pointer();
    const int limit = BotHands::framesFor(kTargetSeconds);
    int frame = 0;
    while (tool && !targetDone(*tool, i) && frame < limit && !hands.stopped()) {
      if (somethingOpened(tool)) {
        ToolPlay opened = playOpened(hands, tool, notes);
        if (!opened.ok) return opened;
        ++frame;
        continue;
      }
      if (!hands.held()) {
        // Let go by the tool (a popup took it, a wait ran out): grabbed again and brought back.
        if (!grab(hands, tool) || !bringOnto(hands, tool, target, i, 5)) {
          hands.up();
          return {false, "could not bring the tool back onto " + nameOf(target)};
        }
        ++frame;
        continue;
      }
      if (kind == ToolKind::Rub) {
        hands.moveTo(rest + Vec2{kRubPixels, 0}, kRubFrames);
        hands.moveTo(rest, kRubFrames);
        frame += 2 * kRubFrames;
      } else {
        if (target) steer(hands, *tool, *target, 0.3f);
        else hands.frame();
        ++frame;
      }
    }
    if (tool && !targetDone(*tool, i)) {
      hands.up();
      return {false, "target " + nameOf(target) + " was not done after " + std::to_string(static_cast<int>(kTargetSeconds)) + " s"};
    }
  }
  if (hands.held()) hands.up();
  // A popup or panel opened by the last spot, and a wait tool's wait.
  if (tool && somethingOpened(tool)) {
    ToolPlay opened = playOpened(hands, tool, notes);
    if (!opened.ok) return opened;
  }
  return {true, {}};
}

// Taping tools: onto the spot until they sit on it, then tapped until it is taped.
ToolPlay playTaping(BotHands& hands, GameObject& toolObject) {
  Handle<GameObject> tool(&toolObject);
  Handle<TapingItem> taping(toolObject.get<TapingItem>());
  auto targets = taping->targetItems;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (!taping) return {false, "the tool was destroyed while in use"};
    if (taping->itemsDone.size() > i && taping->itemsDone[i]) continue;
    Handle<GameObject> target = targets[i];
    if (!target) continue;
    hands.down(hands.screenOf(*tool));
    const int limit = BotHands::framesFor(5);
    for (int f = 0; f < limit && taping && !taping->readyForTapping && target && !hands.stopped(); ++f) steer(hands, *tool, *target, 0.6f);
    hands.up();
    if (!taping || !taping->readyForTapping) return {false, "the tool did not settle on " + nameOf(target)};
    bool taped = hands.waitUntil(
        [&] {
          if (!taping || (taping->itemsDone.size() > i && taping->itemsDone[i])) return true;
          if (taping->readyForTapping && taping->canTap) hands.tap(hands.screenOf(*tool));
          return false;
        },
        kTargetSeconds);
    if (!taped) return {false, "spot " + nameOf(target) + " was not taped after " + std::to_string(static_cast<int>(kTargetSeconds)) + " s"};
  }
  return {true, {}};
}

}  // namespace

const char* toolKindName(ToolKind kind) {
  switch (kind) {
    case ToolKind::Hold: return "hold";
    case ToolKind::Rub: return "rub";
    case ToolKind::Taping: return "taping";
    case ToolKind::JustDrag: return "just-drag";
    case ToolKind::Wait: return "wait";
    case ToolKind::Popup: return "popup";
    case ToolKind::Panel: return "panel";
    case ToolKind::Click: return "click";
    case ToolKind::Unknown: break;
  }
  return "unknown";
}

ToolKind toolKindOf(const GameObject& tool) {
  if (auto* click = tool.get<ClickItem>(); click && click->enabled() && !click->miniGameCompleted) return ToolKind::Click;
  if (tool.get<TapingItem>()) return ToolKind::Taping;
  if (auto* hold = tool.get<HoldItemOverItem>()) {
    if (hold->opensPanel || hold->thisItemOpensMiniGame) return ToolKind::Panel;
    if (hold->opensPopup || hold->justOpensPopup) return ToolKind::Popup;
    if (hold->justDragToAppropriatePlace) return ToolKind::JustDrag;
    if (hold->needsWaitTime) return ToolKind::Wait;
    return hold->rub ? ToolKind::Rub : ToolKind::Hold;
  }
  return ToolKind::Unknown;
}

bool toolFinished(const GameObject& tool) {
  if (auto* hold = tool.get<HoldItemOverItem>()) return hold->CheckIfAllItemsAreFinished();
  if (auto* taping = tool.get<TapingItem>()) return taping->CheckIfAllItemsAreFinished();
  return false;
}

bool toolReady(const GameObject& tool) {
  if (auto* dressing = tool.get<DressingItem>(); dressing && !dressing->CheckIfLastTwoItemsAreFinished()) return false;
  if (auto* hold = tool.get<HoldItemOverItem>(); hold && hold->itemNeedsToBeDoneBeforeThisOne && hold->itemThatNeedToBeDone)
    return hold->itemThatNeedToBeDone->CheckIfAllItemsAreFinished();
  return true;
}

// A tool that opens its mini-game when tapped, and afterwards works as a hold-over tool.
ToolPlay playClick(BotHands& hands, GameObject& toolObject, BotNotes& notes) {
  Handle<GameObject> tool(&toolObject);
  hands.tap(toolObject);
  Handle<GameObject> panel;
  if (!hands.waitUntil([&] { return static_cast<bool>(panel = openPanel(tool.get())); }, 3))
    return {false, "tapping it opened no mini-game"};
  OpenedPlay played = playPanel(hands, panel, notes);
  if (!played.ok) return {false, played.why, played.noRoutine};
  if (!tool) return {false, "the tool was destroyed by its mini-game"};
  hands.waitUntil([&] { return !panel || !panel->activeInHierarchy(); }, 3);
  return playOverTargets(hands, *tool, ToolKind::Hold, notes);
}

ToolPlay playTool(BotHands& hands, GameObject& tool, BotNotes& notes) {
  Handle<GameObject> handle(&tool);
  const ToolKind kind = toolKindOf(tool);
  ToolPlay played;
  switch (kind) {
    case ToolKind::Hold:
    case ToolKind::Rub:
    case ToolKind::JustDrag:
    case ToolKind::Wait:
    case ToolKind::Popup:
    case ToolKind::Panel: played = playOverTargets(hands, tool, kind, notes); break;
    case ToolKind::Taping: played = playTaping(hands, tool); break;
    case ToolKind::Click: played = playClick(hands, tool, notes); break;
    case ToolKind::Unknown: return {false, "the bot does not know how to play this tool"};
  }
  if (!played.ok) return played;
  if (!handle) return {false, "the tool was destroyed while in use"};
  // A wait tool reports once its wait is over; a sub-item never reports (its parent does).
  if (auto* hold = handle->get<HoldItemOverItem>(); hold && !hold->subItem) {
    Handle<HoldItemOverItem> reporter(hold);
    double patience = 3 + (hold->needsWaitTime ? static_cast<double>(hold->waitTime) : 0);
    hands.waitUntil([&] { return !reporter || reporter->reportedToLevel(); }, patience);
  }
  // Home again: the tool glides back and the hint panel gives way to the buttons.
  hands.waitUntil(
      [&] {
        auto* drag = handle ? handle->get<ItemDragScript>() : nullptr;
        return !drag || (!drag->isHoldingItem && !drag->returningToStartPosition);
      },
      3);
  return played;
}

std::vector<Handle<GameObject>> subItemToolsOf(GameObject& panel) {
  std::vector<Handle<GameObject>> tools;
  for (HoldItemOverItem* hold : panel.findAllInChildren<HoldItemOverItem>())
    if (hold->subItem) tools.emplace_back(&hold->gameObject());
  return tools;
}

OpenedPlay playSubItemPanel(BotHands& hands, const Handle<GameObject>& panel, BotNotes& notes) {
  // What is on the panel is only where it looks once the panel stands still.
  hands.wait(1.0);
  for (const Handle<GameObject>& tool : subItemToolsOf(*panel)) {
    if (!panel || !panel->activeInHierarchy()) return {false, "the panel closed before its tools were played"};
    if (!tool || toolFinished(*tool) || !tool->activeInHierarchy()) continue;
    ToolPlay played = playTool(hands, *tool, notes);
    if (!played.ok) return {false, (tool ? tool->name() : std::string("a sub-item tool")) + ": " + played.why, played.noRoutine};
  }
  if (!panel) return {false, "the panel was destroyed while its tools were played"};
  return closeFinishedPanel(hands, panel, "the tools of " + panel->path());
}

}  // namespace kd::app
