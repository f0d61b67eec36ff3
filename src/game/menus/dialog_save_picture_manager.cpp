/*
 * Writes a picture as a PNG into the data folder, copies it to the gallery and tells the player
 * the outcome; it also fills and opens the preview dialog. SavePicture does its file work inside
 * one try block, so a standard exception from any step ends in the same failure report. Report
 * shows its text at once when the menu manager's popup slot is free and otherwise leaves it to a
 * waiting sequence. The dialog's handles are resolved in onCreated, and those not found there are
 * skipped later.
 */
#include "game/menus/dialog_save_picture_manager.h"

#include <filesystem>

#include "game/menus/menu_manager.h"
#include "game/menus/share.h"
#include "game/words/parent_words.h"
#include "platform/log/log.h"
#include "platform/resources/persistent_data.h"
#include "platform/resources/png_codec.h"

KD_REGISTER_COMPONENT(DialogSavePictureManager, "DialogSavePictureManager");

namespace fs = std::filesystem;

namespace {
constexpr const char* kSaved = "PICTURE SAVED";
constexpr const char* kNotSaved = "PICTURE NOT SAVED";
// Where a parent finds the picture (a row of ParentWords).
constexpr const char* kSavedWhere = "picture_saved_where";
constexpr size_t kMaxNameBytes = 64;

// A failure of the save, reported like the file system's own.
struct SaveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace

void DialogSavePictureManager::declareFields(kd::FieldList<DialogSavePictureManager>& f) {
  f.state("dialogState", &DialogSavePictureManager::dialogState)
      .state("dialogResult", &DialogSavePictureManager::dialogResult)
      .state("savePictureDialog", &DialogSavePictureManager::savePictureDialog)
      .state("dialogContent", &DialogSavePictureManager::dialogContent)
      .state("dialogTitle", &DialogSavePictureManager::dialogTitle);
}

// Dots, slashes and spaces are refused, so neither ".." nor a nested path gets through: "art_01"
// passes and "art.png" does not. The limit counts bytes, and bytes outside ASCII fail the letter
// test.
bool DialogSavePictureManager::IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '_') return false;
  }
  return true;
}

void DialogSavePictureManager::onCreated() {
  savePictureDialog = engine().find(kDialogPath);
  const std::string dialog = kDialogPath;
  if (auto* o = engine().find(dialog + "/AnimationHolder/Body/ContentHolder/TextBG/PictureMask/RawImage"))
    dialogContent = o->get<kd::RawImage>();
  if (auto* o = engine().find(dialog + "/AnimationHolder/Body/HeaderHolder/TextHeader")) dialogTitle = o->get<kd::Text>();
  gameObject().setName(kObjectName);
}

void DialogSavePictureManager::ShowDialog(const std::string& title, std::shared_ptr<const kd::PixelImage> content) {
  if (dialogContent) dialogContent->texture = std::move(content);
  if (dialogTitle) dialogTitle->text = title;
  if (savePictureDialog) ShowPopUp(*savePictureDialog);
  // Set even when the dialog was not found or no menu manager exists, so the flag records that the
  // dialog was requested, not that it is visible.
  dialogState = true;
}

void DialogSavePictureManager::SavePicture(const kd::PixelImage& texture, const std::string& directoryName,
                                           const std::string& pictureName) {
  // Declared outside the try because the refresh after the catch needs it. It stays empty when no
  // gallery is named or an earlier step fails; it is filled before the copy, so a failed copy
  // still passes its path on.
  std::string galleryFile;
  try {
    // Both names are checked before any path is built from them, so a refused name creates no
    // folder or file.
    if (!IsSafeName(directoryName) || !IsSafeName(pictureName))
      throw SaveError("the folder and the picture must each be one name of letters, digits, '-' or '_' (at most 64 bytes)");
    auto& data = engine().service<kd::PersistentData>();
    const fs::path folder = fs::path(directoryName);
    const fs::path file = folder / (pictureName + ".png");
    data.createFolder(folder);
    data.writeFile(file, kd::PngCodec::encode(texture));
    kd::Log::info("NAIL picture written to " + file.generic_string());

    const std::string gallery = Share::ReturnGalleryFolder();
    // Without a gallery folder the PNG stays in the data folder, yet the player is told after two
    // seconds that the picture was not saved: only a gallery copy counts as success.
    if (!gallery.empty()) {
      const fs::path galleryFolder = fs::path(gallery) / directoryName;
      fs::create_directories(galleryFolder);
      const fs::path copy = galleryFolder / (pictureName + ".png");
      galleryFile = copy.string();
      // With no copy option set, copy_file throws if the target already exists. Saving under a
      // used name therefore keeps the older gallery picture and ends in the failure report,
      // although the data folder already has the new file.
      fs::copy_file(data.path(file), copy, fs::copy_options::none);
      Report(kSaved, kSavedWhere);
      kd::Log::info("NAIL picture saved");
    } else {
      startSequence("ShowFailureLater", ShowFailureLater());
    }
  } catch (const std::exception& e) {
    // File system errors and SaveError both arrive here. Nothing is rolled back, so files written
    // before the failure remain.
    kd::Log::error(std::string("NAIL PATH 2 ") + e.what());
    Report(kNotSaved, " ");
  }
  Share::RefreshGalleryFolder(galleryFile);
}

kd::Sequence DialogSavePictureManager::ShowFailureLater() {
  co_await kd::wait::seconds(2);
  WaitAndShowFailure();
}

void DialogSavePictureManager::WaitAndShowFailure() { Report(kNotSaved, "Galery folder could not be found."); }

// The message popup of the scene's menu manager ("Canvas"). The menu manager shows one popup at a
// time and refuses the rest; a save starts while the picture dialog is still closing, so a report
// that finds the popup slot taken waits for it (a later report replaces one still waiting), and
// the child always learns whether the picture was kept.
void DialogSavePictureManager::Report(const std::string& title, const std::string& message) {
  MenuManager* menus = MenuManager::Find();
  if (!menus) {
    kd::Log::warning("DialogSavePictureManager: no menu manager for \"" + title + "\"");
    return;
  }
  // A waiting report is dropped before the new one is handled; otherwise the older outcome could
  // appear after the newer one.
  stopSequence("ReportWhenPopupFree");
  menus->ShowPopUpMessageTitleText(ParentWords::Say(title));
  if (PopupSlotFree(*menus)) {
    menus->ShowPopUpMessageCustomMessageText(ParentWords::Say(message));
    return;
  }
  startSequence("ReportWhenPopupFree", ReportWhenPopupFree(title, message));
}

bool DialogSavePictureManager::PopupSlotFree(const MenuManager& menus) { return !menus.popupOpened && !menus.popupFullyOpened; }

// The texts are taken by value because the sequence outlives the call that started it; references
// to Report's arguments could dangle once it resumes.
kd::Sequence DialogSavePictureManager::ReportWhenPopupFree(std::string title, std::string message) {
  co_await kd::wait::until([] {
    // The manager is looked up on each check instead of being captured, since it may disappear
    // during the wait. A missing manager also ends the wait, and the report is then dropped below.
    const MenuManager* menus = MenuManager::Find();
    return !menus || PopupSlotFree(*menus);
  });
  MenuManager* menus = MenuManager::Find();
  if (!menus) co_return;
  menus->ShowPopUpMessageTitleText(ParentWords::Say(title));
  menus->ShowPopUpMessageCustomMessageText(ParentWords::Say(message));
}

void DialogSavePictureManager::ShowPopUp(kd::GameObject& popup) {
  if (MenuManager* menus = MenuManager::Find()) menus->ShowPopUpMenu(&popup);
}
