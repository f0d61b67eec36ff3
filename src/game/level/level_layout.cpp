#include "game/level/level_layout.h"

#include <algorithm>
#include <array>

#include "game/level/level_manager.h"
#include "game/level/levels_file.h"
#include "game/level/phase_markers.h"
#include "game/tools/dressing_item.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/item_drag_script.h"
#include "game/tools/taping_item.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/core/content_error.h"
#include "platform/scene/scene_manager.h"

namespace level_layout {
namespace {

constexpr const char* kDressingToolName = "DressingItem";
// With the usual layout (three-tool phases first) list positions 6 and 7 are the first two tools
// of the third phase: the dressing tool waits for them.
constexpr size_t kFirstOfLastTwo = 6;
constexpr size_t kSecondOfLastTwo = 7;

// Who is being set up, for the complaints.
class Context {
 public:
  // The location text is built once, up front. A scene without a name simply drops the
  // "<scene>.json: " part.
  Context(LevelManager& level, const std::string& levelId) : level(level) {
    const std::string& scene = level.engine().scenes().activeSceneName();
    where_ = (scene.empty() ? std::string() : scene + ".json: ") + level.gameObject().path() + ": " +
             std::string(LevelsFile::kFileName) + " level \"" + levelId + "\"";
  }
  // Does not return, so the lookups below can go straight on to use what they have just checked.
  [[noreturn]] void fail(const std::string& what) const { throw kd::ContentError(where_ + ": " + what); }
  const std::string& where() const { return where_; }

  // The tool at position j of the level's list (null when allItems has no object there).
  kd::GameObject* toolAt(size_t j) const {
    // Two lookups, each with its own check: position j gives an index, and the index gives the
    // tool. Messages count positions from 1, so j = 2 is reported as entry 3, while the index
    // itself is printed as written.
    const auto& indices = level.thisCharacterItemsIndices;
    if (j >= indices.size())
      fail("itemsList has " + std::to_string(static_cast<long long>(indices.size())) + " entries, the layout needs entry " +
           std::to_string(static_cast<long long>(j) + 1));
    const int index = indices[j];
    if (index < 0 || static_cast<size_t>(index) >= level.allItems.size())
      fail("itemsList entry " + std::to_string(static_cast<long long>(j) + 1) + " is " + std::to_string(index) + ", outside allItems (" +
           std::to_string(static_cast<long long>(level.allItems.size())) + " tools)");
    return level.allItems[static_cast<size_t>(index)].get();
  }

  // A tool the level lists but the scene does not have stands nowhere, like an object that is no
  // tool; that is said once, so the gap in its row has a reason.
  void reportMissingTool(size_t j) const {
    const int index = level.thisCharacterItemsIndices[j];
    if (std::find(reported_.begin(), reported_.end(), index) != reported_.end()) return;
    reported_.push_back(index);
    kd::Log::error(where_ + ": itemsList entry " + std::to_string(static_cast<long long>(j) + 1) + " is tool " + std::to_string(index) +
                   ", which the scene does not have (allItems entry " + std::to_string(index) + " is empty): its row stops there");
  }

  // Unlike toolAt, an empty entry is an error here too, because the caller needs a real marker to
  // hand over.
  kd::GameObject& sharedMarker(size_t k) const {
    if (k >= level.finishedItemsMarkers.size() || !level.finishedItemsMarkers[k])
      fail("finishedItemsMarkers has no entry " + std::to_string(static_cast<long long>(k)));
    return *level.finishedItemsMarkers[k];
  }

  // Found by object name and not through the level's tool list, so the object's name in the scene
  // must match exactly.
  DressingItem& dressingTool() const {
    kd::GameObject* object = level.engine().findByName(kDressingToolName, true);
    if (!object) fail(std::string("the scene has no object named \"") + kDressingToolName + "\"");
    auto* dressing = object->get<DressingItem>();
    if (!dressing) fail(std::string("the object \"") + kDressingToolName + "\" has no DressingItem");
    return *dressing;
  }

  const kd::Sprite& dressingSprite(int patient) const {
    if (patient < 0 || static_cast<size_t>(patient) >= level.dressingSprites.size())
      fail("dressingSprites has no entry for patient " + std::to_string(patient));
    return level.dressingSprites[static_cast<size_t>(patient)];
  }

  LevelManager& level;

