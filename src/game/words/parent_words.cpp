/*
 * Holds the table of parent-facing texts and looks them up by key and language. Row finds the
 * table row, In picks the column, and Language supplies the running culture for callers that name
 * none. For gives an empty string for an unknown key, whereas Say hands the phrase back, so text
 * that may have no row has to go through Say. Placeholders such as {0} come back unfilled; the
 * caller puts the values in.
 */
#include "game/words/parent_words.h"

#include "platform/clock/culture.h"
#include "platform/core/engine.h"

namespace {

// One row a text. A key that is also the game's own phrase (the reward-dialog phrases, the
// picture reports) keeps that phrase as it is; the others are short names.
const std::vector<ParentWord> kWords = {
    // Settings panel.
    {"settings_title", "Settings", "Einstellungen", "设置"},
    // The rewarded-video dialogs and what the host answered.
    {"观看视频获取奖励", "Watch a short video to get this?", "Ein kurzes Video ansehen und das bekommen?", "观看视频获取奖励"},
    {"观看视频解锁", "Watch a short video to unlock this?", "Ein kurzes Video ansehen und das freischalten?", "观看视频解锁"},
    {"video_title", "Watch a video?", "Video ansehen?", "看视频？"},
    {"loop_question", "Watch a short video for a reward?", "Ein kurzes Video für eine Belohnung ansehen?", "看视频领取奖励?"},
    {"video_no", "No, thanks", "Nein, danke", "不用了"},
    {"video_yes", "Watch", "Ansehen", "观看"},
    {"video_failed", "No video this time. It stays locked; try again later!",
     "Diesmal gab es kein Video. Es bleibt gesperrt; versuch es später noch einmal!", "这次没有视频，暂时还锁着，稍后再试吧！"},
    {"video_failed_title", "Oops!", "Hoppla!", "哎呀！"},
    {"video_ok", "OK", "OK", "好的"},
    // The picture dialog and its reports.
    {"picture_title", "Healed!", "Geheilt!", "治好啦！"},
    {"picture_save", "Save", "Speichern", "保存"},
    {"picture_close", "Close", "Schließen", "关闭"},
    {"PICTURE SAVED", "PICTURE SAVED", "BILD GESPEICHERT", "图片已保存"},
    {"PICTURE NOT SAVED", "PICTURE NOT SAVED", "BILD NICHT GESPEICHERT", "图片未保存"},
    {"Galery folder could not be found.", "Galery folder could not be found.", "Der Bilderordner wurde nicht gefunden.",
     "找不到相册文件夹。"},
    {"picture_saved_where", "In your Pictures folder.", "In deinem Bilder-Ordner.", "已保存到图片文件夹。"},
    // The rating prompt.
    {"rate_title", "Do you like it?", "Gefällt es dir?", "喜欢吗？"},
    {"rate_question", "Tap a star to rate the game!", "Tippe auf einen Stern und bewerte das Spiel!", "点星星给游戏打分！"},
    {"rate_no", "No, thanks", "Nein, danke", "不用了"},
    // The privacy panel.
    {"privacy_title", "Privacy", "Datenschutz", "隐私信息"},
    {"privacy_permissions", "Permission list", "Berechtigungen", "权限清单"},
    {"privacy_personal", "Personal information", "Persönliche Daten", "个人信息收集"},
    {"privacy_third_party", "Shared with third parties", "Weitergabe an Dritte", "第三方共享清单"},
    {"privacy_web", "Privacy policy page (parents)", "Datenschutzseite (Eltern)", "隐私政策网页（家长）"},
    // The parental gate; the question is put together from these.
    {"gate_title", "For grown-ups", "Für Erwachsene", "家长验证"},
    {"gate_question", "What is {0} plus {1}?", "Was ist {0} plus {1}?", "{0}加{1}等于几？"},
    {"number_0", "zero", "null", "零"},
    {"number_1", "one", "eins", "一"},
    {"number_2", "two", "zwei", "二"},
    {"number_3", "three", "drei", "三"},
    {"number_4", "four", "vier", "四"},
    {"number_5", "five", "fünf", "五"},
    {"number_6", "six", "sechs", "六"},
    {"number_7", "seven", "sieben", "七"},
    {"number_8", "eight", "acht", "八"},
    {"number_9", "nine", "neun", "九"},
    // The pink title bands of the choice popups and the massage popup.
    {"popup_plasters", "Pick a cast", "Gips wählen", "选一个石膏"},
    {"popup_hammers", "Pick a hammer", "Hammer wählen", "选一把锤子"},
    {"popup_thermometers", "Pick a thermometer", "Thermometer wählen", "选一支体温计"},
    {"popup_massage", "All relaxed!", "Ganz entspannt!", "放松啦！"},
};

}  // namespace

const std::vector<ParentWord>& ParentWords::All() { return kWords; }

// Compares the whole key, case included, from the top, so of two rows with the same key the first
// would win. The pointer leads into the constant table and stays valid while the program runs;
// nullptr means there is no such key.
const ParentWord* ParentWords::Row(std::string_view key) {
  for (const ParentWord& w : kWords)
    if (key == w.key) return &w;
  return nullptr;
}

// For example, "gate_title" gives "Für Erwachsene" for "de", and "For grown-ups" for "fr", since a
// language without a column falls through to English.
std::string ParentWords::In(std::string_view key, std::string_view language) {
  const ParentWord* w = Row(key);
  if (!w) return {};
  if (language == "de") return w->de;
  if (language == "zh") return w->zh;
  return w->en;
}

std::string ParentWords::Language() {
  kd::Engine* engine = kd::Engine::currentOrNull();
  // Asked anew on each call and not cached here, so callers need no running engine and nothing has
  // to be refreshed.
  return engine ? engine->culture().language() : "en";
}

std::string ParentWords::For(std::string_view key) { return In(key, Language()); }

std::string ParentWords::Say(std::string_view phrase) {
  // The row test is needed because For alone would turn an unknown phrase into empty text. With
  // English, "观看视频解锁" becomes "Watch a short video to unlock this?"; a phrase without a row comes
  // back unchanged.
  return Row(phrase) ? For(phrase) : std::string(phrase);
}
