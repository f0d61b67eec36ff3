#pragma once
// The mouth bacteria game, on the mouth panel opened by the mouth lamp. Germs jump about in the
// dark mouth; the child moves the lens ("BlacknessHolder", the panel's sub-item tool) over them
// and taps the lit ones. When enough are squashed every germ left is squashed too, the lens's
// sub-item is done and, through it, the mouth lamp's spot: the lamp counts toward its phase once.
//
// The game makes its own germs when it starts: as many as are still needed plus two, so it can
// always be finished, also after the panel was closed early and opened again. Shown again after
// the win, the panel shows every germ squashed.
#include <vector>

#include "game/tools/hold_item_over_item.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

class MouthBacteriaItemGameManager : public kd::Component {
 public:
  // Spare germs made beyond the number still to squash.
  static constexpr int kSpareBacteria = 2;

  std::vector<kd::Handle<kd::GameObject>> bacterias;
  kd::Handle<kd::GameObject> rootObjectsForBacterias;
  float maxBacteriaAnimationSpeed = 1.2f;
  float minBacteriaAnimationSpeed = 0.8f;
  kd::Handle<kd::GameObject> topLeftBorderForBacteriaCreation;
  kd::Handle<kd::GameObject> bottomRightBorderForBacteriaCreation;
  float pointsForLevelComplete = 5;
  static float points;
  kd::Handle<HoldItemOverItem> parentItem;
  kd::Handle<kd::GameObject> subitem;
  kd::Handle<kd::Text> bacteriasNumberHolder;
  kd::Handle<kd::GameObject> checkMark;
  kd::Handle<kd::GameObject> closeButtonFinishedAnimationHolder;
  static kd::Handle<MouthBacteriaItemGameManager> gameManager;

  void StartGame();
  void GameCompleted();
  void CreateOneBacteria();
  // The counter shows how many germs are still to squash.
  void ShowBacteriaLeft();

  bool contentOk() const { return contentOk_; }
  // Germs under the root that are not squashed yet.
  int unsquashedBacteria() const;

  static void declareFields(kd::FieldList<MouthBacteriaItemGameManager>& f);

  void onCreated() override;
  void onEnabled() override;

  static void ResetClassState();

 private:
  kd::Sequence StartSequence();
  kd::Sequence CompletionSequence();
  kd::Sequence ShowFinished();
  void squashAll(bool atEnd);
  // A place for a new germ between the corners `a` and `b` that no germ holds yet.
  kd::Vec2 freeSpot(kd::Vec2 a, kd::Vec2 b);

  bool contentOk_ = true;
  bool completed_ = false;
  int created_ = 0;
};
