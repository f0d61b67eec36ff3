/*
 * Checks how sound sources start, stop, loop and keep time, and how clip files are found and
 * measured. Most tests run without a device on wave files written into a temporary asset folder:
 * the world's frames move the clock, and the audio system's log of starts shows what was played.
 * The AudioDevice tests build an engine with a window on SDL's dummy drivers, where the mixer
 * opens in the frame after the first shown one. Asset root, rendered folder and environment
 * variables are shared by the process, so tests depend on them being put back.
 */
#include "platform/audio/audio_source.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/audio/audio_system.h"
#include "platform/audio/clip_info.h"
#include "platform/audio/sound_folders.h"
#include "platform/audio/wav_info.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/resources/asset_paths.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

struct WavShape {
  int rate = 8000;
  int channels = 1;
  int bits = 16;
  bool listChunkFirst = false;  // an extra chunk between the format and the data
};

// Wave files store numbers with the lowest byte first. Shifting the bytes out one at a time gives
// that order on any machine.
void put32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::ofstream& out, uint16_t v) {
  out.put(static_cast<char>(v & 0xff));
  out.put(static_cast<char>(v >> 8));
}

// A silent PCM clip of the given length.
void writeWav(const std::filesystem::path& file, double seconds, WavShape shape = {}) {
  // Bytes for one sample of all channels: two channels of 16 bits make 4.
  uint16_t block = static_cast<uint16_t>(shape.channels * shape.bits / 8);
  // Adding 0.5 rounds to the nearest whole frame: 0.125 s at 11025 Hz is 1378.125, so 1378 frames.
  uint32_t frames = static_cast<uint32_t>(seconds * shape.rate + 0.5);
  uint32_t data = frames * block;
  const char list[] = "INFOISFT\4\0\0\0kdt";  // 15 bytes: an odd size, padded
  uint32_t listSize = shape.listChunkFirst ? 15 : 0;
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  // The size counts everything after itself: 4 for the WAVE tag, 24 for the format chunk, 24 for
  // the padded LIST chunk if there is one, then the data chunk with its 8 byte header. Half.wav
  // holds 8000 data bytes and gets 8036.
  put32(out, 4 + 24 + (shape.listChunkFirst ? 8 + listSize + 1 : 0) + 8 + data);
  out.write("WAVEfmt ", 8);
  // 16 is the size of a plain PCM format chunk, and the 1 after it marks the samples as PCM.
  put32(out, 16);
  put16(out, 1);
  put16(out, static_cast<uint16_t>(shape.channels));
  put32(out, static_cast<uint32_t>(shape.rate));
  put32(out, static_cast<uint32_t>(shape.rate) * block);
  put16(out, block);
  put16(out, static_cast<uint16_t>(shape.bits));
  // Chunks begin at even offsets, so the 15 bytes are followed by one padding byte that the
  // chunk's own size leaves out but the RIFF size above counts. A reader that forgets it looks for
  // the next chunk one byte early.
  if (shape.listChunkFirst) {
    out.write("LIST", 4);
    put32(out, listSize);
    out.write(list, listSize);
    out.put(0);
  }
  out.write("data", 4);
  put32(out, data);
  for (uint32_t i = 0; i < data; ++i) out.put(0);
}

// Each test gets a sounds folder of its own with three short clips of known length, so the
// expected times follow from the numbers in SetUp.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = uniqueTempDir("kiddoc-audio");
    std::filesystem::create_directories(root / "sounds");
    writeWav(root / "sounds" / "Half.wav", 0.5);
    writeWav(root / "sounds" / "ButtonClick.wav", 0.1);
    writeWav(root / "sounds" / "PopupArrive.wav", 0.2);
    AssetPaths::setRoot(root);
  }
  void TearDown() override {
    AssetPaths::setRoot({});
    // With an error code remove_all doesn't throw, so a failed clean-up can't fail the test.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // The clip is set after the component is added and nothing is played; starting is left to the
  // test. A parent changes the path the source is logged under.
  AudioSource* source(const std::string& clip, const std::string& name = "Sound", GameObject* parent = nullptr) {
    auto* s = w.object(name, parent)->addComponent<AudioSource>();
    s->clip.name = clip;
    return s;
  }
  AudioSystem& audio() { return w->service<AudioSystem>(); }

  std::filesystem::path root;
  TestWorld w;
};

