/*
 * Runs a game in which the child pours the potions shown on a board. onCreated checks the content,
 * and onEnabled starts the game or restores the finished look. Shuffle deals potion numbers, and
 * one number selects picture, bottle and colour alike. CheckIfPotionIsMission ticks a matching
 * entry or starts the timed restart, and ticking the last entry leads to CompletionSequence. A
 * rewarded video can hand the pouring to MakerSequence. pouringSequenceStarted,
 * makingPotionAutomatically and the bottles' own pouring flags together tell whether the game is
 * busy, and the maker starts only when it is not.
 */
#include "game/minigames/magic_potion_manager.h"

#include <algorithm>
#include <string>

#include "game/ads/ads_manager.h"
#include "game/audio/sound_manager.h"
#include "game/minigames/item_game.h"
#include "game/minigames/potion_script.h"
#include "game/state/global_variables.h"
#include "game/tools/click_item.h"
#include "game/tools/item_drag_script.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_system.h"
#include "platform/log/log.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(MagicPotionManager, "MagicPotionManager");

kd::Handle<MagicPotionManager> MagicPotionManager::magicPotionManager;

namespace {
// The lambda runs during static initialisation and registers both methods as UI actions under
// these names; the bool exists only to make that happen.
const bool kPotionActions = [] {
  kd::UiActions::add<MagicPotionManager>("WatchVideoForAutomaticalyCreatePotion", &MagicPotionManager::WatchVideoForAutomaticalyCreatePotion);
  kd::UiActions::add<MagicPotionManager>("OnMiniGameClosed", &MagicPotionManager::OnMiniGameClosed);
  return true;
}();

// The restart after a wrong potion: the buzz, the board's spin, the new board.
constexpr double kWrongSoundDelay = 0.7;
constexpr double kSpinDelay = 1.2;
constexpr double kShuffleDelay = 0.34;
// The automatic maker's pause between two pours.
constexpr double kMakerPause = 2.0;
// How long the blender takes to empty for a new board.
constexpr double kEmptyingTime = 0.6;

// Does nothing for a null object or one without an Animator, so callers can pass board entries and
// parents unchecked.
void play(kd::GameObject* object, const char* state, float normalizedTime = 0) {
  if (auto* animator = object ? object->get<kd::Animator>() : nullptr) animator->play(state, 0, normalizedTime);
}

void setActive(const kd::Handle<kd::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}

// Blends all four channels, alpha included, so a liquid can fade as well as change hue.
kd::Color towards(kd::Color from, kd::Color to, float t) {
  return {kd::lerp(from.r, to.r, t), kd::lerp(from.g, to.g, t), kd::lerp(from.b, to.b, t), kd::lerp(from.a, to.a, t)};
}
}  // namespace

void MagicPotionManager::declareFields(kd::FieldList<MagicPotionManager>& f) {
  using M = MagicPotionManager;
  f.setting("missionItems", &M::missionItems)
      .setting("allPotions", &M::allPotions)
      .setting("potionObjects", &M::potionObjects)
      .setting("potionColors", &M::potionColors)
      .state("indices", &M::indices)
      .state("usedIndices", &M::usedIndices)
      .setting("potionsDraggingSpeed", &M::potionsDraggingSpeed)
      .setting("potionsReturningSpeed", &M::potionsReturningSpeed)
      .state("firstTimeStarted", &M::firstTimeStarted)
      .state("pouringSequenceStarted", &M::pouringSequenceStarted)
      .setting("liquidImage1", &M::liquidImage1)
      .setting("liquidImage2", &M::liquidImage2)
      .setting("liquidImage3", &M::liquidImage3)
      .setting("liquidParticle", &M::liquidParticle)
      .setting("puffParticleHolder", &M::puffParticleHolder)
      .setting("potionPouringPosition", &M::potionPouringPosition)
      .state("gameStarted", &M::gameStarted)
      .setting("closeButton", &M::closeButton)
      .setting("item", &M::item)
      .setting("clickBlocker", &M::clickBlocker)
      .setting("blender", &M::blender)
      .setting("closeButtonFinishedAnimationHolder", &M::closeButtonFinishedAnimationHolder)
      .state("makingPotionAutomatically", &M::makingPotionAutomatically)
      .state("gameFinished", &M::gameFinished)
      .setting("makePotionAutomaticallyButton", &M::makePotionAutomaticallyButton);
}

