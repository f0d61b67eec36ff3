// The words a parent reads follow the culture: every text on the settings panel, the video
// dialogs, the picture dialog and its reports, the rating prompt, the privacy panel and the
// parental gate is checked in the real scenes in English, German and Chinese.
#include "game/words/parent_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "game/ads/ad_empty.h"
#include "game/menus/dialog_save_picture_manager.h"
#include "game/menus/parental_gate.h"
#include "game/state/boot_objects_guard.h"
#include "game/state/global_variables.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// A culture the tests run in. The column picks the expected text out of the words arrays below, so
// those arrays must keep the order English, German, Chinese; a new culture needs a new column in
// each row.
struct Culture {
  const char* name;
  int column;  // 0 en, 1 de, 2 zh
};
const Culture kCultures[] = {{"en-US", 0}, {"de-DE", 1}, {"zh-CN", 2}};

// One expected text, found by its object's path in a scene. Rows that leave out the patient get 0;
// the scene and the patient together decide which load a row is checked in.
struct Shown {
  const char* scene;
  const char* path;
  const char* words[3];
  // The level scene holds the popups of its patient's tools only.
  int patient = 0;
};

// What a parent sees, as they see it.
const Shown kShown[] = {
    {"Level", "Canvas/Level/SettingsHolder/SettingsPanel/Window/Title", {"Settings", "Einstellungen", "设置"}},
    {"Level", "Canvas/PopUps/PopUpDialogSavePicture/AnimationHolder/Body/SaveButton/Label", {"Save", "Speichern", "保存"}},
    {"Level", "Canvas/PopUps/PopUpDialogSavePicture/AnimationHolder/Body/CloseButton/Label", {"Close", "Schließen", "关闭"}},
    {"Level", "Canvas/PopUps/PlastersPopup/AnimationHolder/Body/Title/Word", {"Pick a cast", "Gips wählen", "选一个石膏"}},
    {"Level", "Canvas/PopUps/HammerPopup/AnimationHolder/Body/Title/Word", {"Pick a hammer", "Hammer wählen", "选一把锤子"}},
    {"Level", "Canvas/PopUps/ThermometersPopup/AnimationHolder/Body/Title/Word",
     {"Pick a thermometer", "Thermometer wählen", "选一支体温计"}},
    {"Level", "Canvas/MassagePopup/AnimationHolder/Body/Title/Word", {"All relaxed!", "Ganz entspannt!", "放松啦！"}, 4},
    {"MainScene", "Canvas/PopUps/PopUpRate/AnimationHolder/Body/HeaderHolder/TextHeader", {"Do you like it?", "Gefällt es dir?", "喜欢吗？"}},
    {"MainScene", "Canvas/PopUps/PopUpRate/AnimationHolder/Body/ContentHolder/Question",
     {"Tap a star to rate the game!", "Tippe auf einen Stern und bewerte das Spiel!", "点星星给游戏打分！"}},
    {"MainScene", "Canvas/PopUps/PopUpRate/AnimationHolder/Body/NoThanksButton/Label", {"No, thanks", "Nein, danke", "不用了"}},
    {"MainScene", "AdEmpty/CustomCanvas/Panel/RewardDialog/Title", {"Watch a video?", "Video ansehen?", "看视频？"}},
    {"MainScene", "AdEmpty/CustomCanvas/Panel/RewardDialog/Button_No/Label", {"No, thanks", "Nein, danke", "不用了"}},
    {"MainScene", "AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes/Label", {"Watch", "Ansehen", "观看"}},
    {"MainScene", "AdEmpty/CustomCanvas/Panel/LoopDialog/Text_Loop",
     {"Watch a short video for a reward?", "Ein kurzes Video für eine Belohnung ansehen?", "看视频领取奖励?"}},
    {"MainScene", "AdEmpty/CustomCanvas/Panel/VideoFailedDialog/Text_Failed",
     {"No video this time. It stays locked; try again later!", "Diesmal gab es kein Video. Es bleibt gesperrt; versuch es später noch einmal!",
      "这次没有视频，暂时还锁着，稍后再试吧！"}},
    {"MainScene", "AdEmpty/CustomCanvas/Panel/VideoFailedDialog/Button_Ok/Label", {"OK", "OK", "好的"}},
    {"MainScene", "ExtraInfoModule/ExtraInfoPanel/Window/Title", {"Privacy", "Datenschutz", "隐私信息"}},
    {"MainScene", "ExtraInfoModule/ExtraInfoPanel/Window/btnPermissionList/Label", {"Permission list", "Berechtigungen", "权限清单"}},
    {"MainScene", "ExtraInfoModule/ExtraInfoPanel/Window/btnPersonalInfo/Label", {"Personal information", "Persönliche Daten", "个人信息收集"}},
    {"MainScene", "ExtraInfoModule/ExtraInfoPanel/Window/btnInfoList/Label", {"Shared with third parties", "Weitergabe an Dritte", "第三方共享清单"}},
    {"MainScene", "ExtraInfoModule/ExtraInfoPanel/Window/btnPrivacyPolicyPage/Label",
     {"Privacy policy page (parents)", "Datenschutzseite (Eltern)", "隐私政策网页（家长）"}},
    {"MainScene", "ExtraInfoModule/ShowInfoPanel/Window/Title", {"Privacy", "Datenschutz", "隐私信息"}},
    {"MainScene", "ParentalGate/Panel/Window/Title", {"For grown-ups", "Für Erwachsene", "家长验证"}},
};

