/*
 * Lays a parsed score out as the bytes of a one-track MIDI file. midiFileFor gathers the events,
 * twice over for a loop, and works out the end tick; then it sorts them and writes the track, and
 * last puts the header in front, since that needs the track's finished size. Times in the track
 * are gaps from the event before, so the events must be in tick order before the first is written.
 */
#include "midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soundbake {

namespace {

void putVarLen(std::string& out, std::uint64_t value) {
  // Ten groups of seven bits hold any 64-bit value. They are gathered lowest first and written in
  // reverse: 480 becomes 0x83 0x60.
  std::uint8_t bytes[10];
  int n = 0;
  bytes[n++] = value & 0x7F;
  while ((value >>= 7) != 0) bytes[n++] = static_cast<std::uint8_t>(0x80 | (value & 0x7F));
  while (n > 0) out.push_back(static_cast<char>(bytes[--n]));
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

std::string midiFileFor(const Score& score) {
  const std::int64_t tail = std::llround(kTailSeconds / score.secondsPerBeat() * Score::kTicksPerBeat);
  std::vector<MidiEvent> events;
  std::int64_t end = 0;
  if (score.loopBeats > 0) {
    const std::int64_t period = std::llround(score.loopBeats * Score::kTicksPerBeat);
    for (int pass = 0; pass < 2; ++pass)
      for (const MidiEvent& e : score.events) {
        // The parts' settings are made once; the second pass repeats what the parts play.
        if (pass == 1 && e.partSetting) continue;
        events.push_back({e.tick + pass * period, e.order, e.bytes, e.partSetting});
      }
    end = 2 * period + tail;
  } else {
    events = score.events;
    end = score.lengthBeats > 0 ? std::llround(score.lengthBeats * Score::kTicksPerBeat)
                                : std::llround(score.lastBeat * Score::kTicksPerBeat) + tail;
  }
  // On a shared tick note-offs go first, then controllers, then note-ons, so a loop's second pass
  // can strike a note the first has just released.
  std::stable_sort(events.begin(), events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

  std::string track;
  const std::uint32_t microsPerBeat = static_cast<std::uint32_t>(60000000 / score.tempo);
  putVarLen(track, 0);
  track += "\xFF\x51\x03";
  track.push_back(static_cast<char>((microsPerBeat >> 16) & 0xFF));
  track.push_back(static_cast<char>((microsPerBeat >> 8) & 0xFF));
  track.push_back(static_cast<char>(microsPerBeat & 0xFF));
  std::int64_t now = 0;
  for (const MidiEvent& e : events) {
    // A set length can end before the last event; stopping here keeps the final gap from going
    // negative.
    if (e.tick > end) break;
    putVarLen(track, static_cast<std::uint64_t>(e.tick - now));
    now = e.tick;
    track.append(e.bytes.begin(), e.bytes.end());
  }
  // The player stops at its last event: an unused controller holds it open until the tail has rung.
  putVarLen(track, static_cast<std::uint64_t>(end - now));
  track += "\xB0\x03";
  track.push_back('\0');
  putVarLen(track, 0);
  track += std::string("\xFF\x2F\x00", 3);

  std::string file = "MThd";
  put32(file, 6);
  file += std::string("\x00\x00\x00\x01", 4);
  file.push_back(static_cast<char>(Score::kTicksPerBeat >> 8));
  file.push_back(static_cast<char>(Score::kTicksPerBeat & 0xFF));
  file += "MTrk";
  put32(file, static_cast<std::uint32_t>(track.size()));
  return file + track;
}

}  // namespace soundbake