void MagicPotionManager::ResetClassState() { magicPotionManager.reset(); }

void MagicPotionManager::onCreated() {
  // A board or shelf the child could never finish is refused here, with what is wrong with it.
  contentOk_ = false;
  const std::string who = describe();
  if (missionItems.size() != kBoardSize) {
    kd::Log::error(who + ": the mission board needs " + std::to_string(kBoardSize) + " entries, it has " + std::to_string(missionItems.size()));
    return;
  }
  for (size_t k = 0; k < missionItems.size(); ++k) {
    kd::GameObject* entry = missionItems[k].get();
    if (!entry || !entry->get<PotionScript>() || !entry->get<kd::Image>()) {
      kd::Log::error(who + ": missionItems entry " + std::to_string(k) + " is not a board entry with PotionScript and Image");
      return;
    }
  }
  if (allPotions.size() != kPotionCount || potionObjects.size() != kPotionCount) {
    kd::Log::error(who + ": the shelf needs " + std::to_string(kPotionCount) + " potion pictures and " + std::to_string(kPotionCount) +
                   " potions, it has " + std::to_string(allPotions.size()) + " and " + std::to_string(potionObjects.size()));
    return;
  }
  // A potion number is used directly as an index, so each bottle must stand at its own number: the
  // bottle at position 3 must have potionIndex 3, or the maker would pour a different potion from
  // the one on the board.
  for (size_t k = 0; k < potionObjects.size(); ++k) {
    kd::GameObject* bottle = potionObjects[k].get();
    auto* script = bottle ? bottle->get<PotionScript>() : nullptr;
    if (!script || !script->potion || script->potionIndex != static_cast<int>(k) || !bottle->get<ItemDragScript>()) {
      kd::Log::error(who + ": potionObjects entry " + std::to_string(k) + " is not the shelf potion " + std::to_string(k) +
                     " (PotionScript with potion set and that potionIndex, and ItemDragScript)");
      return;
    }
  }
  // Colours are optional. An empty list makes PourColor do nothing, but a list of the wrong length
  // is refused.
  if (!potionColors.empty() && potionColors.size() != kPotionCount) {
    kd::Log::error(who + ": potionColors has " + std::to_string(potionColors.size()) + " colours for " + std::to_string(kPotionCount) + " potions");
    return;
  }
  // Taken before a pour can tint the liquid; EmptyLiquidSequence later returns all three images to
  // this one colour.
  if (liquidImage1) emptyLiquid_ = liquidImage1->color;
  contentOk_ = true;
}

void MagicPotionManager::onEnabled() {
  magicPotionManager = this;
  // gameStarted is set only inside StartSequence, after the content check and a short wait. Until
  // then each enabling refills the pool with every potion number and starts again; afterwards a
  // reopened panel keeps its board and ticks.
  if (!gameStarted) {
    indices.clear();
    for (int p = 0; p < static_cast<int>(kPotionCount); ++p) indices.push_back(p);
    usedIndices.clear();
    StartGame();
  } else if (gameFinished) {
    showFinishedLook();
  }
  // Clears a blocker that was still up when the panel was last closed.
  UnblockClicks();
}

void MagicPotionManager::StartGame() { startSequence("StartGame", StartSequence()); }

kd::Sequence MagicPotionManager::StartSequence() {
  if (!contentOk_) co_return;
  co_await kd::wait::seconds(0.1);
  gameStarted = true;
  gameFinished = false;
  makingPotionAutomatically = false;
  for (auto& bottle : potionObjects)
    if (auto* drag = bottle ? bottle->get<ItemDragScript>() : nullptr) drag->ItemDragAwake();
  startSequence("MissionPotions", MissionSequence());
}

// Gives null for a position past the board or an empty slot, which callers treat as an entry to
// skip.
PotionScript* MagicPotionManager::boardEntry(size_t k) const {
  return k < missionItems.size() && missionItems[k] ? missionItems[k]->get<PotionScript>() : nullptr;
}

