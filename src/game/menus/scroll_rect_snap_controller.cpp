/*
 * Lays out the list once in onCreated and then drives it frame by frame. onCreated sizes the
 * cells, fills snapPositions and sets ready_ last; onFrame and the two arrow handlers do nothing
 * until then. Each frame turns pointer and scroll speed into a current patient and, once the list
 * is slow enough, a glide target; it then applies scale and shade, moves the content and refreshes
 * the arrows. The arrow handlers move nothing themselves: they set newLerpPosition and lerping,
 * and Glide does the moving on later frames. SelectCharacter accepts only the current patient and
 * ends in loading the level.
 */
#include "game/menus/scroll_rect_snap_controller.h"

#include <algorithm>
#include <cmath>

#include "game/audio/sound_manager.h"
#include "game/menus/menu_manager.h"
#include "game/state/global_variables.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(ScrollRectSnapController, "ScrollRectSnapController");

namespace {

constexpr double kButtonLock = 0.4;
constexpr double kLeaveWait = 1.2;
// Scroll speed along the list axis below which a released list is caught and pulled to a slot.
constexpr float kSnapSpeed = 100;
// Remaining distance under which a glide counts as finished and the content is put exactly on its
// target.
constexpr float kGlideDone = 1;

// The constant exists for its initializer: the lambda runs once during static initialization and
// registers the three handlers under their text names.
const bool kActions = [] {
  kd::UiActions::add<ScrollRectSnapController>("BackwardButtonPressed", &ScrollRectSnapController::BackwardButtonPressed);
  kd::UiActions::add<ScrollRectSnapController>("ForwardButtonPressed", &ScrollRectSnapController::ForwardButtonPressed);
  kd::UiActions::add<ScrollRectSnapController>(
      "SelectCharacter", std::function<void(ScrollRectSnapController&, const std::string&)>([](ScrollRectSnapController& s, const std::string& arg) {
        if (auto index = kd::UiActions::intArgument(arg)) s.SelectCharacter(*index);
        else kd::Log::error(s.describe() + ": SelectCharacter needs a patient number, not \"" + arg + "\"");
      }));
  return true;
}();

// Sets the whole colour, so any tint on the image becomes white. A missing button, Image or Button
// component is simply skipped.
void setButton(kd::GameObject* button, float alpha, bool interactable) {
  if (!button) return;
  if (auto* image = button->get<kd::Image>()) image->color = {1, 1, 1, alpha};
  if (auto* b = button->get<kd::Button>()) b->interactable = interactable;
}

}  // namespace

void ScrollRectSnapController::declareFields(kd::FieldList<ScrollRectSnapController>& f) {
  f.setting("cellSizeX", &ScrollRectSnapController::cellSizeX)
      .setting("cellSizeY", &ScrollRectSnapController::cellSizeY)
      .setting("spacing", &ScrollRectSnapController::spacing)
      .setting("lerpingSpeed", &ScrollRectSnapController::lerpingSpeed)
      .setting("focusedElementScale", &ScrollRectSnapController::focusedElementScale)
      .setting("unfocusedElementsScale", &ScrollRectSnapController::unfocusedElementsScale)
      .setting("horizontalList", &ScrollRectSnapController::horizontalList)
      .setting("backwardButton", &ScrollRectSnapController::backwardButton)
      .setting("forwardButton", &ScrollRectSnapController::forwardButton)
      .setting("shadeUnfocusedCharacters", &ScrollRectSnapController::shadeUnfocusedCharacters)
      .setting("shadePercentage", &ScrollRectSnapController::shadePercentage)
      .setting("shadeImages", &ScrollRectSnapController::shadeImages)
      .setting("listOfCharacters", &ScrollRectSnapController::listOfCharacters)
      .state("snapPositions", &ScrollRectSnapController::snapPositions)
      .state("currentCharCheckTemp", &ScrollRectSnapController::currentCharCheckTemp)
      .state("newLerpPosition", &ScrollRectSnapController::newLerpPosition)
      .state("lerping", &ScrollRectSnapController::lerping)
      .state("holdingRect", &ScrollRectSnapController::holdingRect)
      .state("buttonPressed", &ScrollRectSnapController::buttonPressed)
      .state("currentCharacter", &ScrollRectSnapController::currentCharacter);
}

