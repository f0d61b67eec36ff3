/*
 * Converts between WAV bytes and mono float samples, holding the whole file in memory both ways.
 * Reading walks the chunks, remembers the format and returns at the first data chunk, so the
 * format has to come before the data. Writing builds a fixed 44-byte header and the samples in one
 * string, then saves it in one go.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace soundbake {

namespace {

// Built from single bytes, so neither host byte order nor alignment matters. The top byte is
// widened first because shifting it as an int could reach the sign bit.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<Audio> readWav(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Audio> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("can't be opened");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return fail("not a WAVE file");
  int format = 0, channels = 0, bits = 0;
  Audio audio;
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    const std::uint32_t size = le32(data + pos + 4);
    const unsigned char* body = data + pos + 8;
    // A chunk may claim more bytes than the file holds; a cut-off data chunk still yields the
    // frames present.
    const size_t available = std::min<size_t>(size, bytes.size() - pos - 8);
    if (std::memcmp(data + pos, "fmt ", 4) == 0 && available >= 16) {
      format = le16(body);
      channels = le16(body + 2);
      audio.sampleRate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
      // 0xFFFE marks the extensible format, whose real code opens the subformat field at offset
      // 24.
      if (format == 0xFFFE && available >= 26) format = le16(body + 24);
    } else if (std::memcmp(data + pos, "data", 4) == 0) {
      if (channels <= 0) return fail("data before the format");
      const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
      if (!pcm16 && !float32) return fail("neither 16-bit nor float samples");
      const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
      // A partial last frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
      const size_t frames = available / frameBytes;
      audio.mono.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
          const unsigned char* s = body + f * frameBytes + c * (bits / 8);
          if (pcm16) {
            sum += static_cast<std::int16_t>(le16(s)) / 32768.0;
          } else {
            float v;
            std::uint32_t raw = le32(s);
            std::memcpy(&v, &raw, 4);
            sum += v;
          }
        }
        audio.mono[f] = static_cast<float>(sum / channels);
      }
      return audio;
    }
    // Chunks are padded to even length: a size of 5 advances 14 bytes.
    pos += 8 + size + (size & 1);
  }
  return fail("no data");
}

bool writeWav(const std::filesystem::path& file, const Audio& audio, std::string* error) {
  std::string out = "RIFF";
  const auto dataBytes = static_cast<std::uint32_t>(audio.mono.size() * 2);
  // The RIFF size leaves out its own first 8 bytes: 100 samples give 236 in a 244-byte file.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, static_cast<std::uint32_t>(audio.sampleRate));
  put32(out, static_cast<std::uint32_t>(audio.sampleRate * 2));
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  for (float s : audio.mono) {
    // Clamping first keeps the result within 16 bits: 1.5 becomes 32767 and -1 becomes -32767.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  std::ofstream f(file, std::ios::binary);
  // A failed open leaves the stream in a failed state, so this test reports it too.
  if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
    if (error) *error = file.string() + ": can't be written";
    return false;
  }
  return true;
}

}  // namespace soundbake