TEST_F(AudioSourceTest, AOneShotPlaysForExactlyItsClipLength) {
  auto* s = source("Half.wav");
  EXPECT_DOUBLE_EQ(s->clipLength(), 0.5);
  s->play();
  EXPECT_TRUE(s->isPlaying());
  // Frames last 1/60 s. The 30th brings the time to 0.5 s, and in that same frame the source stops
  // and its played time goes back to 0.
  w.frames(29);
  EXPECT_TRUE(s->isPlaying()) << "0.483 s of 0.5 s";
  EXPECT_NEAR(s->playedSeconds(), 29.0 / 60, 1e-4);
  w.frame();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->playedSeconds(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsAPlayingSourceFromItsStart) {
  auto* s = source("Half.wav");
  s->play();
  w.frames(20);
  s->play();
  EXPECT_EQ(s->playedSeconds(), 0);
  // A restart counts as a start of its own in the log.
  EXPECT_EQ(audio().startedLog().size(), 2u);
  // Without the restart the clip would have ended 10 frames after the second play, so still
  // playing after 29 shows that the clock began again.
  w.frames(29);
  EXPECT_TRUE(s->isPlaying()) << "the full length again after the restart";
  w.frame();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, StopEndsAtOnceAndMuteKeepsPlaying) {
  auto* s = source("Half.wav");
  s->play();
  w.frames(3);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->playedSeconds(), 0);
  s->stop();  // stopping a stopped source is harmless

  s->mute = true;
  s->play();
  w.frames(10);
  EXPECT_TRUE(s->isPlaying());
  // A muted start is logged too, with a flag, so tests that read the log must look at it if they
  // mean sounds that could be heard.
  EXPECT_TRUE(audio().startedLog().back().muted);
  s->mute = false;
  // 10 muted frames and 20 more make the 30 of the clip, so muting neither paused nor restarted
  // it.
  w.frames(20);
  EXPECT_FALSE(s->isPlaying()) << "muting does not stretch the clip";
}

TEST_F(AudioSourceTest, ALoopingSourceWrapsAndEndsAfterItsLoopWhenLoopingIsSwitchedOff) {
  auto* s = source("Half.wav");
  s->loop = true;
  s->play();
  // 1.3 s is two passes of 0.5 s and 0.3 s of the third.
  w.seconds(1.3);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->playedSeconds(), 0.3, 1e-3);
  EXPECT_EQ(audio().startedLog().size(), 1u) << "a wrap is not a new start";
  // Switching the loop off lets the current pass finish. It stands at 0.3 s, so 0.15 s later it
  // still plays at 0.45 s, and 0.05 s after that it ends.
  s->loop = false;
  w.seconds(0.15);
  EXPECT_TRUE(s->isPlaying());
  w.seconds(0.05);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, AMissingClipIsLoggedOnceAndNothingPlays) {
  auto* a = source("Nope.wav", "A");
  auto* b = source("Nope.wav", "B");
  a->play();
  b->play();
  a->play();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  EXPECT_EQ(a->clipLength(), 0);
  EXPECT_TRUE(audio().startedLog().empty());
  // Three plays on two sources named the missing clip, but the load is reported once per clip, not
  // per source or per play.
  size_t n = 0;
  for (size_t i = w.logMark(); i < Log::size(); ++i)
    if (const LogEntry* e = Log::at(i); e && e->text.find("Can't load audio clip \"Nope.wav\"") != std::string::npos) ++n;
  EXPECT_EQ(n, 1u);

  auto* none = source("", "C");
  none->play();
  EXPECT_FALSE(none->isPlaying());
}

TEST_F(AudioSourceTest, StartsAreRecordedWithClipSourceAndTime) {
  GameObject* manager = w.object("SoundManager");
  auto* click = source("ButtonClick.wav", "Click", manager);
  auto* arrive = source("PopupArrive.wav", "Arrive", manager);
  // The mark is a position in the log of starts. takeStartedSince returns the names from there on
  // and moves the mark to the end, here from 0 to 3, so asking again gives nothing.
  size_t mark = audio().startedMark();
  w.frames(6);
  click->play();
  arrive->play();
  click->play();
  EXPECT_EQ(audio().takeStartedSince(mark), (std::vector<std::string>{"ButtonClick", "PopupArrive", "ButtonClick"}));
  EXPECT_EQ(mark, 3u);
  EXPECT_TRUE(audio().takeStartedSince(mark).empty());
  // The names above come without their extension, while the record keeps the full file name, the
  // source's path from its root, the time and the frame. Six frames of 1/60 s put it at 0.1 s.
  const SoundStart& first = audio().startedLog().front();
  EXPECT_EQ(first.clip, "ButtonClick.wav");
  EXPECT_EQ(first.source, "SoundManager/Click");
  EXPECT_NEAR(first.time, 0.1, 1e-6);
  EXPECT_EQ(first.frame, 6u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnActivationAndDeactivationStops) {
  GameObject* o = w.load(R"({"name": "Music", "components": [{"type": "AudioSource", "clip": "Half.wav", "loop": true,
      "playOnAwake": true, "volume": 0.4}]})");
  auto* s = o->get<AudioSource>();
  EXPECT_FLOAT_EQ(s->volume, 0.4f);
  EXPECT_TRUE(s->isPlaying());
  o->setActive(false);
  EXPECT_FALSE(s->isPlaying());
  // Playing on an inactive object is refused with a log line and not remembered. The sound heard
  // after reactivation comes from playOnAwake, which is why the log ends with two starts and not
  // three.
  s->play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(w.logged("AudioSource on Music: can't play while disabled"));
  o->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio().startedLog().size(), 2u);
}