void ScrollRectSnapController::onCreated() {
  currentCharacter = 0;
  lerping = false;
  buttonPressed = false;
  kd::GameObject& content = gameObject();
  kd::GameObject* view = content.parent();
  auto* grid = get<kd::GridLayoutGroup>();
  auto* scroll = view ? view->get<kd::ScrollRect>() : nullptr;
  if (!grid || !scroll) {
    kd::Log::error(describe() + ": the patient list needs a GridLayoutGroup on itself and a ScrollRect on its parent");
    return;
  }
  // A cell size already set on the grid wins over this component's settings; only an exact {0, 0}
  // takes cellSizeX and cellSizeY from here.
  if (!(grid->cellSize == kd::Vec2{0, 0})) {
    cellSizeX = grid->cellSize.x;
    cellSizeY = grid->cellSize.y;
  } else {
    grid->cellSize = {cellSizeX, cellSizeY};
  }
  view->rect().sizeDelta = {cellSizeX, cellSizeY};
  if (horizontalList) {
    scroll->horizontal = true;
    scroll->vertical = false;
    if (grid->spacing == kd::Vec2{0, 0}) grid->spacing = {spacing, 0};
    else if (grid->spacing.x != 0) spacing = grid->spacing.x;
    grid->startAxis = kd::GridStartAxis::Vertical;
    grid->constraint = kd::GridConstraint::FixedRowCount;
  } else {
    scroll->vertical = true;
    scroll->horizontal = false;
    if (grid->spacing == kd::Vec2{0, 0}) grid->spacing = {0, spacing};
    else if (grid->spacing.y != 0) spacing = grid->spacing.y;
    grid->startAxis = kd::GridStartAxis::Horizontal;
    grid->constraint = kd::GridConstraint::FixedColumnCount;
  }
  grid->constraintCount = 1;
  const float cell = horizontalList ? cellSizeX : cellSizeY;
  // Half the slot pitch. With cells of 300 and spacing 20 the pitch is 320 and this is 160.
  currentCharCheckTemp = (cell + spacing) / 2;

  snapPositions.clear();
  for (size_t i = 0; i < content.childCount(); ++i) listOfCharacters.emplace_back(content.child(i));
  const int n = static_cast<int>(listOfCharacters.size());
  // Later code relies on both conditions: ScaleAndShade clamps to n - 1 and UpdateButtons reads
  // front() and back(), which need one patient, and ApplyLook divides by the pitch.
  if (n == 0 || currentCharCheckTemp == 0) {
    kd::Log::error(describe() + ": the patient list has no patients or no slot size");
    return;
  }
  // All cells plus the gaps between them: three cells of 300 with spacing 20 give 940.
  const float length = cell * static_cast<float>(n) + spacing * static_cast<float>(n - 1);
  if (horizontalList) {
    content.rect().sizeDelta = {length, cellSizeY};
    // Starts the content towards patient 0's end. A column uses the negative value below because
    // its patient 0 belongs to the last, lowest snap.
    content.setAnchoredPosition({length - 2 * spacing, content.anchoredPosition().y});
  } else {
    content.rect().sizeDelta = {cellSizeX, length};
    content.setAnchoredPosition({content.anchoredPosition().x, -(length - 2 * spacing)});
  }
  // Centres the first cell, then goes down one pitch per slot. For length 940 and cell 300 the
  // snaps are 320, 0 and -320, symmetric about 0, which ScaleAndShade depends on.
  float snap = length / 2 - cell / 2;
  for (int i = 0; i < n; ++i) {
    snapPositions.push_back(snap);
    snap -= cell + spacing;
  }
  for (int i = 0; i < n; ++i) {
    const float s = i == 0 ? focusedElementScale : unfocusedElementsScale;
    if (auto& patient = listOfCharacters[static_cast<size_t>(i)]) patient->setLocalScale({s, s, 1});
    // shadeImages runs parallel to listOfCharacters but may be shorter or have empty entries.
    // Patient 0 keeps its colour because it starts focused.
    if (shadeUnfocusedCharacters && i >= 1 && static_cast<size_t>(i) < shadeImages.size() && shadeImages[static_cast<size_t>(i)]) {
      kd::Color& c = shadeImages[static_cast<size_t>(i)]->color;
      c = {shadePercentage, shadePercentage, shadePercentage, c.a};
    }
  }
  ready_ = true;
}

float ScrollRectSnapController::Position() const {
  const kd::Vec3 p = gameObject().localPosition();
  return horizontalList ? p.x : p.y;
}

// In a column of four, slot 0 is patient 3 and slot 3 is patient 0. The mapping is its own
// inverse, which is why SlotOfPatient can call it too.
int ScrollRectSnapController::PatientOfSlot(int slot) const { return horizontalList ? slot : count() - 1 - slot; }

