// The music plays as a stream: it must loop without a gap from its very first sample, end as a
// one-shot, and on the sound device keep what a chunk's channel does (volume, mute, halting, two
// pieces at once while one fades out).
#include "platform/audio/clip_stream.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_info.h"
#include "platform/audio/sound_folders.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/resources/asset_paths.h"

namespace kd {
namespace {

constexpr ClipStream::Format kStereo{AUDIO_S16SYS, 2, 44100};

std::filesystem::path renderedClip(const std::string& name) {
  AssetPaths::setRoot({});
  return SoundFolders::fileFor(name);
}

// Asks for the bytes in pieces, with the last fill() cut to what is left so it can't run past the
// vector: 2500 bytes at a piece of 1000 become calls for 1000, 1000 and 500.
std::vector<std::uint8_t> take(ClipStream& stream, size_t bytes, int piece = 4096) {
  std::vector<std::uint8_t> out(bytes);
  for (size_t at = 0; at < bytes; at += static_cast<size_t>(piece))
    stream.fill(out.data() + at, static_cast<int>(std::min<size_t>(static_cast<size_t>(piece), bytes - at)));
  return out;
}

TEST(ClipStream, LoopsFromItsFirstSampleAndAOneShotEndsInSilence) {
  const auto file = renderedClip("ButtonClick.ogg");
  auto info = readClipInfo(file);
  ASSERT_TRUE(info) << file;
  ASSERT_EQ(info->sampleRate, 44100) << "no resampling: the bytes of a pass are the clip's";
  // Two channels of 2 bytes make 4 bytes a frame, so 1000 frames are 4000 bytes. This holds
  // because the clip has the stream's own rate; resampling would change the number of frames.
  const size_t pass = static_cast<size_t>(info->frames) * 4;  // 16-bit stereo
  std::string error;
  auto looping = ClipStream::open(file, kStereo, true, &error);
  ASSERT_TRUE(looping) << error;
  // In pieces that don't divide the clip, as the device asks for them.
  const std::vector<std::uint8_t> twice = take(*looping, 2 * pass + 4000, 1000);
  EXPECT_FALSE(looping->finished());
  const std::vector<std::uint8_t> first(twice.begin(), twice.begin() + static_cast<std::ptrdiff_t>(pass));
  const std::vector<std::uint8_t> second(twice.begin() + static_cast<std::ptrdiff_t>(pass), twice.begin() + static_cast<std::ptrdiff_t>(2 * pass));
  EXPECT_EQ(first, second) << "the second pass is the first again, no gap, no shift";
  // Two silent passes would also be equal, so the comparison above needs this check.
  EXPECT_NE(first, std::vector<std::uint8_t>(pass, 0)) << "there is sound in it";

  auto once = ClipStream::open(file, kStereo, false, &error);
  ASSERT_TRUE(once) << error;
  // Exactly one pass is taken, with nothing asked for beyond it. The stream counts as finished
  // once a further request has met the end, so the order of these four checks matters.
  EXPECT_EQ(take(*once, pass, 1000), first);
  EXPECT_FALSE(once->finished()) << "not before the last sample is handed over";
  EXPECT_EQ(take(*once, 8192), std::vector<std::uint8_t>(8192, 0));
  EXPECT_TRUE(once->finished());
}

TEST(ClipStream, FilesThatAreNotOggVorbisAreRefused) {
  const auto folder = std::filesystem::temp_directory_path() / "kiddoc-clip-stream";
  std::filesystem::create_directories(folder);
  const auto bad = folder / "Bad.ogg";
  FILE* f = std::fopen(bad.string().c_str(), "wb");
  ASSERT_TRUE(f);
  // The text starts with the four bytes that open an Ogg page, so a look at that mark alone would
  // let the file through.
  std::fputs("OggS but nothing of a stream", f);
  std::fclose(f);
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {bad, "Bad.ogg is not an Ogg Vorbis file"},
      {folder / "Absent.ogg", "can't read Absent.ogg"},
  };
  for (const auto& [file, why] : cases) {
    std::string error;
    EXPECT_FALSE(ClipStream::open(file, kStereo, true, &error));
    // rfind() from position 0 can match only at the very start: the message must begin with the
    // reason and may go on after it.
    EXPECT_EQ(error.rfind(why, 0), 0u) << error;
  }
  std::filesystem::remove_all(folder);
}

// A window run on SDL's dummy drivers: the sound device opens at the frame after the first shown one.
class StreamedMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the engine is made, so that SDL finds the drivers when it starts. The last
    // argument, 0, keeps a driver the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Log::setEcho(false);
    AssetPaths::setRoot({});
    EngineConfig config;
    config.headless = false;
    engine = std::make_unique<Engine>(config);
  }
  AudioSource* source(const std::string& name, const std::string& clip, bool loop) {
    auto* s = engine->createObject(name)->addComponent<AudioSource>();
    s->clip.name = clip;
    s->loop = loop;
    return s;
  }
  std::unique_ptr<Engine> engine;
};

