/*
 * Fills the mouth panel with jumping germs, shows how many are still to squash and plays out the
 * win. Each showing of the panel goes through onEnabled, which compares the static score with the
 * goal and either tops the germs up through StartGame or shows them squashed. These methods zero
 * and read the score but do not add to it. The germs under the root are the working state:
 * counting, placing and squashing each walk its children. The wiring check in onCreated has to
 * pass before germs are made, and winning hands the result to the lens tool and then to the lamp.
 */
#include "game/minigames/mouth_bacteria_item_game_manager.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/minigames/bacteria.h"
#include "platform/animation/animator.h"
#include "platform/clock/culture.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

KD_REGISTER_COMPONENT(MouthBacteriaItemGameManager, "MouthBacteriaItemGameManager");

float MouthBacteriaItemGameManager::points = 0;
kd::Handle<MouthBacteriaItemGameManager> MouthBacteriaItemGameManager::gameManager;

namespace {
// The tag tells germs from other children of the root, so counting, placing and squashing pass
// over anything else that hangs there.
constexpr const char* kBacteriaTag = "Bacteria";
// Germs sit on the places of a grid over the gums and tongue, one germ a place, so none hides
// another from a finger; the places are drawn at random.
constexpr float kGermPitch = 95;

// A germ is three nested objects: the root that gets placed, the animated holder as its child 0,
// and the Bacteria body as the holder's child 0.
kd::GameObject* holderOf(kd::GameObject& germ) { return germ.child(0); }
Bacteria* bodyOf(kd::GameObject& germ) {
  kd::GameObject* holder = holderOf(germ);
  kd::GameObject* body = holder ? holder->child(0) : nullptr;
  return body ? body->get<Bacteria>() : nullptr;
}
}  // namespace

void MouthBacteriaItemGameManager::declareFields(kd::FieldList<MouthBacteriaItemGameManager>& f) {
  using M = MouthBacteriaItemGameManager;
  f.setting("bacterias", &M::bacterias)
      .setting("rootObjectsForBacterias", &M::rootObjectsForBacterias)
      .setting("maxBacteriaAnimationSpeed", &M::maxBacteriaAnimationSpeed)
      .setting("minBacteriaAnimationSpeed", &M::minBacteriaAnimationSpeed)
      .setting("topLeftBorderForBacteriaCreation", &M::topLeftBorderForBacteriaCreation)
      .setting("bottomRightBorderForBacteriaCreation", &M::bottomRightBorderForBacteriaCreation)
      .setting("pointsForLevelComplete", &M::pointsForLevelComplete)
      .setting("parentItem", &M::parentItem)
      .setting("subitem", &M::subitem)
      .setting("bacteriasNumberHolder", &M::bacteriasNumberHolder)
      .setting("checkMark", &M::checkMark)
      .setting("closeButtonFinishedAnimationHolder", &M::closeButtonFinishedAnimationHolder);
}

// Statics outlive the component, so without this a score or handle could carry over from an
// earlier panel.
void MouthBacteriaItemGameManager::ResetClassState() {
  points = 0;
  gameManager.reset();
}

// The score is zeroed here and not in onEnabled, so closing and reopening the panel keeps the
// germs already squashed. contentOk_ is cleared first and set after the last check, so each early
// return leaves a game that makes no germs. CreateOneBacteria relies on this when it uses the
// templates, root and borders without testing them.
void MouthBacteriaItemGameManager::onCreated() {
  points = 0;
  gameManager = this;
  contentOk_ = false;
  const std::string who = describe();
  if (bacterias.empty()) {
    kd::Log::error(who + ": no germ templates (bacterias)");
    return;
  }
  for (size_t k = 0; k < bacterias.size(); ++k) {
    kd::GameObject* germ = bacterias[k].get();
    if (!germ || !holderOf(*germ) || !holderOf(*germ)->get<kd::Animator>() || !bodyOf(*germ)) {
      kd::Log::error(who + ": bacterias entry " + std::to_string(k) + " is not a germ (an animated holder as child 0 with the Bacteria body as its child 0)");
      return;
    }
  }
  if (!rootObjectsForBacterias || !topLeftBorderForBacteriaCreation || !bottomRightBorderForBacteriaCreation) {
    kd::Log::error(who + ": the germs' root or a border of their area is not set");
    return;
  }
  if (pointsForLevelComplete < 1) {
    kd::Log::error(who + ": pointsForLevelComplete is " + std::to_string(pointsForLevelComplete) + "; the game would be won before it starts");
    return;
  }
  if (!subitem || !subitem->get<HoldItemOverItem>() || !parentItem) {
    kd::Log::error(who + ": the lens's sub-item tool (subitem) or the mouth lamp (parentItem) is not set");
    return;
  }
  contentOk_ = true;
}

