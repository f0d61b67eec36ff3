// The build's sound tool: reading scores, and cutting and levelling what the synthesiser plays.
#include <gtest/gtest.h>

#include <cmath>

#include "finish.h"
#include "midi_file.h"
#include "score.h"
#include "sound_measure.h"

namespace {

using namespace soundbake;

// A failed parse is recorded but doesn't stop the test: the caller gets an empty Score, so its own
// comparisons still run and the parser's message is shown with them.
Score parse(const std::string& text) {
  std::string error;
  auto score = parseScore(text, &error);
  EXPECT_TRUE(score) << error;
  return score ? *score : Score{};
}

// (tick, note) of every note-on, in time order.
std::vector<std::pair<long, int>> noteOns(const Score& score) {
  // The mask drops the channel in the low four bits, so 0x90 to 0x9F all count as note-ons. The
  // order is the one parseScore sorted: its sort is stable, so the notes of a chord stay as
  // written, 60 before 64 for "c4+e4".
  std::vector<std::pair<long, int>> out;
  for (const auto& e : score.events)
    if ((e.bytes[0] & 0xF0) == 0x90) out.emplace_back(static_cast<long>(e.tick), e.bytes[1]);
  return out;
}

TEST(SoundBakeScore, NotesRepeatsDefinesAndTransposition) {
  struct Case {
    const char* tokens;
    std::vector<std::pair<long, int>> notes;
  };
  // A beat is 480 ticks, and a length holds until the next one given. In "[ c4:1 [ e4:1/2 ] ]" the
  // e4s fall at 480 and 720, then c4 sets the length back to a beat at 960. "bb3" is 11 - 1 + 12 *
  // 4 = 58.
  const Case cases[] = {
      {"c4:1 d4 e4", {{0, 60}, {480, 62}, {960, 64}}},
      {"[ c4:1/2 ]x3", {{0, 60}, {240, 60}, {480, 60}}},
      {"[ c4:1 [ e4:1/2 ] ]", {{0, 60}, {480, 64}, {720, 64}, {960, 60}, {1440, 64}, {1680, 64}}},
      {"$two g4:1", {{0, 60}, {0, 64}, {480, 67}}},
      {"t=2 c4+e4:1 t=0 c4", {{0, 62}, {0, 66}, {480, 60}}},
      {"c#4:1 bb3 # a comment, not a sharp", {{0, 61}, {480, 58}}},
      {"r:2 @1 a4:1", {{480, 69}}},
      {"n36:1 c-1", {{0, 36}, {480, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tokens);
    // The two leading spaces make the tokens a continuation of the part's line; without them the
    // first token would be read as a keyword.
    const Score score = parse(std::string("define two c4+e4:1\npart a channel=0\n  ") + c.tokens + "\n");
    EXPECT_EQ(noteOns(score), c.notes);
  }
}

TEST(SoundBakeScore, MistakesNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"tempo 60\nfoo 1\n", "line 2: unknown line \"foo\""},
      {"  c4\n", "line 1: notes before any \"part\""},
      {"tempo 60\n", "line 1: the score has no part"},
      {"part a channel=0\npart b channel=0\n", "line 2: channel 0 is used by two parts"},
      {"part a channel=0\n  [ c4\n", "line 1: a repeat \"[\" is not closed"},
      {"part a channel=0\n  c4 ]x2\n", "line 1: \"]x2\" closes no repeat"},
      {"part a channel=0\n  $nothing\n", "line 1: \"$nothing\" is not defined"},
      {"part a channel=0\n  h4\n", "line 1: not a note: \"h4\""},
      {"part a channel=0\n  a9\n", "line 1: note out of range: \"a9\""},
      {"part a channel=0\n  c4:0\n", "line 1: a length must be above 0: \"c4:0\""},
      {"part a channel=0 program=129\n", "line 1: program must be a whole number from 1 to 128: \"129\""},
      {"kind loud\n", "line 1: kind is \"clip\" or \"music\", not \"loud\""},
      {"define a $a\npart a channel=0\n  $a\n", "line 2: defines nest too deep (does one use itself?)"},
      {"part a channel=0\n  [ [ [ c4 ]x200 ]x200 ]x200\n", "line 1: repeats spell out more than 1000000 tokens"},
      {"loop 2\npart a channel=0\n  c4:1 d4 e4\n", "line 2: part \"a\" runs 3.000000 beats, the loop 2.000000"},
      {"loop 2\npart a channel=0\n  c4:1 d4 @2 e4 @2\n", "line 2: part \"a\" strikes a note at beat 2.000000, past the loop of 2.000000"},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    std::string got;
    EXPECT_FALSE(parseScore(text, &got));
    EXPECT_EQ(got, error);
  }
}

// A loop is written twice, the notes of the second pass a period later; the settings once.
TEST(SoundBakeScore, ALoopIsWrittenTwiceWithItsSettingsOnce) {
  const Score score = parse("tempo 120\nloop 4\npart a channel=0 program=13 volume=90\n  c4:4\n");
  const std::string once = midiFileFor(parse("tempo 120\npart a channel=0 program=13 volume=90\n  c4:4\n"));
  const std::string twice = midiFileFor(score);
  // Counts raw byte patterns, moving on one byte after each match, so overlapping matches count
  // too.
  auto count = [](const std::string& bytes, const std::string& what) {
    size_t n = 0;
    for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
  };
  // 0x90 0x3C is a note-on for note 60 on channel 0. Program 13 in the score is the byte 0x0C,
  // since the file counts programs from 0.
  EXPECT_EQ(count(twice, std::string("\x90\x3C", 2)), 2u) << "the note in both passes";
  EXPECT_EQ(count(twice, std::string("\xC0\x0C", 2)), 1u) << "the program set once";
  EXPECT_EQ(count(once, std::string("\x90\x3C", 2)), 1u);
  // What a part plays at its first beat (a pitch bend back to the middle) comes in both passes.
  const std::string bent = midiFileFor(parse("loop 1\npart a channel=0 program=13\n  bend=0 c4:1/2 bend=-4000 d4\n"));
  // A bend of 0 is sent as 8192, low seven bits first: 0x00, then 0x40. The explicit length of 3
  // is needed because a plain literal would end at the zero byte.
  EXPECT_EQ(count(bent, std::string("\xE0\x00\x40", 3)), 2u);
  EXPECT_EQ(count(bent, std::string("\xC0\x0C", 2)), 1u);
}

std::vector<float> sine(double seconds, double hz, double amplitude, int rate = 44100) {
  std::vector<float> x(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
  return x;
}

TEST(SoundBakeFinish, AOneShotStartsAtItsOnsetCentredLevelledAndUnderTheCeiling) {
  Score score = parse("part a channel=0\n  c4:0.5\n");
  Audio audio;
  audio.mono.assign(22050, 0.0f);  // half a second of silence first
  // The render is two seconds long: half of silence, half of tone, one of silence.
  const auto tone = sine(0.5, 440, 0.9);
  audio.mono.insert(audio.mono.end(), tone.begin(), tone.end());
  audio.mono.insert(audio.mono.end(), 44100, 0.0f);
  for (float& s : audio.mono) s += 0.05f;  // an offset
  // A loud click in the middle that levelling alone would push past full scale.
  audio.mono[22050 + 11025] = 1.0f;
  std::string error;
  ASSERT_TRUE(finishClip(score, audio, &error)) << error;
  const auto& x = audio.mono;
  // The trim keeps 1 ms ahead of the onset, so 2 ms leaves room for the ramp to hide the very
  // first samples.
  EXPECT_LE(static_cast<double>(onsetIndex(x)) / 44100, 0.002);
  EXPECT_LT(std::fabs(meanOf(x)), 1e-3);
  // Levelling stops once it is within 0.1 dB of its target, so the tolerance has to be wider than
  // that.
  EXPECT_NEAR(loudnessDb(x, 44100), kClipLoudnessDb, 0.2);
  EXPECT_LE(peakOf(x), fromDb(kPeakCeilingDb) + 1e-6);
  EXPECT_LT(x.size(), static_cast<size_t>(44100 * 1.2)) << "the silence after it is cut off";
  EXPECT_EQ(x.back(), 0.0f) << "it fades to nothing";
}

TEST(SoundBakeFinish, ALoopIsOnePeriodLevelledUnderTheEffects) {
  // One beat at tempo 60 is a second, so the period is 44100 samples and the cut is the render's
  // second second.
  Score score = parse("kind music\ntempo 60\nloop 1\npart a channel=0\n  c4:1\n");
  Audio audio;
  // 2.5 periods of a tone that fits the period exactly, plus an offset.
  audio.mono = sine(2.5, 100, 0.5);
  for (float& s : audio.mono) s += 0.1f;
  std::string error;
  ASSERT_TRUE(finishClip(score, audio, &error)) << error;
  const auto& x = audio.mono;
  EXPECT_EQ(x.size(), 44100u);
  EXPECT_LT(std::fabs(meanOf(x)), 1e-4);
  EXPECT_NEAR(loudnessDb(x, 44100), kMusicLoudnessDb, 0.2);
  // A sine's largest step between neighbouring samples is about 1.41 times the RMS of its steps,
  // so a factor of 2 leaves a little room.
  EXPECT_LE(std::fabs(x.front() - x.back()), 2 * stepRms(x)) << "the wrap is as smooth as the rest";

  // A tone that does not fit the period (as when the passes fall differently on the
  // synthesiser's blocks): cut plainly, the wrap would jump; blended, it runs on smoothly.
  Audio uneven;
  // At 101.3 Hz a one-second period ends 0.3 of a cycle away from where it began.
  uneven.mono = sine(2.5, 101.3, 0.5);
  ASSERT_TRUE(finishClip(score, uneven, &error)) << error;
  // The blend reaches full weight on the last sample, which makes it the render's sample just
  // before the cut's first one.
  EXPECT_LE(std::fabs(uneven.mono.front() - uneven.mono.back()), 2 * stepRms(uneven.mono));

  Audio shortRender;
  // 1.5 seconds hold one whole period but not the second one, which is the one that gets cut out.
  shortRender.mono = sine(1.5, 100, 0.5);
  EXPECT_FALSE(finishClip(score, shortRender, &error));
  EXPECT_EQ(error, "the render holds 66150 samples, two periods need 88200");
}

}  // namespace
