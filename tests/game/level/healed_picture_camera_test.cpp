#include "game/level/healed_picture_camera.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/level/level_manager.h"
#include "game/menus/dialog_save_picture_manager.h"
#include "platform/resources/png_codec.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

constexpr const char* kScene = R"({"objects":[
  {"name":"Canvas","components":[{"type":"Canvas"},{"type":"MenuManager"}],"children":[
    {"name":"Background","rect":{"size":[720,1280]},"components":[{"type":"Image","sprite":"level_background.svg"}]},
    {"name":"HealedPicture","rect":{"size":[720,1280]},"components":[{"type":"HealedPictureCamera","cameraButton":"./CameraButton",
       "saveButton":"Canvas/PopUps/PopUpDialogSavePicture/AnimationHolder/Body/SaveButton",
       "closeButton":"Canvas/PopUps/PopUpDialogSavePicture/AnimationHolder/Body/CloseButton"}],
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
  void SetUp() override {
    LevelManager::ResetClassState();
    w.load(kScene);
    w.frame();
    level = w->findByName("Level")->get<LevelManager>();
    camera = w->findByName("HealedPicture")->get<HealedPictureCamera>();
  }
  void TearDown() override { LevelManager::ResetClassState(); }
  bool cameraShown() { return camera->cameraButton->activeSelf(); }
  TestWorld w;
  LevelManager* level = nullptr;
  HealedPictureCamera* camera = nullptr;
};

TEST_F(HealedPictureCameraTest, TheCameraShowsOnlyOnceTheLastPhaseIsFinished) {
  EXPECT_FALSE(cameraShown()) << "the first phase is finished, not the level";
  level->currentPhase = 1;
  w.frame();
  EXPECT_FALSE(cameraShown());
  level->phaseQuestsCompleted[1] = 1;
  w.frame();
  EXPECT_TRUE(cameraShown());
}

TEST_F(HealedPictureCameraTest, APictureOfTheHealedPatientLandsInPictures) {
  level->currentPhase = 1;
  level->phaseQuestsCompleted[1] = 1;
  w.frame();
  camera->cameraButton->get<kd::Button>()->click();
  ASSERT_TRUE(camera->picture);
  EXPECT_EQ(camera->picture->width, 720);
  EXPECT_EQ(camera->picture->height, 1280);
  auto* dialog = w->findByName("DialogSavePictureManager")->get<DialogSavePictureManager>();
  EXPECT_TRUE(dialog->dialogState);
  EXPECT_EQ(dialog->dialogContent->texture, camera->picture);
  EXPECT_TRUE(cameraShown()) << "hidden only while the frame is taken";

  w.seconds(1.3);
  camera->saveButton->click();
  const auto file = w.dataDir() / "Pictures" / "Patient0_20260105-100001.png";
  ASSERT_TRUE(std::filesystem::exists(file)) << camera->PictureName();
  EXPECT_EQ(kd::PngCodec::readFile(file).width, 720);
  EXPECT_FALSE(dialog->dialogState);
  w.seconds(2.1);
  EXPECT_TRUE(w->find("Canvas/PopUps/PopUpMessage")->activeSelf()) << "the desktop has no gallery: the report follows";
  EXPECT_EQ(w->find("Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage")->get<kd::Text>()->text,
            "Galery folder could not be found.");
}

}  // namespace