void MouthBacteriaItemGameManager::onEnabled() {
  gameManager = this;
  // With the default goal of 5, a panel reopened at 3 points tops up its germs, while one reopened
  // at 5 goes to the finished look.
  if (points < pointsForLevelComplete) {
    StartGame();
    return;
  }
  startSequence("ShowFinished", ShowFinished());
}

kd::Sequence MouthBacteriaItemGameManager::ShowFinished() {
  // Shown again after the win: every germ squashed, the close button decorated. A frame later,
  // once the germs' own animators have come back with the panel.
  co_await kd::wait::frame();
  // Passing true starts the squashed state at its end, so the germs appear already squashed and do
  // not play the squash again.
  squashAll(true);
  if (closeButtonFinishedAnimationHolder && completed_) closeButtonFinishedAnimationHolder->setActive(true);
}

void MouthBacteriaItemGameManager::StartGame() { startSequence("StartGame", StartSequence()); }

// Counting live children instead of keeping a counter lets squashed germs and those about to be
// destroyed drop out by themselves.
int MouthBacteriaItemGameManager::unsquashedBacteria() const {
  int n = 0;
  if (!rootObjectsForBacterias) return 0;
  for (const auto& germ : rootObjectsForBacterias->children())
    if (germ->tag() == kBacteriaTag && !germ->destroyPending())
      if (Bacteria* body = bodyOf(*germ); body && !body->alreadySquashed) ++n;
  return n;
}

kd::Sequence MouthBacteriaItemGameManager::StartSequence() {
  if (!contentOk_) co_return;
  co_await kd::wait::seconds(0.1);
  // Enough germs to finish, and two to spare; a panel shown again tops them up.
  const int needed = static_cast<int>(pointsForLevelComplete - points) + kSpareBacteria;
  // With a goal of 5 and 2 points, needed is 3 + 2 = 5; if 4 unsquashed germs are left from the
  // last showing, one is made. Starting from the existing count keeps reopening from piling germs
  // up.
  for (int n = unsquashedBacteria(); n < needed; ++n) CreateOneBacteria();
  ShowBacteriaLeft();
}

void MouthBacteriaItemGameManager::CreateOneBacteria() {
  // Tested again here because the method is public and can be called without going through
  // StartSequence.
  if (!contentOk_) return;
  kd::Random& random = engine().random();
  const kd::Vec2 a = topLeftBorderForBacteriaCreation->anchoredPosition();
  const kd::Vec2 b = bottomRightBorderForBacteriaCreation->anchoredPosition();
  // The spot is chosen before the clone joins the root, where the clone itself could count as a
  // germ holding a place.
  const kd::Vec2 spot = freeSpot(a, b);
  const kd::GameObject& templ = *bacterias[static_cast<size_t>(random.range(0, static_cast<int>(bacterias.size())))];
  kd::GameObject* germ = engine().clone(templ, rootObjectsForBacterias.get());
  germ->setTag(kBacteriaTag);
  // Each germ has a name of its own, so the child's taps can be followed germ by germ.
  germ->setName("Bacteria" + std::to_string(++created_));
  germ->setLocalScale({1, 1, 1});
  germ->setAnchoredPosition(spot);
  germ->setActive(true);
  kd::GameObject* holder = holderOf(*germ);
  auto* animator = holder->get<kd::Animator>();
  // Varied speeds keep the germs from jumping in step; squashAll puts the speed back to 1.
  animator->setSpeed(random.range(minBacteriaAnimationSpeed, maxBacteriaAnimationSpeed));
  animator->play("MouthBacteriaJump");
}