 private:
  std::string where_;
  mutable std::vector<int> reported_;
};

// `k` is a position in allItems; the level's list holds such positions as its values.
bool usedByLevel(const LevelManager& level, size_t k) {
  const auto& indices = level.thisCharacterItemsIndices;
  return std::find(indices.begin(), indices.end(), static_cast<int>(k)) != indices.end();
}

// The target list belongs to a component of the tool itself, so the spots must go first and the
// tool last. Empty handles in the list are skipped.
void destroyWithTargets(kd::GameObject& tool, std::vector<kd::Handle<kd::GameObject>>& targets) {
  for (auto& target : targets)
    if (target) target->destroy();
  tool.destroy();
}

kd::GameObject& makeMarker(const Context& c, const kd::GameObject& tool);

// Places one tool of a row: position, its set-up, its home, its marker.
void placeTool(const Context& c, kd::GameObject& tool, ToolKind kind, std::string_view countText, size_t slot, int phase) {
  const int x = c.level.distanceBetweenPhases * phase + SlotOffset(countText, slot, kind);
  tool.setLocalPosition({static_cast<float>(x), kToolRowY, 0});
  if (kind == ToolKind::HoldOver)
    tool.get<HoldItemOverItem>()->SetItemAwake();
  else
    tool.get<TapingItem>()->SetItemAwake();
  auto* drag = tool.get<ItemDragScript>();
  if (!drag) c.fail("the tool \"" + tool.path() + "\" has no ItemDragScript");
  drag->ItemDragAwake();

  const MarkerStep step = MarkerFor(countText, slot, phase, kind);
  kd::Handle<kd::GameObject>* holder = MarkerHolderOf(tool);
  if (step.shared) *holder = &c.sharedMarker(*step.shared);
  // A tool that keeps its own marker but has none in the scene gets one: without a marker its
  // finish would never be shown nor counted, and the phase could not be finished.
  if (step.place && !*holder) *holder = &makeMarker(c, tool);
  if (step.place) PlaceMarker(**holder, tool);
}

// A done marker of the tool's own, made like the shared marker 3 and beside it.
kd::GameObject& makeMarker(const Context& c, const kd::GameObject& tool) {
  kd::GameObject& pattern = c.sharedMarker(3);
  kd::GameObject* marker = c.level.engine().clone(pattern, pattern.parent());
  marker->setName(tool.name() + "Marker");
  if (kd::Animator* animator = marker->get<kd::Animator>()) animator->play("ItemNotDone");
  return *marker;
}

// Hands the first two tools of the third phase to the dressing tool as they are placed.
void dressingHook(const Context& c, size_t slot, size_t i, int patient) {
  // `i` has already moved past the tool just placed, hence the + 1. With rows of 3, 3 and 3, the
  // third row's first tool is list position 6 and arrives here with slot 0 and i = 7.
  if (slot == 0 && i == kFirstOfLastTwo + 1) {
    DressingItem& dressing = c.dressingTool();
    if (dressing.lastTwoItems.size() < 2) dressing.lastTwoItems.resize(2);
    dressing.lastTwoItems[0] = c.toolAt(kFirstOfLastTwo);
  } else if (slot == 1 && i == kSecondOfLastTwo + 1) {
    DressingItem& dressing = c.dressingTool();
    if (dressing.lastTwoItems.size() < 2) dressing.lastTwoItems.resize(2);
    dressing.lastTwoItems[1] = c.toolAt(kSecondOfLastTwo);
    auto* hold = dressing.get<HoldItemOverItem>();
    if (!hold) c.fail(std::string("the object \"") + kDressingToolName + "\" has no HoldItemOverItem");
    // The patient's dressing picture also serves as the tutorial image, set together with the
    // second tool.
    hold->thisItemTutorialImage = c.dressingSprite(patient);
  }
}

}  // namespace

// --- tables ----------------------------------------------------------------------------------

ToolKind KindOf(const kd::GameObject* tool) {
  // An empty allItems entry ends up here as well, so the layout treats it like an object without a
  // tool component.
  if (!tool) return ToolKind::Neither;
  if (tool->get<HoldItemOverItem>()) return ToolKind::HoldOver;
  if (tool->get<TapingItem>()) return ToolKind::Taping;
  return ToolKind::Neither;
}

// The match is exact: "03" or " 3" gives 0. LayOutPhases therefore passes the text of the checked
// number and not the text from the file.
size_t SlotCount(std::string_view countText) {
  constexpr std::array<std::string_view, 5> kTexts{"1", "2", "3", "4", "5"};
  for (size_t n = 0; n < kTexts.size(); ++n)
    if (countText == kTexts[n]) return n + 1;
  return 0;
}

// Rows of three, four and five tools are centred on 0 with steps of 200, 140 and 140. A slot
// beyond the row, or an unknown count text, gives 0.
int SlotOffset(std::string_view countText, size_t slot, ToolKind kind) {
  static constexpr int kThree[] = {-200, 0, 200};
  static constexpr int kFour[] = {-210, -70, 70, 210};
  static constexpr int kFive[] = {-280, -140, 0, 140, 280};
  switch (SlotCount(countText)) {
    case 1: return 0;
    // The second tool stays at 70, so a hold-over tool in front leaves a gap of 180 and a taping
    // tool one of 140.
    case 2: return slot == 0 ? (kind == ToolKind::Taping ? -70 : -110) : 70;
    case 3: return slot < 3 ? kThree[slot] : 0;
    case 4: return slot < 4 ? kFour[slot] : 0;
    case 5: return slot < 5 ? kFive[slot] : 0;
    default: return 0;
  }
}

// The two answers are independent. In a three-tool row, slot 1 of phase 0 gives marker 1, placed
// now; the same slot in phase 1 gives no shared marker and no placing, so its marker is left as it
// is.
MarkerStep MarkerFor(std::string_view countText, size_t slot, int phase, ToolKind kind) {
  switch (SlotCount(countText)) {
    case 1:
    case 2:
      // The first hold-over tool of a one- or two-tool row shares marker 3.
      if (slot == 0 && kind == ToolKind::HoldOver) return {3, true};
      return {std::nullopt, true};
    case 3:
      // Later three-tool rows get markers 0 to 2 when their phase is entered.
      if (phase == 0) return {slot, true};
      return {std::nullopt, false};
    case 4:
    case 5: return {std::nullopt, true};
    default: return {std::nullopt, false};
  }
}

// Reads the tool's current position, so the tool must be in place first: a tool at x = 200 gets
// its marker at x = 245.
void PlaceMarker(kd::GameObject& marker, const kd::GameObject& tool) {
  marker.setLocalPosition({tool.localPosition().x + kMarkerOffsetX, kMarkerY, 0});
}

kd::Handle<kd::GameObject>* MarkerHolderOf(kd::GameObject& tool) {
  // Same order of tests as KindOf, so an object carrying both components is handled as hold-over
  // in both places. The pointer is good only as long as that component lives.
  if (auto* hold = tool.get<HoldItemOverItem>()) return &hold->finishedUsingItemMarkHolder;
  if (auto* taping = tool.get<TapingItem>()) return &taping->finishedUsingItemMarkHolder;
  return nullptr;
}

// --- the set-up ------------------------------------------------------------------------------

void SetUpLevel(LevelManager& level, const LevelDefinition& definition, int selectedCharacterIndex) {
  // Not an error that stops the set-up (the patient is still shown), but never a silent one.
  if (!definition.found)
    kd::Log::error(Context(level, definition.id).where() + ": the level file has no entry for this patient (id \"" + definition.id +
                   "\"): no phases and no tools");
  level.numberOfPhases = definition.numberOfPhases;
  // Adds to the end and does not clear, so list position 0 is the definition's first tool only if
  // the controller's lists start out empty.
  const auto append = [](std::vector<int>& to, const std::vector<int>& from) { to.insert(to.end(), from.begin(), from.end()); };
  append(level.thisCharacterItemsIndices, definition.thisCharacterItemsIndices);
  append(level.itemDependOnThisItemIndices, definition.itemDependOnThisItemIndices);
  append(level.itemNeedToBeDoneBeforeIndices, definition.itemNeedToBeDoneBeforeIndices);

  // The order matters: the removal goes by the list copied above. For a patient without an entry
  // that list gains nothing and no row is laid out, but the figure is still made.
  LayOutPhases(level, definition, selectedCharacterIndex);
  RemoveUnusedTools(level);
  CreatePatientFigure(level, definition, selectedCharacterIndex);
}

void LayOutPhases(LevelManager& level, const LevelDefinition& definition, int selectedCharacterIndex) {
  const Context c(level, definition.id);
  size_t i = 0;  // position in the level's list
  for (int p = 0; p < level.numberOfPhases; ++p) {
    const auto phase = static_cast<size_t>(p);
    if (phase >= definition.itemsPerPhase.size() || phase >= definition.phaseItemCounts.size())
      c.fail("itemsPerPhase has no entry for phase " + std::to_string(p + 1));
    // The count as read and checked (" 3" is 3), so a row never stays empty over a space.
    const std::string countText = std::to_string(definition.phaseItemCounts[phase]);
    level.phaseQuests.push_back(definition.phaseItemCounts[phase]);
    level.phaseQuestsCompleted.push_back(0);

    const size_t slots = SlotCount(countText);
    LevelManager::PhaseRow row{i, 0, slots};
    for (size_t slot = 0; slot < slots; ++slot) {
      kd::GameObject* tool = c.toolAt(i);
      if (!tool) c.reportMissingTool(i);
      const ToolKind kind = KindOf(tool);
      // A list entry that is no tool blocks the rest of its row; the next row starts there again.
      if (kind != ToolKind::Neither) {
        placeTool(c, *tool, kind, countText, slot, p);
        ++i;
        ++row.placed;
      }
      if (slots == 3) dressingHook(c, slot, i, selectedCharacterIndex);
    }
    level.phaseRows.push_back(row);
  }
  // The small rows share marker 3, which ends up under the last of them: the first phase, on
  // screen now, gets it back.
  phase_markers::BringBackMarker3(level, 0);
}

void RemoveUnusedTools(LevelManager& level) {
  for (size_t k = 0; k < level.allItems.size(); ++k) {
    kd::GameObject* tool = level.allItems[k].get();
    // Empty entries are passed over. An unused object that carries neither tool component also
    // stays in the scene.
    if (!tool || usedByLevel(level, k)) continue;
    if (auto* hold = tool->get<HoldItemOverItem>())
      destroyWithTargets(*tool, hold->allTargetItems);
    else if (auto* taping = tool->get<TapingItem>())
      destroyWithTargets(*tool, taping->allTargetItems);
  }
}

void CreatePatientFigure(LevelManager& level, const LevelDefinition& definition, int selectedCharacterIndex) {
  const Context c(level, definition.id);
  const int s = selectedCharacterIndex;
  const auto patient = static_cast<size_t>(s);
  if (s < 0 || patient >= level.characters.size() || !level.characters[patient])
    c.fail("characters has no patient template for patient " + std::to_string(s));
  if (!level.characterHolder) c.fail("characterHolder is not set");
  kd::GameObject& figureTemplate = *level.characters[patient];
  // Scale and position are read from the template because the clone is made at the origin and gets
  // both back afterwards, with z set to 0.
  const kd::Vec3 scale = figureTemplate.localScale();
  const kd::Vec2 position = figureTemplate.anchoredPosition();

  const kd::Vec3 origin{};
  kd::GameObject* figure = level.engine().clone(figureTemplate, level.characterHolder.get(), &origin);
  figure->setLocalScale(scale);
  figure->setLocalPosition({position.x, position.y, 0});
  // Expressions are expected on the figure's first child, not on the figure itself.
  kd::GameObject* animated = figure->child(0);
  kd::Animator* animator = animated ? animated->get<kd::Animator>() : nullptr;
  // A patient without expressions still gets treated: the tools skip a missing animator.
  if (!animator)
    kd::Log::warning(level.gameObject().path() + ": the patient template \"" + figureTemplate.path() +
                     "\" has no first child with an Animator");
  // May be null, so whoever plays an expression through it has to check first.
  level.characterAnimator = animator;

  if (!level.sewingWoundImageHolder) c.fail("sewingWoundImageHolder is not set");
  if (patient >= level.sewingWoundColours.size()) c.fail("sewingWoundColours has no entry for patient " + std::to_string(s));
  level.sewingWoundImageHolder->color = level.sewingWoundColours[patient];

  // The dressing tool is needed for every patient, even when no row handed it any tools.
  DressingItem& dressing = c.dressingTool();
  if (!dressing.itemImageHolder) c.fail(std::string("the \"") + kDressingToolName + "\" has no itemImageHolder");
  dressing.itemImageHolder->sprite = c.dressingSprite(s);
}

}  // namespace level_layout
