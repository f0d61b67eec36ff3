/*
 * Saves a small picture and checks where the file lands and what the player is told. SavePicture
 * writes to the data folder first and then copies to the gallery if there is one; its outcome goes
 * to the PopUpMessage popup, at once or two seconds later when no gallery exists. The popup shares
 * one slot with the picture dialog, so a report may have to wait until the MenuManager has closed
 * that dialog. The fixture loads a canvas with both popups, and a derived fixture adds a pictures
 * folder.
 */
#include "game/menus/dialog_save_picture_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "game/menus/menu_manager.h"

#include "platform/resources/png_codec.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;
namespace fs = std::filesystem;

// The nesting has to match the paths used for titles and messages. Both popups start inactive, so
// an active one was opened by the code under test. YesButton reaches its result through the
// onClick entry, not through a direct call.
constexpr const char* kScene = R"({"objects":[
  {"name":"Canvas","components":[{"type":"Canvas"},{"type":"MenuManager"}],"children":[{"name":"PopUps","children":[
    {"name":"PopUpMessage","active":false,"components":[{"type":"Animator","controller":"Popup.json"},{"type":"Menu"}],"children":[{"name":"AnimationHolder","children":[{"name":"Body","children":[
       {"name":"HeaderHolder","children":[{"name":"TextHeader","components":[{"type":"Text"}]}]},
       {"name":"ContentHolder","children":[{"name":"TextBG","children":[{"name":"TextMessage","components":[{"type":"Text"}]}]}]}]}]}]},
    {"name":"PopUpDialogSavePicture","active":false,"components":[{"type":"Animator","controller":"Popup.json"},{"type":"Menu"}],"children":[{"name":"AnimationHolder","children":[{"name":"Body","children":[
       {"name":"HeaderHolder","children":[{"name":"TextHeader","components":[{"type":"Text"}]}]},
       {"name":"ContentHolder","children":[{"name":"TextBG","children":[{"name":"PictureMask","children":[
          {"name":"RawImage","components":[{"type":"RawImage"}]}]}]}]}]}]}]}]}]},
  {"name":"Saver","components":[{"type":"DialogSavePictureManager"}]},
  {"name":"YesButton","components":[{"type":"DialogBackPressResult"},
     {"type":"Button","onClick":[{"target":"YesButton","method":"DialogBackPressResult.SetResult","argument":"true"}]}]}]})";

// 4 x 3 pixels with four bytes each make 48 bytes, all 200. The width of 4 is what the test reads
// back from the PNG.
kd::PixelImage picture() {
  kd::PixelImage image;
  image.width = 4;
  image.height = 3;
  image.rgba.assign(4 * 3 * 4, 200);
  return image;
}

// The pictures folder must be chosen while the world is constructed, so it is a constructor
// argument: false here, true in the derived fixture.
class SavePictureTest : public ::testing::Test {
 protected:
  explicit SavePictureTest(bool withGallery = false) : w(TestWorld::Options{.withPicturesDir = withGallery}) {}
  void SetUp() override {
    w.load(kScene);
    // The scene calls this object Saver, so the lookup depends on it going by
    // DialogSavePictureManager once the scene has loaded.
    manager = w->findByName("DialogSavePictureManager")->get<DialogSavePictureManager>();
  }
  std::string title() { return w->find("Canvas/PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader")->get<kd::Text>()->text; }
  std::string message() {
    return w->find("Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage")->get<kd::Text>()->text;
  }
  // Every file below `folder`, relative to it.
  static std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) out.push_back(fs::relative(e.path(), folder).generic_string());
    // Directory iteration has no fixed order; sorting makes two listings comparable.
    std::sort(out.begin(), out.end());
    return out;
  }
  TestWorld w;
  DialogSavePictureManager* manager = nullptr;
};

