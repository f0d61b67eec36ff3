/*
 * Plays the picture feature through from the camera button appearing to the PNG on disk and the
 * report popup, in a small scene that has a level, a camera button and a save dialog. The fixture
 * finishes the level by writing the LevelManager's counters directly, runs a frame and clicks the
 * button. The tests then read the picture held by the HealedPictureCamera, the dialog, and the
 * files written once the save button is clicked. The same fixture runs with or without a pictures
 * folder, which decides the report the player gets. LevelManager keeps class-wide state, so it is
 * reset before and after each test.
 */
#include "game/level/healed_picture_camera.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/level/level_manager.h"
#include "game/menus/dialog_save_picture_manager.h"
#include "platform/render/renderer.h"
#include "platform/resources/png_codec.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// Buttons and hidden objects are wired by path, so renaming or moving an object here means
// changing those strings too. The level has two phases of one quest each, with only the first
// complete, so it starts one quest short of finished. Gear is plain red without a sprite, so that
// a single pixel shows whether it was drawn.
constexpr const char* kScene = R"({"objects":[
  {"name":"Canvas","components":[{"type":"Canvas"},{"type":"MenuManager"}],"children":[
    {"name":"Background","rect":{"size":[720,1280]},"components":[{"type":"Image","sprite":"level_background.svg"}]},
    {"name":"Gear","rect":{"anchoredPosition":[300,580],"size":[100,100]},"components":[{"type":"Image","color":[1,0,0,1]}]},
    {"name":"HealedPicture","rect":{"size":[720,1280]},"components":[{"type":"HealedPictureCamera","cameraButton":"./CameraButton",
       "saveButton":"Canvas/PopUps/PopUpDialogSavePicture/AnimationHolder/Body/SaveButton",
       "closeButton":"Canvas/PopUps/PopUpDialogSavePicture/AnimationHolder/Body/CloseButton","hiddenInPicture":["Canvas/Gear"]}],
     "children":[{"name":"CameraButton","rect":{"anchoredPosition":[-100,-290],"size":[130,130]},
                  "components":[{"type":"Image","sprite":"button_camera.svg"},{"type":"Button"}]}]},
    {"name":"PopUps","rect":{"size":[720,1280]},"children":[
      {"name":"PopUpMessage","active":false,"components":[{"type":"Animator","controller":"Popup.json"},{"type":"Menu"}],"children":[
        {"name":"AnimationHolder","children":[{"name":"Body","children":[
          {"name":"HeaderHolder","children":[{"name":"TextHeader","components":[{"type":"Text"}]}]},
          {"name":"ContentHolder","children":[{"name":"TextBG","children":[{"name":"TextMessage","components":[{"type":"Text"}]}]}]}]}]}]},
      {"name":"PopUpDialogSavePicture","active":false,"components":[{"type":"Animator","controller":"Popup.json"},{"type":"Menu"}],"children":[
        {"name":"AnimationHolder","children":[{"name":"Body","children":[
          {"name":"HeaderHolder","children":[{"name":"TextHeader","components":[{"type":"Text"}]}]},
          {"name":"ContentHolder","children":[{"name":"TextBG","children":[{"name":"PictureMask","children":[
             {"name":"RawImage","components":[{"type":"RawImage"}]}]}]}]},
          {"name":"SaveButton","components":[{"type":"Button"}]},
          {"name":"CloseButton","components":[{"type":"Button"}]}]}]}]}]}]},
  {"name":"Level","components":[{"type":"LevelManager","phaseQuests":[1,1],"phaseQuestsCompleted":[1,0]}]},
  {"name":"PictureSaver","components":[{"type":"DialogSavePictureManager"}]}]})";

class HealedPictureCameraTest : public ::testing::Test {
 protected:
  // The choice is a constructor argument because the world is built with its options here, before
  // SetUp loads the scene.
  explicit HealedPictureCameraTest(bool withGallery = false) : w(TestWorld::Options{.withPicturesDir = withGallery}) {}
  void SetUp() override {
    // The reset comes before the load so that the new level starts from clean class state. The
    // frame after it lets the camera read the counters once, which the first test relies on when
    // it expects the button hidden.
    LevelManager::ResetClassState();
    w.load(kScene);
    w.frame();
    level = w->findByName("Level")->get<LevelManager>();
    camera = w->findByName("HealedPicture")->get<HealedPictureCamera>();
  }
  void TearDown() override { LevelManager::ResetClassState(); }
  bool cameraShown() { return camera->cameraButton->activeSelf(); }
  // Finishes the last phase and lets one frame pass, so that the button is already shown when it
  // is clicked. The picture is taken within the click itself: callers read camera->picture right
  // afterwards without another frame.
  void healAndTakeThePicture() {
    level->currentPhase = 1;
    level->phaseQuestsCompleted[1] = 1;
    w.frame();
    camera->cameraButton->get<kd::Button>()->click();
  }
  // The part is a path below the popup's Body, such as "HeaderHolder/TextHeader", and must end at
  // an object with a Text.
  std::string reportText(const char* part) {
    return w->find(std::string("Canvas/PopUps/PopUpMessage/AnimationHolder/Body/") + part)->get<kd::Text>()->text;
  }
  TestWorld w;
  LevelManager* level = nullptr;
  HealedPictureCamera* camera = nullptr;
};

