/*
 * Finds a sound file's sample rate and frame count from a few header bytes, so its length is known
 * without decoding. The first four bytes pick the route: "OggS" goes to the Ogg Vorbis reader,
 * anything else to the WAVE reader, which also reports a missing file.
 */
#include "platform/audio/clip_info.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/audio/wav_info.h"

namespace kd {

namespace {

// Goes from the highest byte down, so the result doesn't depend on the host's byte order: 44 AC
// and six zero bytes give 0xAC44, 44100.
std::uint64_t le64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool startsWith(const std::filesystem::path& file, const char* magic) {
  std::ifstream in(file, std::ios::binary);
  char head[4] = {};
  return in.read(head, 4) && std::memcmp(head, magic, 4) == 0;
}

}  // namespace

std::optional<ClipInfo> readOggVorbisInfo(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<ClipInfo> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("no such file");
  // The first page holds the identification header alone: 27 header bytes, one lacing value,
  // then "\x01vorbis", version, channels and the sample rate.
  unsigned char first[58];
  if (!in.read(reinterpret_cast<char*>(first), sizeof first) || std::memcmp(first, "OggS", 4) != 0) return fail("not an Ogg file");
  const unsigned char* id = first + 28;
  if (first[26] != 1 || std::memcmp(id, "\x01vorbis", 7) != 0) return fail("not an Ogg Vorbis file");
  ClipInfo info;
  // The rate sits after 7 bytes of packet type and name, 4 of version and 1 of channels. A value
  // too large for an int turns negative and is refused below.
  info.sampleRate = static_cast<int>(id[12] | (id[13] << 8) | (id[14] << 16) | (static_cast<std::uint32_t>(id[15]) << 24));
  if (info.sampleRate <= 0) return fail("bad sample rate");
  // The last page's granule position counts the stream's samples; pages are at most 64 KiB.
  in.seekg(0, std::ios::end);
  const auto size = static_cast<long long>(in.tellg());
  const long long tail = std::min<long long>(size, 65536 + 27);
  std::vector<unsigned char> end(static_cast<size_t>(tail));
  in.seekg(size - tail);
  if (!in.read(reinterpret_cast<char*>(end.data()), tail)) return fail("can't read the end");
  // Searching backwards makes the first match the last page. Starting 27 bytes before the end
  // keeps every header read inside the buffer.
  for (long long i = tail - 27; i >= 0; --i) {
    if (std::memcmp(&end[static_cast<size_t>(i)], "OggS", 4) != 0 || end[static_cast<size_t>(i) + 4] != 0) continue;
    const std::uint64_t granule = le64(&end[static_cast<size_t>(i) + 6]);
    if (granule == ~std::uint64_t{0}) continue;  // a page where no packet ends
    info.frames = granule;
    return info;
  }
  return fail("no last page");
}

std::optional<ClipInfo> readClipInfo(const std::filesystem::path& file, std::string* error) {
  if (startsWith(file, "OggS")) return readOggVorbisInfo(file, error);
  auto wav = readWavInfo(file, error);
  if (!wav) return std::nullopt;
  ClipInfo info;
  info.sampleRate = wav->sampleRate;
  // A frame is one sample for every channel: 176400 bytes in blocks of 4 are 44100 frames. A zero
  // block size gives no frames instead of a division by zero.
  info.frames = wav->blockAlign > 0 ? wav->dataBytes / static_cast<unsigned>(wav->blockAlign) : 0;
  return info;
}

}  // namespace kd