// Ranges overlap by one unit, so no gap opens between neighbours. With snaps 0 and -320 and T =
// 160, x = -160.5 fits both slots and the loop returns the first. Past either end there is no slot
// and the result is empty.
std::optional<int> ScrollRectSnapController::SlotAt(float x) const {
  const float t = currentCharCheckTemp;
  for (int i = 0; i < count(); ++i) {
    const float snap = snapPositions[static_cast<size_t>(i)];
    if (snap - t - 1 < x && x <= snap + t) return i;
  }
  return std::nullopt;
}

// Outside all slots, for instance when dragged past an end, the last patient stays current.
void ScrollRectSnapController::SetCurrentCharacter() {
  if (auto slot = SlotAt(Position())) currentCharacter = PatientOfSlot(*slot);
}

void ScrollRectSnapController::SetLerpPositionToClosestSnapPoint() {
  auto slot = SlotAt(Position());
  if (!slot) return;
  const float snap = snapPositions[static_cast<size_t>(*slot)];
  newLerpPosition = horizontalList ? kd::Vec3{snap, 0, 0} : kd::Vec3{0, snap, 0};
  lerping = true;
  currentCharacter = PatientOfSlot(*slot);
}

// The caller must pass a patient within range. The value set here lasts until the next onFrame,
// which derives currentCharacter from the position again, so during the glide it changes only when
// the content crosses into the new slot. Setting lerping keeps onFrame from choosing the nearest
// slot and pulling the list back.
void ScrollRectSnapController::StepTo(int patient) {
  currentCharacter = patient;
  const kd::Vec3 now = gameObject().localPosition();
  const float snap = snapPositions[static_cast<size_t>(SlotOfPatient(patient))];
  newLerpPosition = horizontalList ? kd::Vec3{snap, now.y, 0} : kd::Vec3{now.x, snap, 0};
  buttonPressed = true;
  lerping = true;
  SoundManager::PlaySound("ButtonClick");
  startSequence("ReleaseButtons", ReleaseButtons());
}

void ScrollRectSnapController::BackwardButtonPressed() {
  if (ready_ && currentCharacter >= 1 && !buttonPressed) StepTo(currentCharacter - 1);
}

void ScrollRectSnapController::ForwardButtonPressed() {
  if (ready_ && currentCharacter < count() - 1 && !buttonPressed) StepTo(currentCharacter + 1);
}

// Frees the arrows after a fixed time, whether or not the glide has finished.
kd::Sequence ScrollRectSnapController::ReleaseButtons() {
  co_await kd::wait::seconds(kButtonLock);
  buttonPressed = false;
}

void ScrollRectSnapController::SetButtonActive(kd::GameObject* button) { setButton(button, 1, true); }

void ScrollRectSnapController::SetButtonInactive(kd::GameObject* button) { setButton(button, 0.3f, false); }

void ScrollRectSnapController::SelectCharacter(int index) {
  // A tap on a patient that is not centred is ignored. The bounds are still needed, since
  // currentCharacter is 0 even when the list is empty.
  if (index != currentCharacter || index < 0 || index >= static_cast<int>(listOfCharacters.size())) return;
  SoundManager::PlaySound("CharacterSelected");
  GlobalVariables::selectedCharacterIndex = index;
  if (MenuManager* menu = MenuManager::Find()) menu->SetCurtainBlocking(true);
  if (auto& patient = listOfCharacters[static_cast<size_t>(index)])
    if (auto* animator = patient->get<kd::Animator>()) animator->play("CharacterSelected");
  startSequence("Leave", Leave());
}

kd::Sequence ScrollRectSnapController::Leave() {
  co_await kd::wait::seconds(kLeaveWait);
  GlobalVariables::playLoadingDepart = true;
  if (MenuManager* menu = MenuManager::Find()) menu->LoadSceneWithLoading("Level");
}

void ScrollRectSnapController::onFrame() {
  if (!ready_) return;
  const auto& input = engine().service<kd::Input>();
  // While an arrow step holds the lock, the pointer is ignored here; otherwise the same touch
  // would overwrite the target StepTo has just set.
  if ((input.pointerDown() || input.pointerHeld()) && !buttonPressed) {
    holdingRect = true;
    SetCurrentCharacter();
    // Aiming at the present position ends a running glide: Glide finds no distance left this frame
    // and clears lerping, so the list stays under the finger.
    newLerpPosition = gameObject().localPosition();
  }
  // Comes after the press check, so a press and release within one frame still leaves the list
  // released.
  if (input.pointerUp()) holdingRect = false;

  if (!lerping && !holdingRect) {
    kd::GameObject* view = gameObject().parent();
    auto* scroll = view ? view->get<kd::ScrollRect>() : nullptr;
    const float speed = scroll ? (horizontalList ? scroll->velocity().x : scroll->velocity().y) : 0;
    // A list resting on its slot passes here every frame: the glide is set up and, with nothing
    // left to cover, finished by Glide in the same frame.
    if (!std::isnan(speed) && std::fabs(speed) < kSnapSpeed) SetLerpPositionToClosestSnapPoint();
    else SetCurrentCharacter();
  } else {
    SetCurrentCharacter();
  }
  // The order matters: when a glide ends, Glide writes the final scales over those set here, and
  // UpdateButtons then judges the position after the move.
  ScaleAndShade();
  Glide();
  UpdateButtons();
}