// Shows the object as the game would (its popup or panel switched on), then reads its text.
std::string shownTextAt(TestWorld& w, const std::string& path) {
  // A wrong path gives back a marker text instead of stopping the test, so the comparison fails
  // with the path in its message and the remaining rows are still checked.
  kd::GameObject* o = w->find(path);
  if (!o) return "<no object " + path + ">";
  // An object shows only when its parents are active too, so the walk goes up to the root. Nothing
  // is switched off again: rows checked later in the same world find these popups still open.
  for (kd::GameObject* up = o; up; up = up->parent())
    if (!up->activeSelf()) up->setActive(true);
  // Gives what was just switched on a frame to run before its text is read.
  w.frame();
  auto* text = o->get<kd::Text>();
  return text ? text->text : "<no text on " + path + ">";
}

// Reads the text as it stands, without switching anything on or running a frame, so the result is
// what the call just before it wrote.
std::string textAt(TestWorld& w, const std::string& path) {
  kd::GameObject* o = w->find(path);
  if (!o) return "<no object " + path + ">";
  auto* text = o->get<kd::Text>();
  return text ? text->text : "<no text on " + path + ">";
}

TEST(ParentWords, EveryTextInTheScenesFollowsTheCulture) {
  // The set folds the rows into the distinct loads they need: Level with patient 0, Level with
  // patient 4 and MainScene with patient 0. With three cultures that makes nine worlds, instead of
  // one for each row.
  std::set<std::pair<std::string, int>> loads;
  for (const Shown& s : kShown) loads.insert({s.scene, s.patient});
  for (const Culture& c : kCultures) {
    for (const auto& [scene, patient] : loads) {
      SCOPED_TRACE(std::string(c.name) + " " + scene + " of patient " + std::to_string(patient));
      // The culture is given when the world is made, so each culture and load gets a world of its
      // own, and popups opened for one load can't leak into the next.
      TestWorld w(TestWorld::Options{.culture = c.name});
      ASSERT_TRUE(w->scenes().loadBuildList());
      // As in the game: the game state is alive when a patient is chosen.
      BootObjectsGuard::EnsureBootObjects(w.engine());
      // Must come before loadNow, because the patient decides what the Level scene holds: the
      // massage popup row is looked up with patient 4 chosen.
      GlobalVariables::selectedCharacterIndex = patient;
      ASSERT_TRUE(w->scenes().loadNow(scene));
      w.frame();
      // Rows that belong to another load are passed over. The scene names compare by content,
      // since one side is a std::string.
      for (const Shown& s : kShown)
        if (s.scene == scene && s.patient == patient) {
          EXPECT_EQ(shownTextAt(w, s.path), s.words[c.column]) << s.path;
        }
      // The index is static and outlives the world, so it goes back to 0 for whatever runs next.
      GlobalVariables::selectedCharacterIndex = 0;
    }
  }
}

