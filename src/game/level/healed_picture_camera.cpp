/*
 * Offers a photo of the treated patient: the camera button is shown or hidden each frame from the
 * level controller's phase counters. A tap on it captures the frame without the buttons and listed
 * tools, keeps the image in `picture` and opens the picture dialog with it. The dialog's save
 * button closes the dialog and hands the kept image on for storing, while its close button only
 * closes. The dialog object is looked up by name at each use, so a scene without one leads to an
 * error line or no action.
 */
#include "game/level/healed_picture_camera.h"

#include <cstdio>

#include "game/audio/sound_manager.h"
#include "game/level/level_manager.h"
#include "game/menus/dialog_save_picture_manager.h"
#include "game/menus/menu_manager.h"
#include "game/state/global_variables.h"
#include "game/words/parent_words.h"
#include "platform/clock/clock.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

KD_REGISTER_COMPONENT(HealedPictureCamera, "HealedPictureCamera");

namespace {

DialogSavePictureManager* pictureDialog() {
  kd::GameObject* o = kd::engine().findByName(DialogSavePictureManager::kObjectName, true);
  return o ? o->get<DialogSavePictureManager>() : nullptr;
}

}  // namespace

void HealedPictureCamera::declareFields(kd::FieldList<HealedPictureCamera>& f) {
  f.setting("cameraButton", &HealedPictureCamera::cameraButton)
      .setting("saveButton", &HealedPictureCamera::saveButton)
      .setting("closeButton", &HealedPictureCamera::closeButton)
      .setting("hiddenInPicture", &HealedPictureCamera::hiddenInPicture);
}

void HealedPictureCamera::onCreated() {
  // The listeners hold a handle rather than `this`, so a tap that arrives after the component is
  // destroyed finds the handle empty and does nothing.
  kd::Handle<HealedPictureCamera> self(this);
  auto wire = [&](kd::Button* button, void (HealedPictureCamera::*action)()) {
    if (button) button->addListener([self, action] {
        if (auto* c = self.get()) (c->*action)();
      });
  };
  if (cameraButton) {
    wire(cameraButton->get<kd::Button>(), &HealedPictureCamera::TakePicture);
    cameraButton->setActive(false);
  } else {
    kd::Log::error("HealedPictureCamera on " + gameObject().path() + ": cameraButton is not set");
  }
  wire(saveButton.get(), &HealedPictureCamera::SaveShownPicture);
  wire(closeButton.get(), &HealedPictureCamera::CloseDialog);
}

bool HealedPictureCamera::PatientHealed() {
  LevelManager* level = LevelManager::levelManager.get();
  if (!level || level->phaseQuests.empty()) return false;
  const int last = static_cast<int>(level->phaseQuests.size()) - 1;
  // With three phases `last` is 2, so this needs currentPhase 2 and then, say, 3 of 3 tools
  // counted there. While an earlier phase is current the answer is false, even if the last count
  // is full.
  if (level->currentPhase != last || static_cast<size_t>(last) >= level->phaseQuestsCompleted.size()) return false;
  return level->phaseQuestsCompleted[static_cast<size_t>(last)] == level->phaseQuests[static_cast<size_t>(last)];
}

void HealedPictureCamera::onFrame() {
  if (!cameraButton) return;
  const bool healed = PatientHealed();
  // setActive is called only on a change, not on every frame.
  if (cameraButton->activeSelf() != healed) cameraButton->setActive(healed);
}

std::string HealedPictureCamera::PictureName() const {
  const kd::DateTime now = engine().clock().now();
  char name[64];
  std::snprintf(name, sizeof name, "Patient%d_%04d%02d%02d-%02d%02d%02d", GlobalVariables::selectedCharacterIndex, now.year,
                now.month, now.day, now.hour, now.minute, now.second);
  return name;
}

void HealedPictureCamera::TakePicture() {
  DialogSavePictureManager* dialog = pictureDialog();
  if (!dialog) {
    kd::Log::error("HealedPictureCamera: no picture dialog (\"DialogSavePictureManager\") in this scene");
    return;
  }
  // The picture shows the patient, not the buttons and tools around him.
  std::vector<const kd::GameObject*> leaveOut;
  if (cameraButton) leaveOut.push_back(cameraButton.get());
  for (const auto& o : hiddenInPicture)
    if (o) leaveOut.push_back(o.get());
  auto frame = std::make_shared<kd::PixelImage>(engine().service<kd::Renderer>().captureFrame(leaveOut));
  if (frame->empty()) return;  // the renderer logged why
  SoundManager::PlaySound("CameraSound");
  // Replaced only after a successful capture, so a failed one leaves the previous picture in
  // place.
  picture = frame;
  dialog->ShowDialog(ParentWords::For("picture_title"), picture);
}

void HealedPictureCamera::SaveShownPicture() {
  DialogSavePictureManager* dialog = pictureDialog();
  if (!dialog || !picture) return;
  // Closing does not clear `picture`, so the image is still there for the save that follows.
  CloseDialog();
  dialog->SavePicture(*picture, kDirectoryName, PictureName());
}

void HealedPictureCamera::CloseDialog() {
  DialogSavePictureManager* dialog = pictureDialog();
  if (dialog) dialog->SetDialogState(false);
  // The pop-up is closed through the menu manager as well, and only when both the manager and the
  // dialog's own object exist.
  if (MenuManager* menus = MenuManager::Find())
    if (dialog && dialog->savePictureDialog) menus->ClosePopUpMenu(dialog->savePictureDialog.get());
}
