/*
 * Drives the sound manager through its static calls and checks the audio sources it controls. A
 * table of names says which source each name reaches and which calls know it; the test scene is
 * built from the same table, one child source per sound. Most tests load that scene with start(),
 * act by name or by a scene-loaded notice, and then read the sources directly. The switches and
 * the current manager are class-level state, so the fixture resets them around each test. Stored
 * switches are read when the manager starts, so a test that needs one must write it before
 * start().
 */
#include "game/audio/sound_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/menus/menu_manager.h"
#include "platform/host/device_screen.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// The sound names, the source each reaches, and whether PlaySound, StopSound and IsSoundPlaying
// know them.
struct Row {
  // The name is matched exactly, so a different case or a trailing space makes it unknown.
  const char* name;
  // This is both the manager's field and the child's object name. It is null for names that reach
  // nothing, so check it before use.
  const char* source;
  // The three are independent: "CameraSound" can be played but not queried, and "CharacterSelcted"
  // can only be stopped.
  bool play, stop, query;
};
// A new sound needs a row here, and the totals checked below (39 sources, 38 queries, 25 stops)
// must change with it.
const Row kRows[] = {
    {"ButtonClick", "buttonClick", true, false, true},
    {"PopupArrive", "popupArrive", true, false, true},
    {"PopupDepart", "popupDepart", true, false, true},
    {"SmallParticle", "smallParticle", true, false, true},
    {"BigParticle", "bigParticle", true, false, true},
    {"IceMelting", "iceMelting", true, true, true},
    {"LiquidSuck", "liquidSuck", true, true, true},
    {"RendgenSound", "rendgenSound", true, false, true},
    {"LaserSound", "laserSound", true, true, true},
    {"SpraySound", "spraySound", true, true, true},
    {"BandageSound", "bandageSound", true, false, true},
    {"PowderSound", "powderSound", true, true, true},
    {"PressurePumpSound", "pressurePumpSound", true, false, true},
    {"DryerSound", "dryerSound", true, true, true},
    {"FillingSound", "fillingSound", true, true, true},
    {"StetoscopeSound", "stetoscopeSound", true, true, true},
    {"BoneMatchedSound", "boneMatchedSound", true, false, true},
    {"WoundStichedSound", "woundStichedSound", true, true, true},
    {"SmallClockSound", "smallClockSound", true, true, true},
    {"CharacterSelected", "characterSelected", true, false, true},
    {"CharacterSelcted", "characterSelected", false, true, false},
    {"CameraSound", "cameraSound", true, false, false},
    {"CremeSound", "cremeTubeSound", true, true, true},
    {"SpongeSound", "spongeSound", true, true, true},
    {"GlassSound", "glassSound", true, true, true},
    {"SnowShowelSound", "snowShowelSound", true, true, true},
    {"IceHammerSound", "iceHammerSound", true, true, true},
    {"ElectroshockSound", "electroshockSound", true, true, true},
    {"ThermometerSound", "thermometerSound", true, true, true},
    {"BlanketSound", "blanketSound", true, true, true},
    {"ScissorsSound", "scissorsSound", true, true, true},
    {"DressingSound", "dressingSound", true, true, true},
    {"SyrupSound", "syrupSound", true, true, true},
    {"FruitInBlenderSound", "fruitInBlenderSound", true, true, true},
    {"WrongFruitBlenderedSound", "wrongFruitBlenderedSound", true, true, true},
    {"CharacterUnlockedSound", "characterUnlockedSound", true, true, true},
    {"Music", "menuMusic", true, false, true},
    {"LevelMusic", "levelMusic", true, false, true},
    {"PhaseDoneStinger", "phaseDoneStinger", true, false, true},
    {"PatientHealedStinger", "patientHealedStinger", true, false, true},
    // Names no operation acts on.
    {"GrickalicaSound", nullptr, false, false, false},
    {"buttonClick", nullptr, false, false, false},
    {"Music ", nullptr, false, false, false},
    {"", nullptr, false, false, false},
};

