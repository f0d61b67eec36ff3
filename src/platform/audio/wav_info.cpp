/*
 * Walks the chunks of a RIFF file from the start, taking the format from "fmt " and the sample
 * size from "data", and skips the others. pos follows the file offset by hand, so each skip is an
 * absolute seek. The format has to come before the data, where reading ends.
 */
#include "platform/audio/wav_info.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace kd {

namespace {
// The top byte is widened to unsigned first, since 128 or more shifted by 24 does not fit a signed
// int.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

std::optional<WavInfo> readWavInfo(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<WavInfo> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::error_code ec;
  // The error_code form reports a missing file through ec instead of throwing.
  auto fileSize = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  if (ec || !in) return fail("no such file");
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return fail("not a WAVE file");
  WavInfo info;
  bool haveFormat = false;
  unsigned long long pos = 12;
  // Bounds the walk, so a file made of endless tiny chunks is given up after 64.
  for (int guard = 0; guard < 64; ++guard) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
    pos += 8;
    uint32_t size = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return fail("broken format chunk");
      info.channels = le16(fmt + 2);
      info.sampleRate = static_cast<int>(le32(fmt + 4));
      info.blockAlign = le16(fmt + 12);
      info.bitsPerSample = le16(fmt + 14);
      haveFormat = true;
      // Chunks are padded to an even length: a size of 17 takes 18 bytes. pos is still at the
      // start of the chunk's body, so this also passes any format bytes beyond the 16 read.
      in.seekg(static_cast<std::streamoff>(pos + size + (size & 1)));
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("data before the format chunk");
      // Streams written without a final size claim more than the file holds.
      unsigned long long left = fileSize > pos ? fileSize - pos : 0;
      info.dataBytes = std::min<unsigned long long>(size, left);
      if (info.sampleRate <= 0 || info.blockAlign <= 0) return fail("bad format values");
      return info;
    } else {
      in.seekg(static_cast<std::streamoff>(pos + size + (size & 1)));
    }
    pos += size + (size & 1);
  }
  return fail(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace kd
