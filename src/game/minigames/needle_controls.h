#pragma once
// The wound stitching game, on its full-screen panel. The wound lies tilted across the panel with
// up to three dotted threads; the needle follows the finger (never above the top line) and sews a
// thread when it is pulled from the thread's green start dot to its red end dot (NeedleScript
// tells). When every thread is sewn the wound on the patient is marked done, the stitched picture
// replaces the open one there, the needle tool counts itself toward its phase once all its wounds
// are sewn, and the tool row is given back.
//
// The panel is its own touch area: a press anywhere on it (outside its close button) holds the
// needle. Each showing starts the game afresh; the two wound angles are drawn once per panel.
#include <vector>

#include "game/minigames/treated_target.h"
#include "game/tools/hold_item_over_item.h"
#include "platform/core/engine.h"

class NeedleControls : public kd::Component {
 public:
  // Each frame the needle covers the fraction needleMovementSpeed x frame time of its way.
  float needleMovementSpeed = 12;
  bool holdingMouseDown = false;
  // One to three thread objects (animator "Stiched"/"Empty", the sewn image on child 1, the
  // markers "ColliderN1" and "ColliderN2").
  std::vector<kd::Handle<kd::GameObject>> threads;
  int threadsPatched = 0;
  // Carries NeedleScript and a box trigger.
  kd::Handle<kd::GameObject> needle;
  // World position of the needle at every start.
  kd::Vec3 needleStartPosition;
  // Animator "Empty", "FirstStich", "SecondStich", "ThirdStich"; its parent takes the wound angle.
  kd::Handle<kd::GameObject> woundAnimationHolder;
  static kd::Handle<NeedleControls> needleControls;
  bool gameStarted = false;
  int woundAngle1 = 0;
  int woundAngle2 = 0;
  kd::Handle<kd::GameObject> closeButtonFinishedAnimationHolder;
  kd::Handle<HoldItemOverItem> needleItem;
  // Screen point of the top line (only y is used).
  kd::Vec3 topLimit;

  // Threads are sewn "ColliderN1" to "ColliderN2"; more than three cannot be sewn.
  static constexpr int kMaxThreads = 3;
  // Farther than this (world units) behind the finger, the needle does not sew.
  static constexpr float kSewingReach = 2;

  void StartGame();
  void MouseDown() { holdingMouseDown = true; }
  void MouseUp() { holdingMouseDown = false; }
  void AddPoint() { threadsPatched += 1; }
  bool CheckForLevelFinished() const { return threadsPatched == static_cast<int>(threads.size()); }
  void GameCompleted();

  // The stitch of thread `thread` (0-based) was pulled through: the wound's state for the count so
  // far, the stitch sound, the thread's "Stiched", and the completion after the last thread. A
  // thread already sewn is ignored. Called by NeedleScript.
  void SewThread(kd::GameObject& thread);
  static bool IsThreadSewn(const kd::GameObject& thread);

  // The spot this showing of the panel treats (taken when it was shown).
  const TreatedTarget& treatedTarget() const { return treated_; }
  bool contentOk() const { return contentOk_; }

  static void declareFields(kd::FieldList<NeedleControls>& f);

  void onCreated() override;
  void onStart() override;
  void onEnabled() override;
  void onFrame() override;
  void onPointerDown(const kd::PointerEvent& event) override;
  void onPointerUp(const kd::PointerEvent& event) override;

 private:
  kd::Sequence StartSequence();
  kd::Sequence CompletionSequence();
  void followFinger();
  void playOnTool(const kd::Handle<kd::GameObject>& holder, const char* state, bool onFirstChild) const;

  TreatedTarget treated_;
  bool contentOk_ = true;
  bool completing_ = false;
};
