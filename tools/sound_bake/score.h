#pragma once
// A piece of the game's sound written as text: parts (one MIDI channel each) holding notes,
// rests, controller moves and pitch-bend glides, read into timed MIDI events. See
// assets/sounds/README.md for the notation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soundbake {

enum class Kind { Clip, Music };

struct MidiEvent {
  std::int64_t tick = 0;
  int order = 0;  // at one tick: note-offs, then settings, then note-ons
  std::vector<std::uint8_t> bytes;
  bool partSetting = false;  // from a part's header line: made once, not at every pass of a loop
};

struct Score {
  Kind kind = Kind::Clip;
  int tempo = 60;                 // quarter notes a minute
  double loopBeats = 0;           // > 0: the piece loops with this period
  double lengthBeats = 0;         // clips: beats rendered; 0 = last note + the tail
  std::vector<MidiEvent> events;  // one pass of the piece, sorted
  double lastBeat = 0;            // where the last note ends
  std::vector<std::string> instruments;  // "part: program" lines for the notes

  static constexpr int kTicksPerBeat = 480;
  double secondsPerBeat() const { return 60.0 / tempo; }
};

// The score in `text`; nullopt and `error` ("line 12: ...") when it can't be read.
std::optional<Score> parseScore(const std::string& text, std::string* error);

}  // namespace soundbake