void MagicPotionManager::Shuffle() {
  // The last board's numbers go back into the pool first, so indices and usedIndices together hold
  // each potion number once. Drawing then moves numbers from one list to the other, which keeps
  // the entries of one board distinct, though a new board may repeat potions from the old one.
  indices.insert(indices.end(), usedIndices.begin(), usedIndices.end());
  usedIndices.clear();
  kd::Random& random = engine().random();
  for (size_t k = 0; k < missionItems.size() && !indices.empty(); ++k) {
    PotionScript* entry = boardEntry(k);
    if (!entry) continue;
    const int r = random.range(0, static_cast<int>(indices.size()));
    const int p = indices[static_cast<size_t>(r)];
    if (auto* image = missionItems[k]->get<kd::Image>()) image->sprite = allPotions[static_cast<size_t>(p)];
    entry->potionIndex = p;
    entry->potionUsed = false;
    play(missionItems[k].get(), "MissionPotionIdle");
    usedIndices.push_back(p);
    indices.erase(indices.begin() + r);
  }
}

void MagicPotionManager::RestartMissionPotions() { startSequence("MissionPotions", MissionSequence()); }

// The first run only deals the board. Each later run is the penalty for a wrong potion: buzz after
// 0.7 s, spin 1.2 s later, new board another 0.34 s later, so play resumes about 2.24 s after the
// mistake.
kd::Sequence MagicPotionManager::MissionSequence() {
  if (!firstTimeStarted) {
    firstTimeStarted = true;
    Shuffle();
    pouringSequenceStarted = false;
    co_return;
  }
  // Borrowed here as a busy flag: it holds back the automatic maker until the new board is dealt.
  makingPotionAutomatically = true;
  // The ticks already earned come off the board at once, so the child sees what the wrong potion
  // cost; the new board then starts from an empty blender.
  for (size_t k = 0; k < missionItems.size(); ++k)
    if (PotionScript* entry = boardEntry(k); entry && entry->potionUsed) play(missionItems[k].get(), "MissionPotionLost");
  co_await kd::wait::seconds(kWrongSoundDelay);
  SoundManager::PlaySound("WrongFruitBlenderedSound");
  co_await kd::wait::seconds(kSpinDelay);
  // The spin belongs to the object that holds the entries, reached through the first of them.
  if (!missionItems.empty() && missionItems[0]) play(missionItems[0]->parent(), "SwapMissionPotions");
  co_await kd::wait::seconds(kShuffleDelay);
  Shuffle();
  // Pour tint and emptying share one sequence name. Stopping the old one first keeps two fades
  // from writing the same colours.
  stopSequence("ChangeLiquidColor");
  startSequence("ChangeLiquidColor", EmptyLiquidSequence());
  pouringSequenceStarted = false;
  SetCloseButtonInteractable(true);
  makingPotionAutomatically = false;
}

// Ticks the open entry that shows this potion and returns true. With no open match it starts the
// restart and returns false. An entry already ticked does not count: if potion 5 is on the board
// once, the first pour of 5 ticks it and a second one costs the whole board.
bool MagicPotionManager::CheckIfPotionIsMission(int index) {
  bool matched = false;
  for (size_t k = 0; k < missionItems.size(); ++k) {
    PotionScript* entry = boardEntry(k);
    if (!entry || entry->potionIndex != index || entry->potionUsed) continue;
    entry->potionUsed = true;
    play(missionItems[k].get(), "MissionPotionUsed");
    matched = true;
    CheckIfGameIsFinished();
  }
  if (matched) {
    pouringSequenceStarted = false;
    // While the maker works the close button stays off between pours; CompletionSequence turns it
    // on again.
    if (!makingPotionAutomatically) SetCloseButtonInteractable(true);
    return true;
  }
  startSequence("MissionPotions", MissionSequence());
  return false;
}

// Assumes the game is won and lets one open entry disprove it, so gameFinished is recomputed after
// each tick.
void MagicPotionManager::CheckIfGameIsFinished() {
  gameFinished = true;
  for (size_t k = 0; k < missionItems.size(); ++k)
    if (PotionScript* entry = boardEntry(k); entry && !entry->potionUsed) gameFinished = false;
  if (gameFinished) GameCompleted();
}

void MagicPotionManager::GameCompleted() {
  if (completionStarted_) return;  // the potion is made once
  completionStarted_ = true;
  startSequence("GameCompleted", CompletionSequence());
}