TEST_F(SavePictureTest, WithoutAGalleryThePngLandsInTheDataFolderAndTheFailureShowsTwoSecondsLater) {
  manager->SavePicture(picture(), "Pictures", "Patient0");
  const fs::path file = w.dataDir() / "Pictures" / "Patient0.png";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(kd::PngCodec::readFile(file).width, 4);
  // 1.9 s is just short of the two-second delay, and the 0.2 s below carries the clock past it to
  // 2.1 s.
  w.seconds(1.9);
  EXPECT_EQ(title(), "");
  w.seconds(0.2);
  EXPECT_EQ(title(), "PICTURE NOT SAVED");
  EXPECT_EQ(message(), "Galery folder could not be found.");
  EXPECT_TRUE(w->find("Canvas/PopUps/PopUpMessage")->activeSelf());

  manager->SavePicture(picture(), "Pictures", "Patient0");
  EXPECT_TRUE(fs::exists(file)) << "an older picture of that name is replaced";
}

class SavePictureToGalleryTest : public SavePictureTest {
 protected:
  SavePictureToGalleryTest() : SavePictureTest(true) {}
};

// The desktop's gallery is the user's pictures folder (a temporary one here): the copy lands
// there and "PICTURE SAVED" comes at once; "not saved" only when the copy really failed.
TEST_F(SavePictureToGalleryTest, ThePictureIsCopiedIntoThePicturesFolderAndTheReportTellsTheTruth) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& gallery)> before;
    const char* title;
    bool copied;
  };
  // The rows build on each other in one world. The first leaves Patient0.png in the gallery, so
  // the second fails to copy over it yet still finds a file there. The third replaces the folder
  // with a plain file, so no copy can exist.
  const Case cases[] = {
      {"a fresh folder", [](const fs::path&) {}, "PICTURE SAVED", true},
      {"the same picture again", [](const fs::path&) {}, "PICTURE NOT SAVED", true},
      {"the folder is a file",
       [](const fs::path& gallery) {
         fs::remove_all(gallery / "Pictures");
         std::ofstream(gallery / "Pictures") << "not a folder";
       },
       "PICTURE NOT SAVED", false},
  };
  const fs::path gallery = w.picturesDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Creates only the gallery itself; the Pictures folder inside it is left to SavePicture.
    fs::create_directories(gallery);
    c.before(gallery);
    manager->SavePicture(picture(), "Pictures", "Patient0");
    // Read without running a frame: with a gallery the report must not wait two seconds.
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(fs::is_regular_file(gallery / "Pictures" / "Patient0.png"), c.copied);
    EXPECT_TRUE(fs::exists(w.dataDir() / "Pictures" / "Patient0.png")) << "the data folder's copy is written first";
    // Long enough for the delayed report of the case without a gallery, which must not turn up
    // here.
    w.seconds(2.1);
    EXPECT_EQ(title(), c.title) << "no later report overwrites it";
  }
}

TEST_F(SavePictureTest, HostileNamesAreRefusedAndNothingIsWritten) {
  const std::string big(1024, 'a');
  struct Case {
    std::string folder, name;
  };
  // Folder and name follow the same rule: separators, dots, empty texts and anything too long are
  // refused. The 65 letters here and the 64 accepted at the end mark the limit from both sides.
  const Case cases[] = {{"Pictures", "../x"}, {"Pictures", "/etc/x"}, {"Pictures", "a/b"}, {"Pictures", ""},
                        {"Pictures", big},    {"..", "x"},          {"/etc", "x"},      {"a/b", "x"},
                        {"", "x"},            {"Pictures", "x.png"}, {"Pictures", "a\\b"}, {"Pictures", std::string(65, 'b')}};
  const auto before = filesIn(w.dataDir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " | " + c.name.substr(0, 20));
    // The popup text from the previous row is still there, so only a cleared log proves that this
    // row was refused too.
    w.clearLog();
    manager->SavePicture(picture(), c.folder, c.name);
    EXPECT_TRUE(w.logged("NAIL PATH 2 "));
    EXPECT_EQ(title(), "PICTURE NOT SAVED");
    EXPECT_EQ(message(), " ");
  }
  // Waits beyond the two-second delay, so a late write would show up in the listing as well.
  w.seconds(3);
  EXPECT_EQ(filesIn(w.dataDir()), before);
  EXPECT_TRUE(DialogSavePictureManager::IsSafeName(std::string(64, 'b')));
  EXPECT_TRUE(DialogSavePictureManager::IsSafeName("Patient_0-healed"));
}

