#pragma once
// Saves a picture made by the game as a PNG in the data folder, copies it into the device's photo
// gallery when the platform names one, and reports the outcome in the menu manager's message
// popup. It also shows a preview dialog with a title and the picture. The component renames its
// object "DialogSavePictureManager" so buttons find it by that name.
//
// Folder and picture names come from callers; each must be one safe path segment (letters,
// digits, '-' and '_', at most 64 bytes), so nothing is ever written outside the data folder.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/resources/pixel_image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

class DialogSavePictureManager : public kd::Component {
 public:
  static constexpr const char* kObjectName = "DialogSavePictureManager";
  static constexpr const char* kDialogPath = "Canvas/PopUps/PopUpDialogSavePicture";

  bool dialogState = false;
  bool dialogResult = false;
  kd::Handle<kd::GameObject> savePictureDialog;
  kd::Handle<kd::RawImage> dialogContent;
  kd::Handle<kd::Text> dialogTitle;

  // True for one segment of letters, digits, '-' and '_', 1 to 64 bytes.
  static bool IsSafeName(std::string_view name);

  void ShowDialog(const std::string& title, std::shared_ptr<const kd::PixelImage> content);
  void SavePicture(const kd::PixelImage& texture, const std::string& directoryName, const std::string& pictureName);
  void SetDialogResult(bool result) { dialogResult = result; }
  void SetDialogState(bool state) { dialogState = state; }
  void WaitAndShowFailure();

  static void declareFields(kd::FieldList<DialogSavePictureManager>& f);
  void onCreated() override;

 private:
  kd::Sequence ShowFailureLater();
  kd::Sequence ShowReportOnceTheDialogHasClosed(std::string message);
  void Report(const std::string& title, const std::string& message);
  void ShowPopUp(kd::GameObject& popup);
};