// A sound manager with one looping child source per sound, and a canvas with the sound button.
nlohmann::json scene() {
  // The fields for the audio sources are added in the loop below, one for each child.
  nlohmann::json manager = {{"type", "SoundManager"},
                            {"musicOffImageHolder", "button_sound_off.svg"},
                            {"musicOffSprite", "button_sound_off.svg"},
                            {"musicOnSprite", "button_sound_on.svg"}};
  nlohmann::json children = nlohmann::json::array();
  for (const auto& row : kRows) {
    // "CharacterSelcted" shares its source with "CharacterSelected" and has play false, so it is
    // skipped here; otherwise that child would be made twice.
    if (!row.source || !row.play) continue;  // one child per source
    manager[row.source] = std::string("./") + row.source;
    // The clips loop, so a source that was started keeps playing until something stops it, however
    // many frames a test runs. The clip is named after the sound, not the source, and the stinger
    // test finds its sources by that.
    children.push_back({{"name", row.source},
                        {"components", {{{"type", "AudioSource"}, {"clip", std::string(row.name) + ".ogg"}, {"loop", true}}}}});
  }
  // The icon begins with the "on" picture, so an "off" picture seen later must have been painted
  // by the code under test.
  nlohmann::json canvas = {
      {"name", "Canvas"},
      {"components", {{{"type", "MenuManager"}, {"soundButton", "Canvas/SoundButton"}}}},
      {"children",
       {{{"name", "SoundButton"},
         {"children", {{{"name", "Icon"}, {"components", {{{"type", "Image"}, {"sprite", "button_sound_on.svg"}}}}}}}}}}};
  return {{"objects", {{{"name", "SoundManager"}, {"components", {manager}}, {"children", children}}, canvas}}};
}

class SoundManagerTest : public ::testing::Test {
 protected:
  // Without the reset, a switch or a manager left by an earlier test would leak into this one.
  void SetUp() override { SoundManager::ResetClassState(); }
  void TearDown() override { SoundManager::ResetClassState(); }

  // Builds the scene and runs the first frame (the manager's start).
  void start() {
    // The frame after the load is what lets the manager start and read the stored switches. The
    // helpers below that walk the manager's children need the pointer set here.
    w.load(scene());
    w.frame();
    manager = SoundManager::Instance();
    ASSERT_NE(manager, nullptr);
  }
  // Takes the name of the source, such as "menuMusic", not the name of the sound, and gives null
  // when there is no such child.
  kd::AudioSource* source(const char* field) const {
    auto* o = w.engine().find(std::string("SoundManager/") + field);
    return o ? o->get<kd::AudioSource>() : nullptr;
  }
  // Follows the order of the children, which is the order of the table.
  std::vector<kd::AudioSource*> sources() const {
    std::vector<kd::AudioSource*> out;
    for (const auto& child : manager->gameObject().children()) out.push_back(child->get<kd::AudioSource>());
    return out;
  }
  // Tests compare this whole list, so a source that plays without being asked for fails them as
  // well.
  std::vector<std::string> playing() const {
    std::vector<std::string> out;
    for (auto* s : sources())
      if (s->isPlaying()) out.push_back(s->gameObject().name());
    return out;
  }
  // Stops the sources directly, past the manager, so there is no fade and it works with the sound
  // off.
  void stopAll() {
    for (auto* s : sources()) s->stop();
  }
  // Looks the icon up on each call and needs the Canvas to exist, so don't use it after the Canvas
  // is destroyed.
  const kd::Sprite& buttonIcon() const { return w.engine().find("Canvas/SoundButton/Icon")->get<kd::Image>()->sprite; }

  mutable TestWorld w;
  SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, FirstStartWritesTheSwitchesAndKeepsTheScreenOn) {
  start();
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(w->settings().getInt("SoundOn", -1), 1);
  EXPECT_EQ(w->settings().getInt("MusicOn", -1), 1);
  EXPECT_EQ(SoundManager::soundOn, 1);
  EXPECT_EQ(SoundManager::musicOn, 1);
  EXPECT_TRUE(w->service<kd::DeviceScreen>().keepScreenOn());
  EXPECT_TRUE(manager->gameObject().persistent());
  // One for each row that has a source and can be played.
  EXPECT_EQ(sources().size(), 39u);
  SoundManager::PlaySound("ButtonClick");
  EXPECT_EQ(playing(), std::vector<std::string>{"buttonClick"});
}