TEST_F(HealedPictureCameraTest, TheCameraShowsOnlyOnceTheLastPhaseIsFinished) {
  EXPECT_FALSE(cameraShown()) << "the first phase is finished, not the level";
  // Being in the last phase is not enough: its counter still stands at 0 of 1.
  level->currentPhase = 1;
  w.frame();
  EXPECT_FALSE(cameraShown());
  level->phaseQuestsCompleted[1] = 1;
  w.frame();
  EXPECT_TRUE(cameraShown());
}

TEST_F(HealedPictureCameraTest, APictureOfTheHealedPatientLandsInTheDataFolderWithoutAGallery) {
  healAndTakeThePicture();
  ASSERT_TRUE(camera->picture);
  EXPECT_EQ(camera->picture->width, 720);
  EXPECT_EQ(camera->picture->height, 1280);
  auto* dialog = w->findByName("DialogSavePictureManager")->get<DialogSavePictureManager>();
  EXPECT_TRUE(dialog->dialogState);
  EXPECT_EQ(dialog->dialogContent->texture, camera->picture);
  EXPECT_TRUE(cameraShown()) << "hidden only while the frame is taken";

  w.seconds(1.3);
  camera->saveButton->click();
  // The expected name is a literal made of the patient index and a time stamp to the second, so it
  // depends on the test world's clock. Changing the wait before the click can change the name.
  const auto file = w.dataDir() / HealedPictureCamera::kDirectoryName / "Patient0_20260105-100001.png";
  ASSERT_TRUE(std::filesystem::exists(file)) << camera->PictureName();
  EXPECT_EQ(kd::PngCodec::readFile(file).width, 720);
  EXPECT_FALSE(dialog->dialogState);
  w.seconds(2.1);
  EXPECT_TRUE(w->find("Canvas/PopUps/PopUpMessage")->activeSelf()) << "a run without a gallery: the report follows";
  EXPECT_EQ(reportText("ContentHolder/TextBG/TextMessage"), "Galery folder could not be found.");
}

// The picture is the patient as a parent would frame it: what is listed as hidden in the
// picture is not in it, and stays on the screen.
TEST_F(HealedPictureCameraTest, ThePictureLeavesOutTheGearAndTheCameraButton) {
  healAndTakeThePicture();
  ASSERT_TRUE(camera->picture);
  const kd::PixelImage& p = *camera->picture;
  // The gear's middle, (300, 580) from the centre of the 720 x 1280 frame (rows top down).
  const size_t at = (static_cast<size_t>(640 - 580) * p.width + 360 + 300) * 4;
  // Pixels take four bytes with red first. The gear's middle is 60 rows down and 660 columns
  // across, so the offset is (60 * 720 + 660) * 4 = 175440. The limits ask for a clearly red
  // pixel, not for an exact colour.
  const bool red = p.rgba[at] > 200 && p.rgba[at + 1] < 60 && p.rgba[at + 2] < 60;
  EXPECT_FALSE(red) << "the gear is left out of the picture";
  EXPECT_TRUE(w->find("Canvas/Gear")->activeSelf()) << "and stays in the scene";
  EXPECT_TRUE(cameraShown());
  // The offset worked out for the picture is used again here, which holds only while the captured
  // frame is as wide as the picture.
  const kd::PixelImage screen = w->service<kd::Renderer>().captureFrame();
  EXPECT_GT(screen.rgba[at], 200) << "the next frame draws the gear again";
}

// TEST_F creates its fixture without arguments, so this subclass is needed to pass true for the
// pictures folder.
class HealedPictureGalleryTest : public HealedPictureCameraTest {
 protected:
  HealedPictureGalleryTest() : HealedPictureCameraTest(true) {}
};

// On the desktop the gallery is the user's pictures folder (here a temporary one): the picture
// is copied there and the report says so at once.
TEST_F(HealedPictureGalleryTest, ThePictureIsSavedIntoTheUsersPicturesFolder) {
  healAndTakeThePicture();
  w.seconds(1.3);
  camera->saveButton->click();
  const std::string name = "Patient0_20260105-100001.png";
  // The gallery gets a second file of the same name; the one in the data folder stays.
  EXPECT_TRUE(std::filesystem::exists(w.dataDir() / HealedPictureCamera::kDirectoryName / name));
  const auto copy = w.picturesDir() / HealedPictureCamera::kDirectoryName / name;
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(kd::PngCodec::readFile(copy).width, 720);
  w.seconds(1.3);
  EXPECT_TRUE(w->find("Canvas/PopUps/PopUpMessage")->activeSelf());
  EXPECT_EQ(reportText("HeaderHolder/TextHeader"), "PICTURE SAVED");
  EXPECT_EQ(reportText("ContentHolder/TextBG/TextMessage"), "In your Pictures folder.");
  // This is the wait after which the run without a gallery shows its failure report, so a wrongly
  // sent one would have replaced the header by now.
  w.seconds(2.1);
  EXPECT_EQ(reportText("HeaderHolder/TextHeader"), "PICTURE SAVED") << "no failure follows a save that worked";
}

}  // namespace