TEST_F(StreamedMusic, TheMusicKeepsItsChannelVolumeMuteLoopAndHandOver) {
  AudioSource* menu = source("MenuMusic", "Music.ogg", true);
  AudioSource* level = source("LevelMusic", "LevelMusic.ogg", true);
  ASSERT_TRUE(engine->service<Renderer>().openWindow(90, 160, "kiddoc music test")) << SDL_GetError();
  engine->runFrames(2);
  AudioSystem& audio = engine->service<AudioSystem>();
  if (!audio.usingDevice()) GTEST_SKIP() << "no sound device on this machine";
  const size_t mark = Log::size();
  menu->play();
  ASSERT_TRUE(menu->isPlaying());
  EXPECT_TRUE(audio.streams("Music.ogg")) << "a minute of music is not decoded whole";
  EXPECT_NE(Mix_Playing(menu->voice()), 0) << "heard on its own channel";
  menu->volume = 0.5f;
  // A frame runs between a change of volume or mute and the look at the mixer, so that the
  // source's values reach its channel. Mix_Volume with -1 reads without setting; half of the
  // maximum of 128 is 64.
  engine->frame(1.0 / 60);
  EXPECT_EQ(Mix_Volume(menu->voice(), -1), MIX_MAX_VOLUME / 2);
  menu->mute = true;  // the sound switch off: the music runs on, silent
  engine->frame(1.0 / 60);
  EXPECT_EQ(Mix_Volume(menu->voice(), -1), 0);
  EXPECT_NE(Mix_Playing(menu->voice()), 0);
  menu->mute = false;
  menu->play();  // the switch on again: from its start
  engine->frame(1.0 / 60);
  // The volume of 0.5 outlives the mute: the channel is back at 64, not at the full 128.
  EXPECT_EQ(Mix_Volume(menu->voice(), -1), MIX_MAX_VOLUME / 2);
  EXPECT_NE(Mix_Playing(menu->voice()), 0);

  level->play();  // the level's piece begins while the menu's fades out
  EXPECT_NE(Mix_Playing(menu->voice()), 0);
  EXPECT_NE(Mix_Playing(level->voice()), 0);
  // Past the end of the minute-long piece: the loop goes on.
  engine->runFrames(static_cast<int>(menu->clipLength() * 60) + 30);
  // The run takes 60 frames for each second of the clip and 30 more: a 60-second clip gives 3630.
  // isPlaying() asks the source and Mix_Playing() the mixer, and both must still say yes.
  EXPECT_TRUE(menu->isPlaying());
  EXPECT_NE(Mix_Playing(menu->voice()), 0);
  menu->stop();
  // No frame runs after stop(), so the call itself must halt the channel, and leave the other
  // source's channel alone.
  EXPECT_EQ(Mix_Playing(menu->voice()), 0);
  EXPECT_NE(Mix_Playing(level->voice()), 0);
  AudioSource* click = source("Click", "ButtonClick.ogg", false);
  click->play();
  EXPECT_FALSE(audio.streams("ButtonClick.ogg")) << "a short effect stays a chunk";
  EXPECT_NE(Mix_Playing(click->voice()), 0);
  EXPECT_FALSE(Log::contains("Can't", mark)) << "every clip played";
}

TEST_F(StreamedMusic, WithoutLibvorbisfileTheMusicIsDecodedWholeAndStillPlays) {
  // The 1 replaces a value that is already set. The name stays in place through play(), so the
  // library isn't found whether it is looked for while the frames run or at the first playback.
  setenv("KIDDOC_VORBISFILE_LIBRARY", "libkiddoc-no-such-vorbisfile.so.3", 1);
  AudioSource* menu = source("MenuMusic", "Music.ogg", true);
  ASSERT_TRUE(engine->service<Renderer>().openWindow(90, 160, "kiddoc music test")) << SDL_GetError();
  engine->runFrames(2);
  AudioSystem& audio = engine->service<AudioSystem>();
  if (!audio.usingDevice()) {
    // The environment belongs to the whole process, so the skipping path has to clear the name for
    // later tests too.
    unsetenv("KIDDOC_VORBISFILE_LIBRARY");
    GTEST_SKIP() << "no sound device on this machine";
  }
  menu->play();
  unsetenv("KIDDOC_VORBISFILE_LIBRARY");
  EXPECT_FALSE(audio.streams("Music.ogg"));
  EXPECT_NE(Mix_Playing(menu->voice()), 0) << "the music is heard all the same";
}

}  // namespace
}  // namespace kd