TEST_F(SoundManagerTest, StoredSwitchesAreReadAtStart) {
  // One stored key is enough to make this no first start, so "MusicOn" is neither written nor
  // taken as on.
  w->settings().setInt("SoundOn", 0);
  start();
  EXPECT_EQ(SoundManager::soundOn, 0);
  EXPECT_EQ(SoundManager::musicOn, 0) << "a missing \"MusicOn\" reads as 0";
  EXPECT_FALSE(w->settings().hasKey("MusicOn")) << "only a first start writes the keys";
}

TEST_F(SoundManagerTest, PlaySoundStartsExactlyTheNamedSource) {
  start();
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    stopAll();
    SoundManager::PlaySound(row.name);
    // A row that can't be played must leave every source silent, even "CharacterSelcted", which
    // does have a source.
    EXPECT_EQ(playing(), row.play ? std::vector<std::string>{row.source} : std::vector<std::string>{});
  }
}

TEST_F(SoundManagerTest, PlayingAgainRestartsFromTheBeginning) {
  start();
  SoundManager::PlaySound("Music");
  w.seconds(0.5);
  auto* music = source("menuMusic");
  // Makes sure the piece has really moved on, so that the small time checked below can only come
  // from a restart.
  ASSERT_GT(music->playedSeconds(), 0.4);
  SoundManager::PlaySound("Music");
  EXPECT_LT(music->playedSeconds(), 0.01);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, IsSoundPlayingAnswersOnlyForItsNames) {
  start();
  int known = 0;
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    stopAll();
    // Started directly and not with PlaySound, so names that PlaySound doesn't know are tested
    // too: "CharacterSelcted" must answer false while its source runs.
    if (row.source) source(row.source)->play();
    EXPECT_EQ(SoundManager::IsSoundPlaying(row.name), row.query);
    if (row.source) {
      source(row.source)->stop();
      EXPECT_FALSE(SoundManager::IsSoundPlaying(row.name));
    }
    known += row.query;
  }
  // That is the 39 playable names less "CameraSound".
  EXPECT_EQ(known, 38) << "the 35 effect and menu music names, the level's piece and the two stingers";
}

TEST_F(SoundManagerTest, StopSoundFadesOutOnlyItsNames) {
  start();
  int faded = 0;
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    // Everything runs, so a fade on the wrong source would show. Stingers started this way, past
    // PlaySound, don't duck the music, and its volume stays at 1.
    for (auto* s : sources()) s->play();
    SoundManager::StopSound(row.name);
    w.frame();
    for (auto* s : sources()) {
      // For unknown names row.stop is false, so the comparison with a null source is not reached.
      const bool target = row.stop && s->gameObject().name() == row.source;
      EXPECT_EQ(s->volume < 1.0f, target) << s->gameObject().name();
    }
    // A fade from full volume needs 34 steps and one more frame to stop, so 40 frames are enough.
    // The volume must be back at 1 for the next row.
    w.frames(40);
    for (auto* s : sources()) {
      const bool target = row.stop && s->gameObject().name() == row.source;
      EXPECT_EQ(s->isPlaying(), !target) << s->gameObject().name();
      EXPECT_EQ(s->volume, 1.0f);
    }
    faded += row.stop;
  }
  EXPECT_EQ(faded, 25);
}