kd::Vec2 MouthBacteriaItemGameManager::freeSpot(kd::Vec2 a, kd::Vec2 b) {
  kd::Random& random = engine().random();
  const auto places = [&](float from, float to) { return 1 + static_cast<int>(std::abs(to - from) / kGermPitch); };
  // The gap between places is never below the pitch: a width of 400 gives 1 + 4 = 5 columns, 100
  // apart. A side shorter than 95 gives one place.
  const int columns = places(a.x, b.x), rows = places(a.y, b.y);
  // A single place sits in the middle, which also avoids dividing by n - 1 = 0.
  const auto at = [&](float from, float to, int k, int n) { return n == 1 ? (from + to) / 2 : kd::lerp(from, to, static_cast<float>(k) / static_cast<float>(n - 1)); };
  std::vector<kd::Vec2> free;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const kd::Vec2 place{at(a.x, b.x, c, columns), at(a.y, b.y, r, rows)};
      bool taken = false;
      // Places lie at least 95 apart, so a germ closer than 47.5 to one cannot block a second. A
      // squashed germ still holds its place until its destruction is pending.
      for (const auto& other : rootObjectsForBacterias->children())
        if (other->tag() == kBacteriaTag && !other->destroyPending() && kd::distance(other->anchoredPosition(), place) < kGermPitch / 2)
          taken = true;
      if (!taken) free.push_back(place);
    }
  // More germs than places (a panel topped up again and again): anywhere in the area.
  if (free.empty()) return {random.range(a.x, b.x), random.range(a.y, b.y)};
  return free[static_cast<size_t>(random.range(0, static_cast<int>(free.size())))];
}

void MouthBacteriaItemGameManager::ShowBacteriaLeft() {
  // The counter is optional: onCreated does not ask for it, and the game runs without one.
  if (!bacteriasNumberHolder) return;
  bacteriasNumberHolder->text = engine().culture().formatNumber(pointsForLevelComplete - points);
}

void MouthBacteriaItemGameManager::GameCompleted() {
  if (completed_) return;  // the game is won once
  // Set before the sequence starts, so a second call arriving while the leftover germs are being
  // squashed returns at once.
  completed_ = true;
  startSequence("GameCompleted", CompletionSequence());
}

void MouthBacteriaItemGameManager::squashAll(bool atEnd) {
  if (!rootObjectsForBacterias) return;
  for (const auto& germ : rootObjectsForBacterias->children()) {
    if (germ->tag() != kBacteriaTag) continue;
    kd::GameObject* holder = holderOf(*germ);
    auto* animator = holder ? holder->get<kd::Animator>() : nullptr;
    if (!animator) continue;
    animator->setSpeed(1);
    // The body's offset is read before the squashed state starts, while it still holds what the
    // last state gave it, and becomes the holder's position.
    if (kd::GameObject* body = holder->child(0)) holder->setLocalPosition(body->localPosition());
    animator->play("MouthBacteriaSquashed", 0, atEnd ? 1.0f : 0.0f);
    if (Bacteria* body = bodyOf(*germ)) body->Squashed();
  }
}

kd::Sequence MouthBacteriaItemGameManager::CompletionSequence() {
  squashAll(false);
  kd::Log::info("Game finished!");
  HoldItemOverItem* lens = subitem ? subitem->get<HoldItemOverItem>() : nullptr;
  if (lens) {
    // Every entry is marked before RunFinishingSteps, so the lens finishes as a whole whatever
    // number of spots it lists.
    for (size_t i = 0; i < lens->itemsDone.size(); ++i) lens->itemsDone[i] = true;
    // A mark already set on the lens is kept; checkMark only fills an empty one.
    if (!lens->finishedUsingItemMarkHolder) lens->finishedUsingItemMarkHolder = checkMark;
    // The lens's finishing marks the lamp's spot and counts the lamp once, when it is finished.
    kd::guardedCall(lens, "RunFinishingSteps", [lens] { lens->RunFinishingSteps(); });
  }
  HoldItemOverItem* lamp = parentItem.get();
  // Asked after the lens's finishing, which marks the lamp's spot. A lamp with another spot still
  // to treat gets neither the check icon animation nor the decorated close button.
  if (lamp && lamp->CheckIfAllItemsAreFinished()) {
    kd::GameObject* icon = lamp->tutorialCheckImageObjectHolder ? lamp->tutorialCheckImageObjectHolder->child(0) : nullptr;
    if (auto* animator = icon ? icon->get<kd::Animator>() : nullptr) animator->play("CheckIconFinished");
    if (closeButtonFinishedAnimationHolder) closeButtonFinishedAnimationHolder->setActive(true);
  }
  co_await kd::wait::seconds(1.5);
  co_await kd::wait::seconds(0.45);
}
