#pragma once
// The patient list of the selection screen, on the content object of a scroll view (the scroll
// view is its parent, cut to exactly one slot). The list is laid out in one row or column; when
// it slows down it glides to the nearest slot, the centred patient is enlarged (and the others
// shaded), and the two arrow buttons step one patient at a time.
//
// Content positions along the list axis (local x of a row, local y of a column) centre slot i at
// `snapPositions[i]`; slot i covers snap[i] - T - 1 < x <= snap[i] + T with T half the slot pitch,
// and the lower slot wins where two meet. A column counts its patients from the other end.
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/image.h"

class ScrollRectSnapController : public kd::Component {
 public:
  // Inspector settings.
  float cellSizeX = 0, cellSizeY = 0;
  float spacing = 0;
  float lerpingSpeed = 0.2f;
  float focusedElementScale = 1;
  float unfocusedElementsScale = 0.7f;
  bool horizontalList = true;
  kd::Handle<kd::GameObject> backwardButton, forwardButton;
  bool shadeUnfocusedCharacters = false;
  float shadePercentage = 0.5f;
  std::vector<kd::Handle<kd::Image>> shadeImages;
  std::vector<kd::Handle<kd::GameObject>> listOfCharacters;  // filled with the content's children

  // State.
  std::vector<float> snapPositions;
  float currentCharCheckTemp = 0;  // T
  kd::Vec3 newLerpPosition;
  bool lerping = false;
  bool holdingRect = false;
  bool buttonPressed = false;
  int currentCharacter = 0;

  void BackwardButtonPressed();
  void ForwardButtonPressed();
  // Chooses the centred patient (no lock check).
  void SelectCharacter(int index);
  static void SetButtonActive(kd::GameObject* button);
  static void SetButtonInactive(kd::GameObject* button);

  // The slot whose range holds content position `x`, if any.
  std::optional<int> SlotAt(float x) const;
  void SetCurrentCharacter();
  void SetLerpPositionToClosestSnapPoint();

  static void declareFields(kd::FieldList<ScrollRectSnapController>& f);

  void onCreated() override;
  void onFrame() override;

 private:
  float Position() const;
  int PatientOfSlot(int slot) const;
  int SlotOfPatient(int patient) const { return PatientOfSlot(patient); }
  void StepTo(int patient);
  void ScaleAndShade();
  void ApplyLook(int patient, float distance);
  void Glide();
  void UpdateButtons();
  kd::Sequence ReleaseButtons();
  kd::Sequence Leave();
  int count() const { return static_cast<int>(snapPositions.size()); }

  bool ready_ = false;  // laid out; a broken scene leaves the list still
};