// Each step takes 0.03 off the volume. From 1.0, 33 steps leave 0.01 and the 34th reaches 0; from
// 0.5, 16 steps leave 0.02 and the 17th reaches 0.
TEST_F(SoundManagerTest, AFadeOutStepsDownEveryFrameThenStopsAtFullVolume) {
  struct Case {
    float volume;
    int framesToStop;
  };
  for (const Case c : {Case{1.0f, 34}, Case{0.5f, 17}}) {
    SCOPED_TRACE(c.volume);
    TestWorld world;
    SoundManager::ResetClassState();
    world.load(scene());
    world.frame();
    auto* selection = world->find("SoundManager/characterSelected")->get<kd::AudioSource>();
    selection->volume = c.volume;
    selection->play();
    SoundManager::StopSound("CharacterSelcted");
    EXPECT_FLOAT_EQ(selection->volume, c.volume - 0.03f) << "the first step runs at once";
    // StopSound has done one step already, so framesToStop - 2 more frames leave the fade one step
    // short of silence.
    world.frames(c.framesToStop - 2);
    EXPECT_GT(selection->volume, 0.0f);
    world.frame();
    EXPECT_EQ(selection->volume, 0.0f);
    // Silence and the stop come one frame apart: the source still runs at volume 0 and is stopped
    // on the next frame.
    EXPECT_TRUE(selection->isPlaying());
    world.frame();
    EXPECT_FALSE(selection->isPlaying());
    // The volume returns to 1 and not to where the fade began, as the case that starts at 0.5
    // shows.
    EXPECT_EQ(selection->volume, 1.0f);
  }
}

TEST_F(SoundManagerTest, WithSoundOffNothingPlaysStopsOrAnswers) {
  w->settings().setInt("SoundOn", 0);
  start();
  SoundManager::PlaySound("ButtonClick");
  EXPECT_TRUE(playing().empty());
  auto* music = source("menuMusic");
  music->play();  // running, as after switching off: the switch does not stop it
  EXPECT_FALSE(SoundManager::IsSoundPlaying("Music"));
  auto* laser = source("laserSound");
  // Also started past the manager. With the sound off StopSound must not even begin a fade, so the
  // volume is still 1 after 40 frames.
  laser->play();
  SoundManager::StopSound("LaserSound");
  w.frames(40);
  EXPECT_TRUE(laser->isPlaying());
  EXPECT_EQ(laser->volume, 1.0f);
}

TEST_F(SoundManagerTest, ToggleSoundSwitchesStoresMutesAndRepaintsTheButton) {
  start();
  SoundManager::PlaySound("Music");
  auto* music = source("menuMusic");
  w.seconds(0.5);

  // Switching off mutes the sources but stops none of them; switching on again unmutes them and
  // restarts the music.
  SoundManager::ToggleSound();
  EXPECT_EQ(SoundManager::soundOn, 0);
  EXPECT_EQ(w->settings().getInt("SoundOn", -1), 0);
  for (auto* s : sources()) EXPECT_TRUE(s->mute) << s->gameObject().name();
  EXPECT_TRUE(music->isPlaying()) << "the music runs on, muted";
  EXPECT_EQ(buttonIcon().name, "button_sound_off.svg");

  SoundManager::ToggleSound();
  EXPECT_EQ(SoundManager::soundOn, 1);
  EXPECT_EQ(w->settings().getInt("SoundOn", -1), 1);
  for (auto* s : sources()) EXPECT_FALSE(s->mute) << s->gameObject().name();
  EXPECT_LT(music->playedSeconds(), 0.01) << "the music starts again from its beginning";
  EXPECT_EQ(buttonIcon().name, "button_sound_on.svg");

  // A value that is neither 0 nor 1 makes ToggleSound do nothing: the field keeps its 2 and the
  // stored switch its 1.
  SoundManager::soundOn = 2;
  SoundManager::ToggleSound();
  EXPECT_EQ(SoundManager::soundOn, 2);
  EXPECT_EQ(w->settings().getInt("SoundOn", -1), 1);
}

TEST_F(SoundManagerTest, ToggleSoundWithoutTheButtonStillSwitches) {
  start();
  // Only the picture on the button depends on the Canvas. The switch, the stored value and the
  // muting must work without it, with a line in the log.
  w->find("Canvas")->destroy();
  w.frame();
  w.clearLog();
  SoundManager::ToggleSound();
  EXPECT_EQ(SoundManager::soundOn, 0);
  EXPECT_EQ(w->settings().getInt("SoundOn", -1), 0);
  for (auto* s : sources()) EXPECT_TRUE(s->mute);
  EXPECT_TRUE(w.logged("no \"Canvas\" with a MenuManager"));
}