TEST_F(AudioSourceTest, DestroyedSourcesGiveTheirVoiceToNewOnes) {
  auto* a = source("Half.wav", "A");
  // B is never played, yet the count is 2: a source holds a voice from its creation, not from its
  // first play.
  source("Half.wav", "B");
  EXPECT_EQ(audio().voiceCount(), 2);
  a->play();
  a->gameObject().destroy();
  w.frame();
  source("Half.wav", "C")->play();
  // C took over the voice of the destroyed source. Without reuse the count would be 3 and would
  // keep growing as objects come and go.
  EXPECT_EQ(audio().voiceCount(), 2);
}

struct WavCase {
  WavShape shape;
  double seconds;
};

TEST_F(AudioSourceTest, TheClipLengthComesFromTheWaveHeader) {
  // The rows with a LIST chunk make the reader step over it, padding included, to reach the data.
  const WavCase cases[] = {
      {{8000, 1, 16, false}, 0.5},
      {{22050, 2, 16, false}, 0.25},
      {{44100, 1, 8, true}, 1.0},
      {{11025, 2, 16, true}, 0.125},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shape.rate) + " Hz, " + std::to_string(c.shape.channels) + " ch");
    auto file = root / "shape.wav";
    writeWav(file, c.seconds, c.shape);
    std::string error;
    auto info = readWavInfo(file, &error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->sampleRate, c.shape.rate);
    EXPECT_EQ(info->channels, c.shape.channels);
    // The writer rounds to whole frames, so the length may be off by up to one of them: 1378
    // frames at 11025 Hz are 0.124989 s, not 0.125.
    EXPECT_NEAR(info->seconds(), c.seconds, 1.0 / c.shape.rate);
  }
}

TEST_F(AudioSourceTest, FilesThatAreNotWavesAreRefused) {
  // Texts with zero bytes are built with an explicit length, since a plain C string would end at
  // the first zero.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a WAVE file"},
      {std::string("RIFF\x10\0\0\0WAVE", 12), "no format chunk"},
      {std::string("RIFF\x10\0\0\0WAVEdata\x04\0\0\0\0\0\0\0", 24), "data before the format chunk"},
      {"OggS not a wave at all", "not a WAVE file"},
  };
  for (const auto& [bytes, fault] : cases) {
    auto file = root / "bad.wav";
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string error;
    EXPECT_FALSE(readWavInfo(file, &error));
    EXPECT_EQ(error, fault);
  }
  std::string error;
  EXPECT_FALSE(readWavInfo(root / "absent.wav", &error));
  EXPECT_EQ(error, "no such file");
}

TEST(GameSounds, EveryRenderedClipOfTheGameHasALength) {
  AssetPaths::setRoot({});
  int clips = 0;
  // Walks the real rendered folder, so a clip that can't be read, has another sample rate or is
  // 0.1 s or shorter fails under its file name.
  for (auto& entry : std::filesystem::directory_iterator(SoundFolders::rendered())) {
    if (entry.path().extension() != ".ogg") continue;
    ++clips;
    std::string error;
    auto info = readClipInfo(entry.path(), &error);
    ASSERT_TRUE(info) << entry.path().filename() << ": " << error;
    EXPECT_EQ(info->sampleRate, 44100) << entry.path().filename();
    EXPECT_GT(info->seconds(), 0.1) << entry.path().filename();
  }
  // An empty folder would pass the loop without checking anything.
  EXPECT_GT(clips, 0);
}

