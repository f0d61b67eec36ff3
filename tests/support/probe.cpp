/*
 * Test components that leave a trace of what the engine did to them. One writes its hooks to a
 * shared journal, one takes values from scene data, and one acts on the scene plan and records the
 * paths it was called for.
 */
#include "support/probe.h"

#include <stdexcept>

#include "platform/core/component_registry.h"

namespace kd::test {

// One list for all probes in the process, kept between tests, so clear it before comparing.
std::vector<std::string>& Probe::journal() {
  static std::vector<std::string> j;
  return j;
}

void Probe::onFrame() {
  note("frame");
  ++counter;
  // Thrown last, so the failing frame is still noted and counted.
  if (throwOnFrame) throw std::runtime_error("probe failure");
}

void Probe::declareFields(FieldList<Probe>& f) {
  f.setting("label", &Probe::label).setting("throwOnFrame", &Probe::throwOnFrame).state("counter", &Probe::counter);
}

void FieldHolder::declareFields(FieldList<FieldHolder>& f) {
  f.setting("flag", &FieldHolder::flag)
      .setting("count", &FieldHolder::count)
      .setting("speed", &FieldHolder::speed)
      .setting("text", &FieldHolder::text)
      .setting("offset", &FieldHolder::offset)
      .setting("tint", &FieldHolder::tint)
      .setting("targets", &FieldHolder::targets)
      .setting("picks", &FieldHolder::picks)
      .setting("probe", &FieldHolder::probe)
      .setting("self", &FieldHolder::self)
      .state("codeState", &FieldHolder::codeState);
}

std::vector<std::string>& LeaveOutPlanner::plannedAt() {
  static std::vector<std::string> at;
  return at;
}

// A static call without an instance, so the settings come from the plan's JSON and not from the
// fields. The path is recorded first and therefore shows up even when planning fails.
void LeaveOutPlanner::PlanSceneBuild(const Engine&, ScenePlan& plan, const std::string& objectPath) {
  plannedAt().push_back(objectPath);
  // Only the JSON boolean true matches; 1 or "true" does not.
  if (const Json* fail = plan.setting(objectPath, "LeaveOutPlanner", "failPlan"); fail && *fail == true)
    throw std::runtime_error("the planner broke");
  if (const Json* list = plan.setting(objectPath, "LeaveOutPlanner", "leaveOut"); list && list->is_array())
    for (const auto& path : *list) plan.leaveOut(ScenePlan::absolute(path.get<std::string>(), objectPath));
}

void LeaveOutPlanner::declareFields(FieldList<LeaveOutPlanner>& f) {
  f.setting("leaveOut", &LeaveOutPlanner::leaveOut).setting("failPlan", &LeaveOutPlanner::failPlan);
}

KD_REGISTER_COMPONENT(Probe, "Probe");
KD_REGISTER_COMPONENT(LeaveOutPlanner, "LeaveOutPlanner");
KD_REGISTER_COMPONENT(FieldHolder, "FieldHolder");

}  // namespace kd::test
