#pragma once
// The camera button at the end of a level: once the last phase is finished the button shows;
// a tap takes the frame of the healed patient (without the button itself) and shows it in the
// picture dialog, whose save button stores it through DialogSavePictureManager as
// "KidDoctor/Patient<n>_<date>-<time>.png" in the data folder and the user's pictures folder,
// with the dialog's report. The picture is the patient as a parent would frame it: the camera
// button and what is listed in hiddenInPicture (the gear, the tool tray, the next buttons, the
// confetti) are left out.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/resources/pixel_image.h"
#include "platform/ui/button.h"

class HealedPictureCamera : public kd::Component {
 public:
  static constexpr const char* kDirectoryName = "KidDoctor";

  // Inspector: the camera button (hidden until the patient is healed) and the picture dialog's
  // save and close buttons.
  kd::Handle<kd::GameObject> cameraButton;
  kd::Handle<kd::Button> saveButton;
  kd::Handle<kd::Button> closeButton;
  // Inspector: what the picture leaves out (the scene keeps showing it).
  std::vector<kd::Handle<kd::GameObject>> hiddenInPicture;

  // The picture taken last, shown in the dialog until it is saved.
  std::shared_ptr<const kd::PixelImage> picture;

  // True once the level's last phase is finished.
  static bool PatientHealed();
  // "Patient0_20260105-100000": one safe name per patient and second.
  std::string PictureName() const;

  void TakePicture();
  void SaveShownPicture();
  void CloseDialog();

  static void declareFields(kd::FieldList<HealedPictureCamera>& f);
  void onCreated() override;
  void onFrame() override;
};