TEST_F(AudioSourceTest, OggFilesThatCantBeReadAreRefused) {
  // The second row carries both the Ogg and the Vorbis signature but zeros elsewhere, so
  // signatures alone are not enough. The last row is refused as a WAVE file despite the .ogg name:
  // the reader is not chosen by the extension.
  const std::pair<std::string, std::string> cases[] = {
      {"OggS", "not an Ogg file"},
      {std::string("OggS\0\x02", 6) + std::string(22, '\0') + std::string("\x01vorbis", 7) + std::string(23, '\0'),
       "not an Ogg Vorbis file"},
      {std::string("RIFX and more bytes than a header"), "not a WAVE file"},
  };
  for (const auto& [bytes, fault] : cases) {
    auto file = root / "bad.ogg";
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string error;
    EXPECT_FALSE(readClipInfo(file, &error));
    EXPECT_EQ(error, fault);
  }
}

// The clip found first is the one in the assets (a packaged game's), else the rendered one.
TEST_F(AudioSourceTest, ClipsAreLookedForInTheAssetsThenInTheRenderedFolder) {
  const auto rendered = root / "rendered";
  std::filesystem::create_directories(rendered);
  writeWav(rendered / "Rendered.wav", 0.3);
  // The same name with another length: 0.5 s from the assets and 0.9 s from the rendered folder,
  // so the clip length tells which file was read.
  writeWav(rendered / "Half.wav", 0.9);
  SoundFolders::setRendered(rendered);
  EXPECT_EQ(SoundFolders::fileFor("Half.wav"), root / "sounds" / "Half.wav");
  EXPECT_EQ(SoundFolders::fileFor("Rendered.wav"), rendered / "Rendered.wav");
  EXPECT_NEAR(source("Rendered.wav")->clipLength(), 0.3, 1e-3);
  EXPECT_NEAR(source("Half.wav", "Other")->clipLength(), 0.5, 1e-3);
  // The folder is static; this puts the default back for the tests that read the game's own clips.
  SoundFolders::setRendered({});
}

// A window run: the sound device opens at the frame after the first shown one.
class WindowRun {
 public:
  WindowRun() {
    // The last argument 0 keeps a driver already set in the environment, so a run can choose a
    // real one. The drivers are set before the engine is built.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Log::setEcho(false);
    AssetPaths::setRoot({});
    EngineConfig config;
    config.headless = false;
    engine = std::make_unique<Engine>(config);
  }
  bool openWindow() { return engine->service<Renderer>().openWindow(90, 160, "kiddoc audio test"); }
  std::unique_ptr<Engine> engine;
};

TEST(AudioDevice, SourcesGetAMixerChannelEachAndKeepTheSameTiming) {
  WindowRun run;
  Engine& engine = *run.engine;
  size_t mark = Log::size();
  std::vector<AudioSource*> sources;
  // More sources than the mixer has channels by default, so the audio system must ask for more or
  // the last ones would have none.
  for (int i = 0; i < 12; ++i) {
    auto* s = engine.createObject("Source" + std::to_string(i))->addComponent<AudioSource>();
    s->clip.name = "ButtonClick.ogg";
    sources.push_back(s);
  }
  AudioSystem& audio = engine.service<AudioSystem>();
  ASSERT_TRUE(run.openWindow()) << SDL_GetError();
  // The first frame is shown without sound and the second tries the device.
  engine.runFrames(2);
  if (!audio.usingDevice()) {
    EXPECT_TRUE(Log::contains("Can't open the sound device", mark)) << "no device: a warning, then silence";
    GTEST_SKIP() << "no sound device on this machine";
  }
  EXPECT_EQ(audio.voiceCount(), 12);
  EXPECT_GE(Mix_AllocateChannels(-1), 12) << "more than SDL_mixer's default 8";
  // The last of the 12 sources sits on channel 11, the highest, which is the channel read below.
  auto* s = sources.back();
  double length = s->clipLength();
  ASSERT_GT(length, 0);
  s->volume = 0.5f;
  s->play();
  engine.frame(1.0 / 60);
  // Volume reaches the mixer with the next frame. Passing -1 asks for the channel's volume without
  // changing it.
  EXPECT_EQ(Mix_Volume(11, -1), MIX_MAX_VOLUME / 2);
  s->mute = true;
  engine.frame(1.0 / 60);
  EXPECT_EQ(Mix_Volume(11, -1), 0);
  EXPECT_TRUE(s->isPlaying());
  // The product is cut down to whole frames and one is added to make up for it. Two frames have
  // already run since play, so the clip is over by then, muted or not.
  engine.runFrames(static_cast<int>(length * 60) + 1);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioDevice, OpensOnlyAfterTheFirstFrameIsShownAndPlaysWhatStartedBefore) {
  WindowRun run;
  Engine& engine = *run.engine;
  auto* music = engine.createObject("Music")->addComponent<AudioSource>();
  music->clip.name = "ButtonClick.ogg";
  music->loop = true;
  // Started while there is no device: the source already runs on the engine's clock and joins the
  // mixer when that opens.
  music->play();
  AudioSystem& audio = engine.service<AudioSystem>();
  EXPECT_TRUE(audio.devicePending());
  EXPECT_FALSE(audio.usingDevice()) << "nothing opened before a frame is shown";
  ASSERT_TRUE(run.openWindow()) << SDL_GetError();
  engine.frame(1.0 / 60);
  EXPECT_FALSE(audio.usingDevice()) << "the first frame is drawn and shown without the mixer";
  EXPECT_EQ(engine.service<Renderer>().framesDrawn(), 1);
  // The second frame tries to open the device. Pending turns false whether that worked or not, so
  // usingDevice is what tells the two apart.
  engine.frame(1.0 / 60);
  EXPECT_FALSE(audio.devicePending());
  if (!audio.usingDevice()) GTEST_SKIP() << "no sound device on this machine";
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NE(Mix_Playing(music->voice()), 0) << "the loop started before the device opened is heard";
  auto* click = engine.createObject("Click")->addComponent<AudioSource>();
  click->clip.name = "ButtonClick.ogg";
  click->play();
  // With the device open, play reaches the mixer at once, without waiting for a frame.
  EXPECT_NE(Mix_Playing(click->voice()), 0);
  // The music appears once, although it was started on the clock first and on the mixer later.
  EXPECT_EQ(audio.startedSince(0), (std::vector<std::string>{"ButtonClick", "ButtonClick"}));
}