kd::Sequence MagicPotionManager::CompletionSequence() {
  showFinishedLook();
  if (blender)
    if (auto* box = blender->get<kd::BoxCollider2D>()) box->setEnabled(false);
  if (item)
    if (auto* click = item->get<ClickItem>()) click->SwapGraphicsWhenMiniGameIsCompleted();
  if (auto* game = get<ItemGame>())
    kd::guardedCall(game, "GameFinished", [game] { game->GameFinished(); });
  else
    kd::Log::error(describe() + ": the potion panel has no ItemGame");
  // The maker switched this button off and a match does not restore it during automatic making, so
  // the finished game has to.
  SetCloseButtonInteractable(true);
  co_await kd::wait::seconds(1.5);
  kd::Log::info("Game finished!");
}

// Hides the object two levels above the button, and with it the whole offer. Used at completion
// and again when a finished panel is reopened.
void MagicPotionManager::showFinishedLook() {
  if (kd::GameObject* offer = makePotionAutomaticallyButton ? makePotionAutomaticallyButton->parent() : nullptr)
    if (kd::GameObject* holder = offer->parent()) holder->setActive(false);
  setActive(closeButtonFinishedAnimationHolder, true);
}

void MagicPotionManager::SetCloseButtonInteractable(bool on) {
  if (auto* button = closeButton ? closeButton->get<kd::Button>() : nullptr) button->interactable = on;
}

void MagicPotionManager::PourColor(int index) {
  // An index outside the colour list leaves the liquid as it is.
  if (index >= 0 && static_cast<size_t>(index) < potionColors.size()) ChangeLiquidColor(potionColors[static_cast<size_t>(index)]);
}

void MagicPotionManager::ChangeLiquidColor(kd::Color c) {
  stopSequence("ChangeLiquidColor");
  startSequence("ChangeLiquidColor", ColorSequence(c));
}

kd::Sequence MagicPotionManager::ColorSequence(kd::Color c) {
  co_await kd::wait::seconds(0.2);
  double timer = 0;
  do {
    // Each pass covers a fraction of the remaining distance, so the change is fast at first and
    // then slows. With a deltaTime of 0.02, t is 0.04, and the roughly 70 passes leave about 6
    // percent of the original difference.
    const float t = 2 * engine().time().deltaTime;
    for (auto* liquid : {&liquidImage1, &liquidImage2, &liquidImage3})
      if (*liquid) (*liquid)->color = towards((*liquid)->color, c, t);
    for (auto* holder : {&liquidParticle, &puffParticleHolder})
      if (*holder)
        for (auto* particles : (*holder)->findAllInChildren<kd::ParticleSystem>(true)) particles->setStartColor(c);
    co_await kd::wait::seconds(0.02);
    // Counts the requested waits, not measured time, so slow frames make the tint last longer than
    // 1.4 s.
    timer += 0.02;
  } while (timer < 1.4);
}

kd::Sequence MagicPotionManager::EmptyLiquidSequence() {
  // Unlike a pour's tint, which only leans towards its colour, the blender ends really empty.
  const kd::Handle<kd::Image>* liquids[] = {&liquidImage1, &liquidImage2, &liquidImage3};
  kd::Color from[3];
  for (int i = 0; i < 3; ++i) from[i] = *liquids[i] ? (*liquids[i])->color : emptyLiquid_;
  for (double t = 0;; t += engine().time().deltaTime) {
    // Blends from the saved starting colours, so the fade is linear: 0.3 s in, done is 0.5. The
    // cap at 1 makes the last pass land exactly on the empty colour however long the frame was.
    const float done = static_cast<float>(std::min(1.0, t / kEmptyingTime));
    for (int i = 0; i < 3; ++i)
      if (*liquids[i]) (*liquids[i])->color = towards(from[i], emptyLiquid_, done);
    if (done >= 1) co_return;
    co_await kd::wait::frame();
  }
}

// Brings back the tool's buttons and hides its tutorial object when the panel closes.
void MagicPotionManager::OnMiniGameClosed() {
  if (!item) return;
  setActive(item->buttonsHolder, true);
  setActive(item->tutorialObjectHolder, false);
}

void MagicPotionManager::BlockClicks() { setActive(clickBlocker, true); }
void MagicPotionManager::UnblockClicks() { setActive(clickBlocker, false); }

