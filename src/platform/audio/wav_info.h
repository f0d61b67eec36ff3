#pragma once
// Reads the format and length of a RIFF/WAVE file from its header, without decoding samples.
#include <filesystem>
#include <optional>
#include <string>

namespace kd {

struct WavInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
  unsigned long long dataBytes = 0;
  double seconds() const {
    return sampleRate > 0 && blockAlign > 0 ? static_cast<double>(dataBytes / blockAlign) / sampleRate : 0.0;
  }
};

// nullopt (and `error` set) when the file is missing or not a readable WAVE file.
std::optional<WavInfo> readWavInfo(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace kd
