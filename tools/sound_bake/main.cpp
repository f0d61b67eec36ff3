// sound_bake: the build's steps from a score to a clip the encoder takes.
//   sound_bake midi SCORE OUT.mid          the score as a MIDI file for the synthesiser
//   sound_bake finish SCORE RAW.wav OUT.wav  the synthesiser's output cut, levelled and made mono
//   sound_bake measure FILE.wav...         length, peak, loudness, onset, DC and loop seam of clips
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "finish.h"
#include "midi_file.h"
#include "sound_measure.h"

namespace {

using namespace soundbake;

std::optional<Score> readScore(const char* file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << file << ": can't be opened\n";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto score = parseScore(text.str(), &error);
  if (!score) std::cerr << file << ": " << error << "\n";
  return score;
}

int writeMidi(const char* scoreFile, const char* out) {
  auto score = readScore(scoreFile);
  if (!score) return 1;
  std::ofstream f(out, std::ios::binary);
  const std::string bytes = midiFileFor(*score);
  if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    std::cerr << out << ": can't be written\n";
    return 1;
  }
  return 0;
}

int finish(const char* scoreFile, const char* raw, const char* out) {
  auto score = readScore(scoreFile);
  if (!score) return 1;
  std::string error;
  auto audio = readWav(raw, &error);
  if (!audio || !finishClip(*score, *audio, &error) || !writeWav(out, *audio, &error)) {
    std::cerr << scoreFile << ": " << error << "\n";
    return 1;
  }
  return 0;
}

int measure(int count, char** files) {
  std::printf("%-28s %8s %8s %9s %8s %9s %10s\n", "clip", "seconds", "peak dB", "loud dB", "onset ms", "dc", "seam/step");
  for (int i = 0; i < count; ++i) {
    std::string error;
    auto audio = readWav(files[i], &error);
    if (!audio) {
      std::cerr << error << "\n";
      return 1;
    }
    const auto& x = audio->mono;
    const double seam = x.size() > 1 ? std::fabs(x.front() - x.back()) / std::max(1e-9, stepRms(x)) : 0;
    std::printf("%-28s %8.2f %8.2f %9.2f %8.2f %9.6f %10.2f\n", files[i], double(x.size()) / audio->sampleRate, toDb(peakOf(x)),
                loudnessDb(x, audio->sampleRate), 1000.0 * double(onsetIndex(x)) / audio->sampleRate, meanOf(x), seam);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "midi" && argc == 4) return writeMidi(argv[2], argv[3]);
  if (command == "finish" && argc == 5) return finish(argv[2], argv[3], argv[4]);
  if (command == "measure" && argc > 2) return measure(argc - 2, argv + 2);
  std::cerr << "usage: sound_bake midi SCORE OUT.mid | finish SCORE RAW.wav OUT.wav | measure FILE.wav...\n";
  return 2;
}