void MagicPotionManager::WatchVideoForAutomaticalyCreatePotion() {
  // Already paid (waiting for a pour to end, or making) or made: no second video.
  if (gameFinished || makerWaiting_ || makerRunning_) return;
  // Raised before the request; the path without an ads manager must lower it again, as no video
  // will follow.
  GlobalVariables::watchingVideoForPotion = true;
  // An unlock asked for earlier and never paid must not be unlocked by this video.
  AdsManager::itemForUnlocking.reset();
  AdsManager* ads = AdsManager::Instance();
  if (!ads) {
    kd::Log::error(describe() + ": no AdsManager to ask for the potion video");
    GlobalVariables::watchingVideoForPotion = false;
    return;
  }
  // The video pays this game, as long as it lives.
  ads->IsVideoRewardAvailable(RewardAction(*this, [this] { VideoWatchedRewardPlayer(); }));
}

void MagicPotionManager::VideoWatchedRewardPlayer() { MakePotionAutomatically(); }

// Returns true when no bottle is pouring and false as soon as one is, so read a true result as a
// quiet shelf.
bool MagicPotionManager::CheckIfAtLeastOnePotionIsPouring() const {
  for (auto& bottle : potionObjects)
    if (auto* script = bottle ? bottle->get<PotionScript>() : nullptr; script && script->pouring) return false;
  return true;
}

// Covers a pour in progress, a board restart and a running maker, since the last two both raise
// makingPotionAutomatically.
bool MagicPotionManager::busy() const {
  return pouringSequenceStarted || makingPotionAutomatically || !CheckIfAtLeastOnePotionIsPouring();
}

// Starts the maker at once on a quiet board, or queues it behind the current pour or restart.
// makerWaiting_ keeps a second call from queueing it twice.
void MagicPotionManager::MakePotionAutomatically() {
  if (gameFinished || makerWaiting_ || !contentOk_) return;
  if (busy()) {
    // Paid during a pour or a restart: the potion is made as soon as they end.
    makerWaiting_ = true;
    startSequence("WaitThenMake", WaitThenMake());
    return;
  }
  setActive(makePotionAutomaticallyButton, false);
  startSequence("MakePotionAutomatically", MakerSequence());
}

kd::Sequence MagicPotionManager::WaitThenMake() {
  while (busy()) co_await kd::wait::frame();
  makerWaiting_ = false;
  // The pour being waited for may have ticked the last entry, leaving nothing to make.
  if (gameFinished) co_return;
  setActive(makePotionAutomaticallyButton, false);
  startSequence("MakePotionAutomatically", MakerSequence());
}

kd::Sequence MagicPotionManager::MakerSequence() {
  // Checked again on entry, because the maker must not start over a pour or restart that has begun
  // since it was requested.
  if (gameFinished || busy()) co_return;
  SetCloseButtonInteractable(false);
  makingPotionAutomatically = true;
  makerRunning_ = true;
  for (size_t k = 0; k < kBoardSize; ++k) {
    PotionScript* entry = boardEntry(k);
    // Entries the child has already ticked are skipped, so only the missing potions are poured.
    if (!entry || entry->potionUsed) continue;
    const int p = entry->potionIndex;
    if (p < 0 || static_cast<size_t>(p) >= potionObjects.size() || !potionObjects[static_cast<size_t>(p)]) continue;
    kd::GameObject& bottle = *potionObjects[static_cast<size_t>(p)];
    auto* script = bottle.get<PotionScript>();
    if (auto* drag = bottle.get<ItemDragScript>()) {
      drag->draggingSpeed = potionsDraggingSpeed;
      // A bottle still gliding home from an earlier release would otherwise be pulled away from
      // the pouring position.
      drag->returningToStartPosition = false;
    }
    // Marks the bottle as held, as if the child had picked it up, before sending it to pour.
    script->holdingThisPotion = true;
    if (auto* box = bottle.get<kd::BoxCollider2D>()) box->setEnabled(true);
    script->GoToPouringPositionAndPour();
    // After the last entry there is no next bottle to hold back, so the pause is left out.
    if (k + 1 == kBoardSize) break;
    co_await kd::wait::seconds(kMakerPause);
    // A pour still tipping when the pause ends is let finish first: one bottle at a time.
    while (!CheckIfAtLeastOnePotionIsPouring()) co_await kd::wait::frame();
  }
}
