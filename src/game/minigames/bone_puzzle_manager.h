#pragma once
// The bone puzzle, on the X-ray panel. Loose bone pieces lie beside the X-ray; a piece dropped on
// the gap of its own bone clicks in and flashes the gap, a piece dropped anywhere else floats back
// to where it lay. When enough pieces sit in their gaps the X-ray tool's spot is marked done and
// the panel's ItemGame counts the game toward its phase.
//
// The puzzle owns the pieces' movement: their drag components only follow the finger, they never
// glide home on their own (the return is the puzzle's), so a released piece comes to rest.
// A puzzle keeps its state when its panel is shown again: matched pieces stay in their gaps, a
// solved puzzle stays solved.
#include <vector>

#include "game/minigames/treated_target.h"
#include "game/tools/hold_item_over_item.h"
#include "platform/core/engine.h"

class BonePuzzleManager : public kd::Component {
 public:
  // The draggable pieces (BonePartScript and ItemDragScript each).
  std::vector<kd::Handle<kd::GameObject>> boneParts;
  // Return step of a released piece, in canvas pixels per step at 96 dots per inch.
  float bonePartsReturningSpeed = 40;
  float bonePartsDraggingSpeed = 20;
  int maxPoints = 1;
  static int points;
  kd::Handle<HoldItemOverItem> rendgenItem;
  bool gameStarted = false;
  kd::Handle<kd::GameObject> closeButtonFinishedAnimationHolder;
  static kd::Handle<BonePuzzleManager> bonePuzzleManager;

  void StartGame();
  void UpdateProgressBar();
  bool CheckForLevelFinished() const;
  void GameCompleted();

  bool completed() const { return completed_; }
  bool contentOk() const { return contentOk_; }
  const TreatedTarget& treatedTarget() const { return treated_; }

  static void declareFields(kd::FieldList<BonePuzzleManager>& f);

  void onCreated() override;
  void onEnabled() override;

  static void ResetClassState();

 private:
  kd::Sequence StartSequence();
  kd::Sequence CheckAtEndOfFrame();
  kd::Sequence CompletionSequence();

  TreatedTarget treated_;
  bool contentOk_ = true;
  bool completed_ = false;
};
