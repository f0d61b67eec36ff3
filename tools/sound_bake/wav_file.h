#pragma once
// Reading the synthesiser's WAV output (16-bit or 32-bit float PCM, any channel count) and
// writing the finished mono clip for the encoder.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace soundbake {

struct Audio {
  int sampleRate = 44100;
  std::vector<float> mono;  // channels averaged, full scale at +-1
};

std::optional<Audio> readWav(const std::filesystem::path& file, std::string* error);
// 16-bit mono PCM, rounded and held inside full scale.
bool writeWav(const std::filesystem::path& file, const Audio& audio, std::string* error);

}  // namespace soundbake
