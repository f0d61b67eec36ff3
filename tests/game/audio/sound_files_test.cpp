// Every sound the game can play, checked as a player hears it: each name of the sound
// manager's table is played through the boot objects, and the clip it starts is decoded by
// SDL2_mixer and measured. Music is the sources that loop; everything else is an effect (the
// stingers among them).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "game/audio/sound_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_info.h"
#include "platform/audio/sound_folders.h"
#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "sound_measure.h"
#include "support/test_world.h"

namespace {

using namespace soundbake;

struct GameSound {
  std::string name;
  std::filesystem::path file;
  bool music = false;
  double headerSeconds = 0;
  std::vector<float> samples;  // the first channel of what the mixer decoded
  double seconds() const { return static_cast<double>(samples.size()) / 44100.0; }
};

std::string problems;  // what went wrong finding the sounds, if anything
std::vector<GameSound> sounds;

// Decodes `file` with SDL2_mixer (opened at 44.1 kHz, 16-bit stereo).
bool decode(GameSound& sound) {
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(sound.file.string().c_str(), "rb"), 1);
  if (!chunk) return false;
  const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
  const size_t frames = chunk->alen / 4;
  sound.samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) sound.samples[i] = static_cast<float>(pcm[2 * i] / 32768.0);
  Mix_FreeChunk(chunk);
  return true;
}

class SoundFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!sounds.empty() || !problems.empty()) return;
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0 || !Mix_QuerySpec(&rate, &format, &channels) || rate != 44100 ||
        format != AUDIO_S16SYS || channels != 2) {
      problems = std::string("the mixer did not open at 44.1 kHz, 16-bit stereo: ") + SDL_GetError();
      return;
    }
    SoundManager::ResetClassState();
    kd::AssetPaths::setRoot({});
    {
      kd::test::TestWorld w;
      if (!w.loadScene("game/state/fixtures/Plain.json")) problems += "the boot objects did not load; ";
      w.frame();
      kd::AudioSystem& audio = w->service<kd::AudioSystem>();
      for (std::string_view name : SoundManager::PlayableSoundNames()) {
        const size_t mark = audio.startedMark();
        SoundManager::PlaySound(name);
        const auto& log = audio.startedLog();
        if (log.size() != mark + 1) {
          problems += "\"" + std::string(name) + "\" started " + std::to_string(log.size() - mark) + " clips; ";
          continue;
        }
        GameSound sound;
        sound.name = name;
        sound.file = kd::SoundFolders::fileFor(log.back().clip);
        const kd::GameObject* holder = w->find(log.back().source);
        const kd::AudioSource* source = holder ? holder->get<kd::AudioSource>() : nullptr;
        sound.music = source && source->loop;
        if (auto info = kd::readClipInfo(sound.file)) sound.headerSeconds = info->seconds();
        if (!decode(sound)) problems += "\"" + std::string(name) + "\": the mixer can't decode " + sound.file.string() + "; ";
        sounds.push_back(std::move(sound));
      }
    }
    SoundManager::ResetClassState();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void SetUp() override {
    ASSERT_EQ(problems, "");
    ASSERT_EQ(sounds.size(), SoundManager::PlayableSoundNames().size());
  }
  static std::vector<const GameSound*> effects(bool music) {
    std::vector<const GameSound*> out;
    for (const auto& s : sounds)
      if (s.music == music) out.push_back(&s);
    return out;
  }
};

TEST_F(SoundFiles, EveryNameThePlayerCanHearIsAClipTheMixerDecodes) {
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.name);
    EXPECT_GT(s.seconds(), 0.05) << s.file;
    // The game times its voices by the length in the file's headers.
    EXPECT_NEAR(s.headerSeconds, s.seconds(), 0.002) << s.file;
  }
  EXPECT_EQ(effects(true).size(), 2u) << "the menu piece and the level piece";
}

TEST_F(SoundFiles, MusicPlaysAMinuteBeforeItRepeatsAndLoopsWithoutASeam) {
  for (const GameSound* s : effects(true)) {
    SCOPED_TRACE(s->name);
    EXPECT_GE(s->seconds(), 60.0);
    // From the last sample back to the first the wave moves no further than it usually does
    // from one sample to the next: a click would be a jump many times that.
    const double wrap = std::fabs(s->samples.front() - s->samples.back());
    EXPECT_LE(wrap, 4 * stepRms(s->samples));
    EXPECT_LE(wrap, largestStep(s->samples, false));
  }
}

TEST_F(SoundFiles, NoClipClipsStartsLateOrLeansOffCentre) {
  for (const auto& s : sounds) {
    SCOPED_TRACE(s.name);
    EXPECT_LT(peakOf(s.samples), fromDb(-0.5)) << "peak " << toDb(peakOf(s.samples)) << " dBFS";
    EXPECT_LE(static_cast<double>(onsetIndex(s.samples)) / 44100.0, 0.010) << "silence before the sound";
    EXPECT_LT(std::fabs(meanOf(s.samples)), fromDb(-60)) << "DC offset";
  }
}

TEST_F(SoundFiles, EffectsShareOneLoudnessAndTheMusicSitsWellUnderThem) {
  double quietest = 1e9, loudest = -1e9;
  for (const GameSound* s : effects(false)) {
    const double loudness = loudnessDb(s->samples, 44100);
    quietest = std::min(quietest, loudness);
    loudest = std::max(loudest, loudness);
    std::printf("%-26s %6.2f s  %6.2f dBFS loud  %6.2f dBFS peak\n", s->name.c_str(), s->seconds(), loudness, toDb(peakOf(s->samples)));
  }
  EXPECT_LE(loudest - quietest, 3.0) << "effects from " << quietest << " to " << loudest << " dBFS";
  for (const GameSound* s : effects(true)) {
    const double loudness = loudnessDb(s->samples, 44100);
    std::printf("%-26s %6.2f s  %6.2f dBFS loud  %6.2f dBFS peak (music)\n", s->name.c_str(), s->seconds(), loudness,
                toDb(peakOf(s->samples)));
    EXPECT_LE(loudness, quietest - 6.0) << s->name << " against the quietest effect";
  }
}

TEST_F(SoundFiles, MusicAndClipsTogetherFitInThreeMegabytes) {
  std::set<std::filesystem::path> files;
  for (const auto& s : sounds) files.insert(s.file);
  std::uintmax_t bytes = 0;
  for (const auto& f : files) bytes += std::filesystem::file_size(f);
  std::printf("%zu files, %ju bytes\n", files.size(), static_cast<std::uintmax_t>(bytes));
  EXPECT_LE(bytes, 3u * 1024 * 1024);
}

}  // namespace
