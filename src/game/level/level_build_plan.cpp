#include "game/level/level_build_plan.h"

#include <algorithm>
#include <set>
#include <vector>

namespace level_build_plan {
namespace {

constexpr const char* kToolKinds[] = {"HoldItemOverItem", "TapingItem"};
constexpr const char* kDressingToolName = "DressingItem";

// The scene paths of a list setting; an entry that is no path stays empty.
std::vector<std::string> pathsIn(const nlohmann::json* list, const std::string& from) {
  std::vector<std::string> out;
  if (!list || !list->is_array()) return out;
  for (const auto& entry : *list) out.push_back(entry.is_string() ? kd::ScenePlan::absolute(entry.get<std::string>(), from) : std::string());
  return out;
}

bool relative(const std::string& path) { return path.empty(); }

// True when `path` is `root` or lies inside it.
bool inside(const std::string& path, const std::string& root) {
  return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

// The dressing tool is found by its name when the patient's dressing picture is handed out, also
// in a level that does not use it: it is built then, and removed with the other unused tools.
bool isDressingTool(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, kDressingToolName) == 0;
}

// Leaves `path` out unless something the level needs lies in it (a list entry naming the level
// controller's own object or a group of used tools must not take them along).
void leaveOutUnlessHolding(kd::ScenePlan& plan, const std::string& path, const std::vector<std::string>& needed) {
  if (relative(path)) return;
  if (std::any_of(needed.begin(), needed.end(), [&](const std::string& n) { return inside(n, path); })) return;
  plan.leaveOut(path);
}

// The spots of the tool at `path`, from the tool component the layout looks at (hold-over first);
// false when the object carries neither: the layout keeps such an object, and so does the plan.
bool spotsOf(const kd::ScenePlan& plan, const std::string& path, std::vector<std::string>& spots) {
  for (const char* kind : kToolKinds)
    if (plan.hasComponent(path, kind)) {
      spots = pathsIn(plan.setting(path, kind, "allTargetItems"), path);
      return true;
    }
  return false;
}

}  // namespace

void LeaveOutUnused(kd::ScenePlan& plan, const std::string& levelObject, const LevelDefinition& level, int selectedCharacterIndex) {
  const std::vector<std::string> tools = pathsIn(plan.setting(levelObject, "LevelManager", "allItems"), levelObject);
  const std::vector<std::string> templates = pathsIn(plan.setting(levelObject, "LevelManager", "characters"), levelObject);
  const std::set<int> used(level.thisCharacterItemsIndices.begin(), level.thisCharacterItemsIndices.end());

  // What the level needs: its controller, the used tools with their spots, the chosen template.
  std::vector<std::string> needed{levelObject};
  for (int k : used) {
    const auto at = static_cast<size_t>(k);
    if (k < 0 || at >= tools.size() || relative(tools[at])) continue;
    needed.push_back(tools[at]);
    std::vector<std::string> spots;
    if (spotsOf(plan, tools[at], spots)) needed.insert(needed.end(), spots.begin(), spots.end());
  }
  const auto chosen = static_cast<size_t>(selectedCharacterIndex);
  if (selectedCharacterIndex >= 0 && chosen < templates.size()) needed.push_back(templates[chosen]);

  for (size_t k = 0; k < tools.size(); ++k) {
    std::vector<std::string> spots;
    if (used.count(static_cast<int>(k)) || relative(tools[k]) || isDressingTool(tools[k]) || !spotsOf(plan, tools[k], spots)) continue;
    for (const std::string& spot : spots) leaveOutUnlessHolding(plan, spot, needed);
    leaveOutUnlessHolding(plan, tools[k], needed);
  }

  // The figure is cloned from the chosen patient's template only.
  for (size_t s = 0; s < templates.size(); ++s)
    if (s != chosen && !relative(templates[s]) && plan.hasObject(templates[s])) leaveOutUnlessHolding(plan, templates[s], needed);
}

}  // namespace level_build_plan