TEST(AudioDevice, HeadlessRunsNeverOpenTheMixer) {
  Log::setEcho(false);
  AssetPaths::setRoot({});
  Engine engine(EngineConfig{});
  ASSERT_TRUE(engine.config().headless);
  auto* s = engine.createObject("Sound")->addComponent<AudioSource>();
  s->clip.name = "ButtonClick.ogg";
  s->play();
  // Saving a picture and running frames are both tried, since neither may count as a shown frame
  // that opens the device.
  engine.service<Renderer>().saveScreenshot(uniqueTempDir("kiddoc-audio-shot") / "shot.png");
  engine.runFrames(3);
  EXPECT_FALSE(engine.service<AudioSystem>().devicePending());
  EXPECT_FALSE(engine.service<AudioSystem>().usingDevice());
  EXPECT_EQ(engine.service<AudioSystem>().startedSince(0), std::vector<std::string>{"ButtonClick"});
}

TEST(AudioDevice, AMissingMixerLibraryIsSaidOnceAndTheGameRunsSilent) {
  WindowRun run;
  // The engine exists already, but the name still takes effect because the library is not loaded
  // until the device is opened in the second frame.
  setenv("KIDDOC_MIXER_LIBRARY", "libkiddoc-no-such-mixer.so.0", 1);
  Engine& engine = *run.engine;
  const size_t mark = Log::size();
  auto* s = engine.createObject("Sound")->addComponent<AudioSource>();
  s->clip.name = "ButtonClick.ogg";
  ASSERT_TRUE(run.openWindow()) << SDL_GetError();
  engine.runFrames(2);
  s->play();
  engine.runFrames(30);
  // The second play comes after the failed attempt and must not bring another attempt or another
  // log line.
  s->play();
  // Removed before the checks, so that it is gone for later tests even if one of the checks fails.
  unsetenv("KIDDOC_MIXER_LIBRARY");
  AudioSystem& audio = engine.service<AudioSystem>();
  EXPECT_FALSE(audio.usingDevice());
  EXPECT_FALSE(audio.devicePending()) << "tried once";
  // The library's name appears in the log once, however many sounds were started since.
  int lines = 0;
  for (size_t i = mark; i < Log::size(); ++i)
    if (const LogEntry* e = Log::at(i); e && e->text.find("libkiddoc-no-such-mixer.so.0") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(Log::contains("Can't open the sound device (can't load libkiddoc-no-such-mixer.so.0", mark));
  EXPECT_TRUE(Log::contains("sounds are silent", mark));
  EXPECT_TRUE(s->isPlaying()) << "sounds keep their timing";
  EXPECT_EQ(audio.startedSince(0), (std::vector<std::string>{"ButtonClick", "ButtonClick"}));
}

}  // namespace
}  // namespace kd::test
