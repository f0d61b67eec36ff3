#pragma once
// The length of a sound file, read from its headers without decoding: RIFF/WAVE or Ogg Vorbis.
#include <filesystem>
#include <optional>
#include <string>

namespace kd {

struct ClipInfo {
  int sampleRate = 0;
  unsigned long long frames = 0;
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// nullopt (and `error` set) when the file is missing or neither a readable WAVE nor Ogg Vorbis file.
std::optional<ClipInfo> readClipInfo(const std::filesystem::path& file, std::string* error = nullptr);

// Ogg Vorbis only: the rate from the identification header, the frames from the last page's
// granule position.
std::optional<ClipInfo> readOggVorbisInfo(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace kd
