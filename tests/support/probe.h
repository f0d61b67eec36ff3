#pragma once
// A component that records every hook it receives, for lifecycle-order tests.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/scene/scene_plan.h"

namespace kd::test {

class Probe : public Component {
 public:
  static std::vector<std::string>& journal();
  // Starts every journal entry, so give each probe its own label when several share a scene.
  std::string label = "probe";
  int counter = 0;
  bool throwOnFrame = false;
  void onCreated() override { note("created"); }
  void onEnabled() override { note("enabled"); }
  void onDisabled() override { note("disabled"); }
  void onStart() override { note("start"); }
  void onFrame() override;
  void onPhysicsStep() override { note("physics"); }
  void onAfterFrame() override { note("after"); }
  void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume"); }
  // For label "probe", index 2 and name "Menu" the entry reads "probe:loaded 2 Menu".
  void onSceneLoaded(int index, const std::string& name) override { note("loaded " + std::to_string(index) + " " + name); }
  void onDestroyed() override { note("destroyed"); }
  static void declareFields(FieldList<Probe>& f);

 private:
  void note(const std::string& what) { journal().push_back(label + ":" + what); }
};

// A component with one field of every kind the loader reads.
class FieldHolder : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 1;
  std::string text;
  Vec3 offset;
  Color tint;
  std::vector<Handle<GameObject>> targets;
  std::vector<int> picks;
  Handle<Probe> probe;
  Handle<GameObject> self;
  // Declared as state, unlike the other fields, which are settings.
  int codeState = 0;
  static void declareFields(FieldList<FieldHolder>& f);
};

// Leaves the scene paths of its setting `leaveOut` out of its scene's build (scene_plan.h);
// with `failPlan` its planning fails instead.
class LeaveOutPlanner : public Component {
 public:
  std::vector<std::string> leaveOut;
  bool failPlan = false;
  // The object paths planners were called for, in the order of the calls.
  static std::vector<std::string>& plannedAt();
  static void PlanSceneBuild(const Engine& engine, ScenePlan& plan, const std::string& objectPath);
  static void declareFields(FieldList<LeaveOutPlanner>& f);
};

}  // namespace kd::test