// Texts put together or chosen while the game runs.
TEST(ParentWords, TextsTheGameWritesFollowTheCulture) {
  // A text produced by a call. make is a plain function pointer, so its lambdas capture nothing
  // and get the world as their argument.
  struct Case {
    const char* what;
    std::string (*make)(TestWorld&);
    const char* words[3];
  };
  const Case cases[] = {
      {"gate question",
       [](TestWorld&) { return ParentalGate::QuestionFor(7, 5); },
       {"What is seven plus five?", "Was ist sieben plus fünf?", "七加五等于几？"}},
      {"video dialog",
       [](TestWorld& w) {
         // The same Chinese phrase is passed in all three cultures. It is shown unchanged in zh-CN
         // and replaced by its translation in the other two, so the phrase itself serves as the
         // key.
         AdEmpty::Instance->ShowRewardPanel("观看视频解锁", RewardAction::Unowned([] {}));
         return textAt(w, "AdEmpty/CustomCanvas/Panel/RewardDialog/Text_Dialog");
       },
       {"Watch a short video to unlock this?", "Ein kurzes Video ansehen und das freischalten?", "观看视频解锁"}},
      {"gallery missing",
       [](TestWorld& w) {
         w->findByName(DialogSavePictureManager::kObjectName, true)->get<DialogSavePictureManager>()->WaitAndShowFailure();
         // Header and message are joined with a slash so that one comparison covers both.
         return textAt(w, "Canvas/PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader") + " / " +
                textAt(w, "Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage");
       },
       {"PICTURE NOT SAVED / Galery folder could not be found.", "BILD NICHT GESPEICHERT / Der Bilderordner wurde nicht gefunden.",
        "图片未保存 / 找不到相册文件夹。"}},
  };
  // Here one world per culture serves all the cases in table order, so a dialog opened by one case
  // is still there when the next one runs.
  for (const Culture& c : kCultures) {
    TestWorld w(TestWorld::Options{.culture = c.name});
    ASSERT_TRUE(w->scenes().loadBuildList());
    ASSERT_TRUE(w->scenes().loadNow("Level"));
    w.frame();
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + k.what);
      EXPECT_EQ(k.make(w), k.words[c.column]);
    }
  }
}

// Guards the table itself: a language left blank or a repeated key fails here under the key's
// name, even when no scene shows that row.
TEST(ParentWords, EveryRowIsWrittenInAllThreeLanguagesAndKeysAreUnique) {
  std::set<std::string> keys;
  for (const ParentWord& w : ParentWords::All()) {
    SCOPED_TRACE(w.key);
    // insert reports false in second when the key was already in the set.
    EXPECT_TRUE(keys.insert(w.key).second) << "a key twice";
    EXPECT_FALSE(std::string(w.en).empty());
    EXPECT_FALSE(std::string(w.de).empty());
    EXPECT_FALSE(std::string(w.zh).empty());
  }
  // The lookups differ on a miss. In falls back to English for a language it has no column for,
  // but gives an empty text for an unknown key, while Say hands its argument back.
  EXPECT_EQ(ParentWords::In("settings_title", "fr"), "Settings") << "another language reads English";
  EXPECT_EQ(ParentWords::Say("not a key"), "not a key") << "a phrase without a row is drawn as it stands";
  EXPECT_EQ(ParentWords::In("no such key", "de"), "");
}

}  // namespace