TEST_F(SoundManagerTest, MusicStartsAfterSceneLoadsByBuildPosition) {
  // The position in the build list picks the piece: 1 and 2 get the menu music, 3 the level music,
  // and 0 and 4 none.
  struct Case {
    int position;
    int soundOn;
    const char* piece;  // the source that plays afterwards, or nullptr for none
  };
  const Case cases[] = {
      {0, 1, nullptr},     {1, 1, "menuMusic"}, {2, 1, "menuMusic"}, {3, 1, "levelMusic"}, {4, 1, nullptr},
      {1, 0, nullptr},     {2, 0, nullptr},     {3, 0, nullptr},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << ", sound " << c.soundOn);
    // With everything stopped there is no earlier piece left to fade out, so the list checked
    // below holds just the newly started one.
    stopAll();
    SoundManager::soundOn = c.soundOn;
    // Sends the notice alone; no scene is loaded, so the manager and its sources stay as they are.
    w->broadcastSceneLoaded(c.position, "Scene");
    EXPECT_EQ(playing(), c.piece ? std::vector<std::string>{c.piece} : std::vector<std::string>{});
  }
}

// The menus and the selection share their piece; the level has its own, and going from one to
// the other fades the piece left behind (the curtain hides it) while the next one starts.
TEST_F(SoundManagerTest, EachMoodHasItsPieceAndTheOneLeftFadesOut) {
  start();
  auto* menu = source("menuMusic");
  auto* level = source("levelMusic");
  w->broadcastSceneLoaded(1, "MainScene");
  w.seconds(1.0);
  w->broadcastSceneLoaded(2, "CharacterSelect");
  EXPECT_GT(menu->playedSeconds(), 0.9) << "the menu piece runs on into the selection";
  w->broadcastSceneLoaded(3, "Level");
  EXPECT_TRUE(level->isPlaying());
  EXPECT_EQ(level->playedSeconds(), 0.0);
  // This fade is faster than the one of StopSound, which would have taken off only about 0.75
  // after 25 frames.
  w.frames(25);
  EXPECT_FALSE(menu->isPlaying()) << "faded out within about a third of a second";
  EXPECT_EQ(menu->volume, 1.0f) << "and ready to play at full volume again";
  EXPECT_TRUE(SoundManager::IsSoundPlaying("LevelMusic"));
  w->broadcastSceneLoaded(2, "CharacterSelect");
  EXPECT_TRUE(menu->isPlaying());
  w.frames(25);
  // The level piece has faded out in its turn, so the change works in both directions.
  EXPECT_EQ(playing(), std::vector<std::string>{"menuMusic"});
}

TEST_F(SoundManagerTest, TurningSoundOnInTheLevelRestartsTheLevelPiece) {
  start();
  w->broadcastSceneLoaded(3, "Level");
  SoundManager::ToggleSound();
  // With nothing running, the second toggle can't tell the piece from the sources; it has to go by
  // the scene that was loaded last.
  stopAll();
  SoundManager::ToggleSound();
  EXPECT_EQ(playing(), std::vector<std::string>{"levelMusic"});
}

