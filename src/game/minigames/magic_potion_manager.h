#pragma once
// The magic potion game, on the potion panel: a blender, a shelf of eight potions and a mission
// board of three different wanted potions. A wanted potion poured into the blender is ticked off
// the board; a wrong one (or one already ticked) spoils the brew: after a buzz the board spins to
// three new potions. Three ticks make the potion. A video button pays for the automatic maker,
// which pours the missing wanted potions by itself.
//
// Two flags keep the game in order: `pouringSequenceStarted` (one pour at a time) and
// `makingPotionAutomatically` (a restart or the maker is running: no pick-ups). The close button
// is not interactable while either runs.
//
// A paid maker is never lost: paid during a pour or a restart it waits for them to end, and its
// button hides only when making starts. Each pour turns the blender's liquid the potion's colour.
// The game counts toward its phase through the potion bottle it opened from, which becomes a
// hold-over tool when the potion is made.
#include <vector>

#include "game/tools/hold_item_over_item.h"
#include "platform/core/asset_ref.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"

class PotionScript;

class MagicPotionManager : public kd::Component {
 public:
  static constexpr size_t kBoardSize = 3;
  static constexpr size_t kPotionCount = 8;

  std::vector<kd::Handle<kd::GameObject>> missionItems;
  std::vector<kd::Sprite> allPotions;
  std::vector<kd::Handle<kd::GameObject>> potionObjects;
  // The liquid colour of each potion, parallel to allPotions (empty: the liquid keeps its colour).
  std::vector<kd::Color> potionColors;
  std::vector<int> indices;
  std::vector<int> usedIndices;
  float potionsDraggingSpeed = 10;
  float potionsReturningSpeed = 10;
  bool firstTimeStarted = false;
  bool pouringSequenceStarted = false;
  kd::Handle<kd::Image> liquidImage1, liquidImage2, liquidImage3;
  kd::Handle<kd::GameObject> liquidParticle, puffParticleHolder;
  kd::Handle<kd::GameObject> potionPouringPosition;
  bool gameStarted = false;
  kd::Handle<kd::GameObject> closeButton;
  kd::Handle<HoldItemOverItem> item;
  kd::Handle<kd::GameObject> clickBlocker;
  kd::Handle<kd::GameObject> blender;
  kd::Handle<kd::GameObject> closeButtonFinishedAnimationHolder;
  bool makingPotionAutomatically = false;
  bool gameFinished = false;
  kd::Handle<kd::GameObject> makePotionAutomaticallyButton;
  static kd::Handle<MagicPotionManager> magicPotionManager;

  void StartGame();
  // Ticks the board entry the poured potion matches; returns false for a wrong potion, which
  // takes the ticks already earned off the board and restarts the mission.
  bool CheckIfPotionIsMission(int index);
  void CheckIfGameIsFinished();
  void RestartMissionPotions();
  void GameCompleted();
  void ChangeLiquidColor(kd::Color c);
  void OnMiniGameClosed();
  void BlockClicks();
  void UnblockClicks();
  // The video button: asks for a rewarded video that pays for the automatic maker.
  void WatchVideoForAutomaticalyCreatePotion();
  // The video was watched: the maker makes the potion (at once, or after the pour or restart).
  void VideoWatchedRewardPlayer();
  void MakePotionAutomatically();
  // True when no shelf potion is pouring (free to pour).
  bool CheckIfAtLeastOnePotionIsPouring() const;

  // Tints the liquid with the colour of potion `index` (a pour).
  void PourColor(int index);
  void SetCloseButtonInteractable(bool on);
  bool contentOk() const { return contentOk_; }
  bool makerWaiting() const { return makerWaiting_; }

  static void declareFields(kd::FieldList<MagicPotionManager>& f);

  void onCreated() override;
  void onEnabled() override;

  static void ResetClassState();

 private:
  kd::Sequence StartSequence();
  kd::Sequence MissionSequence();
  kd::Sequence MakerSequence();
  kd::Sequence WaitThenMake();
  kd::Sequence ColorSequence(kd::Color c);
  kd::Sequence EmptyLiquidSequence();
  kd::Sequence CompletionSequence();
  void Shuffle();
  bool busy() const;
  PotionScript* boardEntry(size_t k) const;
  void showFinishedLook();

  bool contentOk_ = true;
  // The colour of the blender with nothing in it; a new mission starts from it.
  kd::Color emptyLiquid_{1, 1, 1, 0};
  bool makerWaiting_ = false;
  bool makerRunning_ = false;
  bool completionStarted_ = false;
};