void ScrollRectSnapController::ScaleAndShade() {
  const int n = count();
  const int c = std::clamp(currentCharacter, 0, n - 1);
  const float x = Position();
  const float pitch = 2 * currentCharCheckTemp;
  // Snaps are symmetric about 0, so for a column snap[c] + y is the distance from patient c's slot.
  const float snap = snapPositions[static_cast<size_t>(c)];
  const float a = horizontalList ? snap - x : snap + x;
  // Neighbours lie one pitch to either side. In a row with snaps 320, 0, -320, patient 1 current
  // and x = 100, a is -100, so the distances are 220 for patient 0, 100 for patient 1 and 420 for
  // patient 2.
  if (c - 1 >= 0) ApplyLook(c - 1, std::fabs(a + pitch));
  ApplyLook(c, std::fabs(a));
  if (c + 1 < n) ApplyLook(c + 1, std::fabs(a - pitch));
}

void ScrollRectSnapController::ApplyLook(int patient, float distance) {
  const float f = focusedElementScale, u = unfocusedElementsScale;
  const float pitch = std::fabs(2 * currentCharCheckTemp);
  // Falls linearly from the focused scale at distance 0 to the unfocused one at a full pitch, and
  // max holds it there beyond. With scales 1 and 0.7 and pitch 320, distance 160 gives 0.85.
  const float scale = std::max(u, std::fabs(f - distance * (f - u) / pitch));
  if (static_cast<size_t>(patient) < listOfCharacters.size())
    if (auto& object = listOfCharacters[static_cast<size_t>(patient)]) object->setLocalScale({scale, scale, 1});
  if (!shadeUnfocusedCharacters || static_cast<size_t>(patient) >= shadeImages.size() || !shadeImages[static_cast<size_t>(patient)]) return;
  const float shade = shadePercentage == unfocusedElementsScale ? scale : std::fabs(1 - distance * (1 - shadePercentage) / pitch);
  kd::Color& color = shadeImages[static_cast<size_t>(patient)]->color;
  color = {shade, shade, shade, color.a};
}

// Covers the fraction lerpingSpeed of the remaining way per frame, so steps shrink near the
// target. At 0.2 a distance of 320 becomes 256, then 204.8, and drops below 1 after 26 frames.
void ScrollRectSnapController::Glide() {
  if (!lerping) return;
  kd::GameObject& content = gameObject();
  const kd::Vec3 now = content.localPosition();
  const kd::Vec3 next = now + (newLerpPosition - now) * lerpingSpeed;
  content.setLocalPosition(next);
  if ((newLerpPosition - next).length() >= kGlideDone) return;
  content.setLocalPosition(newLerpPosition);
  // Clears leftover scroll speed so that it cannot carry the content off the slot again.
  if (kd::GameObject* view = content.parent())
    if (auto* scroll = view->get<kd::ScrollRect>()) scroll->setVelocity({0, 0});
  lerping = false;
  const float u = unfocusedElementsScale;
  // ScaleAndShade touches only the current patient and its neighbours; this brings the rest to the
  // unfocused scale after a long scroll.
  for (size_t i = 0; i < listOfCharacters.size(); ++i)
    if (static_cast<int>(i) != currentCharacter && listOfCharacters[i]) listOfCharacters[i]->setLocalScale({u, u, 1});
}

void ScrollRectSnapController::UpdateButtons() {
  const float x = Position();
  const float s = std::fabs(spacing) / 2;
  const float first = snapPositions.front(), last = snapPositions.back();
  // A row scrolls forward towards the last snap (leftwards); a column the other way.
  const bool forward = horizontalList ? x > last + s : x < first - s;
  const bool backward = horizontalList ? x < first - s : x > last + s;
  if (forward) SetButtonActive(forwardButton.get());
  else SetButtonInactive(forwardButton.get());
  if (backward) SetButtonActive(backwardButton.get());
  else SetButtonInactive(backwardButton.get());
}