// A stinger makes room: the music steps back while it plays and comes back to full volume after.
TEST_F(SoundManagerTest, StingersDuckTheMusicAndItReturns) {
  start();
  w->broadcastSceneLoaded(3, "Level");
  auto* music = source("levelMusic");
  for (const char* stingerName : {"PhaseDoneStinger", "PatientHealedStinger"}) {
    SCOPED_TRACE(stingerName);
    kd::AudioSource* stinger = nullptr;
    for (auto* s : sources())
      if (s->clip.name == std::string(stingerName) + ".ogg") stinger = s;
    ASSERT_NE(stinger, nullptr);
    // The scene makes all clips loop. A looping stinger would never end, and the music would stay
    // down.
    stinger->loop = false;
    SoundManager::PlaySound(stingerName);
    w.seconds(0.3);
    // A volume of 0.25 is 20 * log10(0.25), about -12 dB.
    EXPECT_FLOAT_EQ(music->volume, 0.25f) << "down by about 12 dB within 0.15 s";
    EXPECT_TRUE(music->isPlaying()) << "the music goes on under the stinger";
    const double length = stinger->clipLength();
    // The waits below count from the clip's length. For a clip of 2 s the checks fall at 0.3 s,
    // 1.8 s (still playing), 2.2 s (over) and 3.2 s (music back).
    ASSERT_GT(length, 1.0);
    w.seconds(length - 0.5);
    EXPECT_FLOAT_EQ(music->volume, 0.25f) << "held down while the stinger plays";
    w.seconds(0.4);
    EXPECT_FALSE(stinger->isPlaying());
    w.seconds(1.0);
    EXPECT_FLOAT_EQ(music->volume, 1.0f) << "back to full volume once the stinger is over";
  }
}

TEST_F(SoundManagerTest, MusicRunsOnAcrossSceneChanges) {
  // The list gives the loaded files their positions by name: MainScene is 1 and CharacterSelect is
  // 2, and both belong to the menu music.
  w->scenes().setBuildList({"First", "MainScene", "CharacterSelect", "Level", "Extra"});
  start();
  ASSERT_TRUE(w.loadScene("game/audio/fixtures/MainScene.json"));
  auto* music = source("menuMusic");
  ASSERT_NE(music, nullptr) << "the manager survives the load";
  EXPECT_TRUE(music->isPlaying());
  w.seconds(0.5);
  ASSERT_TRUE(w.loadScene("game/audio/fixtures/CharacterSelect.json"));
  // Half a second was played before this load, so a restarted piece would be close to 0.
  EXPECT_GT(music->playedSeconds(), 0.4) << "not restarted";
  EXPECT_NE(w->find("SelectionScreen"), nullptr);
}

TEST_F(SoundManagerTest, WithoutAManagerNothingHappens) {
  // start() is not called here, so the static calls have no manager to act on and must simply
  // return.
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  SoundManager::PlaySound("ButtonClick");
  SoundManager::StopSound("LaserSound");
  EXPECT_FALSE(SoundManager::IsSoundPlaying("Music"));
}

TEST_F(SoundManagerTest, InstanceKeepsTheFirstManagerFound) {
  start();
  w.load(R"({"name":"Second","components":[{"type":"SoundManager"}]})");
  EXPECT_EQ(SoundManager::Instance(), manager);
  manager->gameObject().destroy();
  // Once the first manager is gone, Instance() must look again and not hold on to the destroyed
  // one.
  w.frame();
  auto* second = w->find("Second")->get<SoundManager>();
  EXPECT_EQ(SoundManager::Instance(), second);
}

TEST_F(SoundManagerTest, WithSoundOffTheLevelLoadedFirstStartsNoMusic) {
  // The level scene carries the manager: its scene-loaded notice comes before its first frame.
  const auto file = w.dataDir() / "Level.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded. Its name, Level, puts it at position 3, where the level music would start.
  std::ofstream(file) << scene().dump();
  w->scenes().setBuildList({"First", "MainScene", "CharacterSelect", "Level"});
  // The stored switch has to count already when the notice arrives, before the manager's own start
  // has run.
  w->settings().setInt("SoundOn", 0);
  ASSERT_TRUE(w->scenes().loadNow(file.string()));
  w.frame();
  manager = SoundManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(SoundManager::soundOn, 0);
  EXPECT_FALSE(source("menuMusic")->isPlaying());
  EXPECT_TRUE(playing().empty());
}