TEST_F(SavePictureTest, TheDialogShowsTitleAndPictureAndButtonsSetItsFlags) {
  auto image = std::make_shared<kd::PixelImage>(picture());
  manager->ShowDialog("Healed!", image);
  EXPECT_TRUE(manager->dialogState);
  EXPECT_EQ(manager->dialogTitle->text, "Healed!");
  // Compares the shared pointers: the dialog shows the very image it was given, not a copy.
  EXPECT_EQ(manager->dialogContent->texture, image);
  EXPECT_TRUE(w->find("Canvas/PopUps/PopUpDialogSavePicture")->activeSelf());
  w->findByName("YesButton")->get<kd::Button>()->click();
  EXPECT_TRUE(manager->dialogResult);
}

TEST_F(SavePictureTest, AFailedSaveIsReportedOnceThePictureDialogHasClosed) {
  // A plain file where the pictures folder should be: the save fails while the dialog is closing.
  { std::ofstream(w.dataDir() / "Pictures") << "not a folder"; }
  kd::GameObject* dialog = w->find("Canvas/PopUps/PopUpDialogSavePicture");
  kd::GameObject* report = w->find("Canvas/PopUps/PopUpMessage");
  auto* menus = w->find("Canvas")->get<MenuManager>();
  w.frame();  // the menu manager has started
  manager->ShowDialog("Healed!", std::make_shared<kd::PixelImage>(picture()));
  // Gives the dialog time to open fully before it is told to close.
  w.seconds(1.5);
  menus->ClosePopUpMenu(dialog);
  manager->SavePicture(picture(), "Pictures", "Patient0");
  EXPECT_TRUE(w.logged("NAIL PATH 2 "));
  EXPECT_FALSE(report->activeSelf()) << "the dialog still holds the popup slot";
  // The report was ready at once but had to wait for the closing animation to free the slot.
  w.seconds(1.4);
  EXPECT_TRUE(report->activeSelf()) << "shown once the dialog has closed";
  EXPECT_EQ(title(), "PICTURE NOT SAVED");
  EXPECT_EQ(message(), " ");
  // The report now holds the slot itself, so the menu manager treats it like any other open popup.
  EXPECT_EQ(menus->currentPopUpMenu.get(), report->get<Menu>());
}

TEST_F(SavePictureTest, AReportWaitingForTheSlotIsReplacedByALaterOne) {
  kd::GameObject* report = w->find("Canvas/PopUps/PopUpMessage");
  w.frame();
  manager->ShowDialog("Healed!", std::make_shared<kd::PixelImage>(picture()));
  // This report carries the message " ", which is how the last check tells it from the later one.
  manager->SavePicture(picture(), "..", "x");  // refused at once
  manager->SavePicture(picture(), "Pictures", "Patient0");  // no gallery: reported 2 s later
  w.seconds(1.0);
  EXPECT_FALSE(report->activeSelf());
  w->find("Canvas")->get<MenuManager>()->ClosePopUpMenu(w->find("Canvas/PopUps/PopUpDialogSavePicture"));
  // 2.5 s after the saves, so the delayed report has arrived and the dialog has had time to close.
  w.seconds(1.5);
  EXPECT_TRUE(report->activeSelf());
  EXPECT_EQ(message(), "Galery folder could not be found.") << "the later report, shown once";
}

}  // namespace