TEST_F(SoundManagerTest, AStoredSwitchOtherThan0Or1ReadsAsOnAndIsLogged) {
  struct Case {
    nlohmann::json stored;
    const char* logged;
  };
  // The text "1" is not the number 1: it too reads as on, but it is logged. The message shows text
  // in quotes and numbers without.
  const Case cases[] = {{2, "\"SoundOn\" holds 2, not 0 or 1: sound is on"},
                        {-1, "\"SoundOn\" holds -1, not 0 or 1"},
                        {"x", "\"SoundOn\" holds \"x\", not 0 or 1"},
                        {"1", "\"SoundOn\" holds \"1\", not 0 or 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    // Each case needs a fresh start, because the switch is read from the settings when the manager
    // starts.
    SoundManager::ResetClassState();
    TestWorld fresh;
    if (c.stored.is_string())
      fresh->settings().setString("SoundOn", c.stored.get<std::string>());
    else
      fresh->settings().setInt("SoundOn", c.stored.get<int>());
    fresh.load(scene());
    fresh.frame();
    EXPECT_TRUE(fresh.logged(c.logged));
    // The odd value becomes a plain 1 in memory. That is why the toggles below work, while a 2 set
    // directly in soundOn blocks them.
    EXPECT_EQ(SoundManager::soundOn, 1);
    SoundManager::PlaySound("ButtonClick");
    EXPECT_TRUE(SoundManager::IsSoundPlaying("ButtonClick"));
    // The switch works from there: off, then on again.
    SoundManager::ToggleSound();
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_EQ(fresh->settings().getInt("SoundOn", -1), 0);
    SoundManager::ToggleSound();
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(fresh->settings().getInt("SoundOn", -1), 1);
  }
}

TEST_F(SoundManagerTest, AKnownNameWithoutASourceIsLoggedOncePerName) {
  // The manager has none of its source fields set, so known names find no source to play.
  w.load(R"({"name": "SoundManager", "components": [{"type": "SoundManager"}]})");
  w.frame();
  // Lines logged before this point, such as those of the load, are left out of the count.
  const size_t mark = kd::Log::size();
  for (int i = 0; i < 50; ++i) {
    SoundManager::PlaySound("LaserSound");
    // Asking and playing share the one line per name: 100 calls with "LaserSound" may log it once
    // in all.
    SoundManager::IsSoundPlaying("LaserSound");
    SoundManager::PlaySound("SpraySound");
  }
  size_t laser = 0, spray = 0;
  for (size_t at = mark; at < kd::Log::size(); ++at) {
    const kd::LogEntry& entry = *kd::Log::at(at);
    if (entry.text.find("no audio source for the sound \"LaserSound\"") != std::string::npos) ++laser;
    if (entry.text.find("no audio source for the sound \"SpraySound\"") != std::string::npos) ++spray;
  }
  EXPECT_EQ(laser, 1u);
  EXPECT_EQ(spray, 1u);
}

}  // namespace

namespace {

TEST_F(SoundManagerTest, TheSoundButtonShowsAStoredOffFromTheStart) {
  // The manager comes with the scene, so it reads the switch only at its start.
  w->settings().setInt("SoundOn", 0);
  start();
  EXPECT_EQ(buttonIcon().name, "button_sound_off.svg");
  // The menu's own toggle leads to the same switch, so the field and the icon change together.
  w->find("Canvas")->get<MenuManager>()->ToggleSound();
  EXPECT_EQ(SoundManager::soundOn, 1);
  EXPECT_EQ(buttonIcon().name, "button_sound_on.svg");
}

TEST_F(SoundManagerTest, EveryButtonClicksWhenPressed) {
  start();
  w.load(R"({"name": "Screen", "components": [{"type": "Canvas"}],
              "children": [{"name": "Any", "rect": {"size": [200, 200]}, "components": [{"type": "Image"}, {"type": "Button"}]}]})");
  w.frame();
  // Clears whatever may be playing, so the click is the only sound that can be in the list.
  stopAll();
  w->service<kd::Input>().feedPointerDown({360, 640});
  w.frame();
  EXPECT_EQ(playing(), std::vector<std::string>{"buttonClick"}) << "at the press, before any click";
  // Lets go of the button so that the press doesn't stay open when the test ends.
  w->service<kd::Input>().feedPointerUp({360, 640});
  w.frame();
}

}  // namespace
