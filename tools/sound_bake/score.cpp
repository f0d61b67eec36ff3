/*
 * Reads a score's text and turns it into a time-sorted list of MIDI events. parseScore goes over
 * the lines once, gathering settings, defines and the parts' tokens, and only then plays the
 * parts, so tempo, loop and defines may come after the parts that use them. A part's tokens have
 * their defines spelled out, then their repeats, and a fresh Builder walks the result with a
 * cursor in beats, adding events to the shared Score. Mistakes are thrown as ScoreError and caught
 * in parseScore, which adds the line number and returns no score.
 */
#include "score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace soundbake {

namespace {

// Holds the message alone: the code that throws it doesn't know which line it is working on.
struct ScoreError {
  std::string text;
};

[[noreturn]] void fail(const std::string& text) { throw ScoreError{text}; }

// Takes a decimal or a fraction. The split is at the first slash and both sides are read by this
// same function, so "3/4/2" is 3 / (4/2) = 1.5. Text left over after a number is a mistake.
double number(std::string_view text, std::string_view what) {
  double value = 0;
  const auto slash = text.find('/');
  if (slash != std::string_view::npos) {
    const double top = number(text.substr(0, slash), what), bottom = number(text.substr(slash + 1), what);
    if (bottom == 0) fail(std::string(what) + " divides by zero: " + std::string(text));
    return top / bottom;
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) fail(std::string(what) + " is not a number: \"" + std::string(text) + "\"");
  return value;
}

// The range is checked on the double, before the cast, so the cast can't overflow. A fraction that
// comes out whole passes: "4/2" is 2.
int integer(std::string_view text, std::string_view what, int low, int high) {
  const double value = number(text, what);
  if (value != std::floor(value) || value < low || value > high)
    fail(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ": \"" +
         std::string(text) + "\"");
  return static_cast<int>(value);
}

// "c4" is middle C (60); "f#5", "bb3"; "n42" is MIDI note 42 (drum sounds).
int pitch(std::string_view text) {
  if (text.size() >= 2 && text[0] == 'n') return integer(text.substr(1), "note number", 0, 127);
  // An octave starts at c, so a and b, first in the alphabet, have the highest steps.
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (text.empty() || text[0] < 'a' || text[0] > 'g') fail("not a note: \"" + std::string(text) + "\"");
  int note = kSteps[text[0] - 'a'];
  size_t at = 1;
  // The first letter is already taken as the note, so in "bb3" only the second b is a flat.
  if (at < text.size() && text[at] == '#') ++note, ++at;
  else if (at < text.size() && text[at] == 'b') --note, ++at;
  const int octave = integer(text.substr(at), "octave", -1, 9);
  // Octave -1 starts at note 0, hence the + 1: c4 is 0 + 12 * 5 = 60. The octave's own range isn't
  // enough, since g9 is 127 but a9 would be 129.
  const int midi = note + 12 * (octave + 1);
  if (midi < 0 || midi > 127) fail("note out of range: \"" + std::string(text) + "\"");
  return midi;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// More than any piece needs, few enough that a runaway nest of repeats or defines can't eat the memory.
constexpr size_t kMostTokens = 1000000;

using Defines = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Names given with "define NAME tokens..." spelled out wherever "$NAME" stands (defines may use
// earlier ones).
std::vector<std::string> expandDefines(const std::vector<std::string>& tokens, const Defines& defines, int depth = 0) {
  // A define that uses itself would recurse without end; the depth limit turns that into a
  // message.
  if (depth > 16) fail("defines nest too deep (does one use itself?)");
  std::vector<std::string> out;
  for (const std::string& t : tokens) {
    if (t.size() < 2 || t[0] != '$') {
      out.push_back(t);
      continue;
    }
    // The first define of a name is the one found, so a later one with the same name has no
    // effect.
    auto it = std::find_if(defines.begin(), defines.end(), [&](const auto& d) { return d.first == t.substr(1); });
    if (it == defines.end()) fail("\"" + t + "\" is not defined");
    auto inner = expandDefines(it->second, defines, depth + 1);
    if (out.size() + inner.size() > kMostTokens) fail("defines spell out more than " + std::to_string(kMostTokens) + " tokens");
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

// Repeats written [ ... ]xN (or [ ... ] for twice) spelled out.
std::vector<std::string> expandRepeats(const std::vector<std::string>& tokens, size_t& at, bool nested) {
  // All nesting levels share `at`. An inner call reads up to and including its closing bracket,
  // then the outer one goes on from there.
  std::vector<std::string> out;
  while (at < tokens.size()) {
    const std::string& t = tokens[at++];
    if (t == "[") {
      std::vector<std::string> inner = expandRepeats(tokens, at, true);
      const std::string& close = tokens[at - 1];
      // The count follows the two characters "]x", so "]x3" gives 3, and a bare "]" means twice.
      const int times = close.size() > 2 ? integer(std::string_view(close).substr(2), "repeat count", 1, 256) : 2;
      // Checked before copying, so a nest is stopped while its pieces are still small: with three
      // levels of x200 the inner ones make 200 and 40000 tokens, and the outer one fails at
      // 8000000.
      if (inner.size() * static_cast<size_t>(times) + out.size() > kMostTokens)
        fail("repeats spell out more than " + std::to_string(kMostTokens) + " tokens");
      for (int i = 0; i < times; ++i) out.insert(out.end(), inner.begin(), inner.end());
    } else if (t == "]" || t.rfind("]x", 0) == 0) {
      if (!nested) fail("\"" + t + "\" closes no repeat");
      return out;
    } else {
      out.push_back(t);
    }
  }
  if (nested) fail("a repeat \"[\" is not closed");
  return out;
}

struct Part {
  std::string name;
  int channel = 0;
  std::vector<std::string> tokens;
  // The line of the "part" keyword, named in mistakes found once reading is over.
  int lineNumber = 0;
};

// Plays one part into the score it refers to, which must outlive it. Length, gate, velocity and
// transposition carry over from token to token, so a new part needs a new Builder. setUp comes
// before play, as it sets the channel the events are sent on.
class Builder {
 public:
  explicit Builder(Score& score) : score_(score) {}

  void setUp(const Part& part, const std::vector<std::pair<std::string, std::string>>& settings) {
    channel_ = part.channel;
    // The list already holds the events of earlier parts; only those from here on are marked as
    // settings below.
    const size_t first = score_.events.size();
    int program = -1;
    for (const auto& [key, value] : settings) {
      if (key == "channel") continue;
      if (key == "program") program = integer(value, "program", 1, 128);
      else if (key == "volume") controller(0, 7, integer(value, "volume", 0, 127));
      else if (key == "pan") controller(0, 10, integer(value, "pan", 0, 127));
      else if (key == "reverb") controller(0, 91, integer(value, "reverb", 0, 127));
      else if (key == "expression") controller(0, 11, integer(value, "expression", 0, 127));
      else if (key == "bendrange") {
        // Controllers 101 and 100 at 0 select the bend range, 6 and 38 set it in semitones and
        // cents, and 127 on both deselects it, so later data entry can't change it. The order
        // matters: these events share a tick, and the stable sort keeps them as added.
        const int semitones = integer(value, "bendrange", 1, 24);
        controller(0, 101, 0), controller(0, 100, 0), controller(0, 6, semitones), controller(0, 38, 0);
        controller(0, 101, 127), controller(0, 100, 127);
      } else fail("unknown part setting \"" + key + "\"");
    }
    // Chorus is a free-running modulation: it would make one pass of a loop differ from the next.
    controller(0, 93, 0);
    // Scores count programs from 1, MIDI from 0. Without a program no change is sent.
    if (program > 0) {
      add(0, 1, {static_cast<std::uint8_t>(0xC0 | channel_), static_cast<std::uint8_t>(program - 1)});
      score_.instruments.push_back(part.name + ": program " + std::to_string(program));
    } else if (channel_ == 9) {
      score_.instruments.push_back(part.name + ": percussion");
    }
    // midiFileFor leaves marked events out of a loop's second pass.
    for (size_t i = first; i < score_.events.size(); ++i) score_.events[i].partSetting = true;
  }

  void play(const std::vector<std::string>& tokens) {
    for (const std::string& t : tokens) token(t);
  }
  double lastNoteStart() const { return lastNoteStart_; }
  double cursor() const { return cursor_; }

 private:
  // Rounds the position from the start, not each length, so rounding errors don't add up over a
  // long part.
  std::int64_t tick(double beat) const { return std::llround(beat * Score::kTicksPerBeat); }

  // `order` settles events on the same tick: 0 for note-offs, 1 for controllers, bends and
  // programs, 2 for note-ons. A note struck again just as it ends is thus released first and not
  // cut off by its own earlier note-off.
  void add(std::int64_t at, int order, std::vector<std::uint8_t> bytes) { score_.events.push_back({at, order, std::move(bytes), false}); }

  void controller(double beat, int number, int value) {
    add(tick(beat), 1, {static_cast<std::uint8_t>(0xB0 | channel_), static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(value)});
  }

  void bend(double beat, int value) {
    // A bend is sent as 14 bits with the middle at 8192: -8192 becomes 0 and 8191 becomes 16383.
    const int raw = std::clamp(value + 8192, 0, 16383);
    add(tick(beat), 1, {static_cast<std::uint8_t>(0xE0 | channel_), static_cast<std::uint8_t>(raw & 0x7F), static_cast<std::uint8_t>(raw >> 7)});
  }

  // "A" now, or "A>B:LEN" gliding from A to B over LEN beats (the cursor stays).
  template <typename Set>
  void move(std::string_view value, int low, int high, std::string_view what, Set set) {
    const auto arrow = value.find('>');
    if (arrow == std::string_view::npos) {
      set(cursor_, integer(value, what, low, high));
      return;
    }
    const auto colon = value.find(':', arrow);
    if (colon == std::string_view::npos) fail(std::string(what) + " glide needs a length: \"" + std::string(value) + "\"");
    const int from = integer(value.substr(0, arrow), what, low, high);
    const int to = integer(value.substr(arrow + 1, colon - arrow - 1), what, low, high);
    const double beats = number(value.substr(colon + 1), "glide length");
    if (beats <= 0) fail("a glide takes a positive length");
    // 96 steps a beat, and at least one so that both ends are sent. "bend=0>4000:1/2" takes 48
    // steps, so 49 events: the middle one is 2000 and the last exactly 4000.
    const int steps = std::max(1, static_cast<int>(std::lround(beats * 96)));
    for (int i = 0; i <= steps; ++i) set(cursor_ + beats * i / steps, static_cast<int>(std::lround(from + (to - from) * double(i) / steps)));
  }

  void token(const std::string& t) {
    if (t == "|") return;
    // Settings are told apart by "=" before the colon is looked for, so a glide's ":LEN" is not
    // taken for a note's length.
    const auto eq = t.find('=');
    if (eq != std::string::npos) {
      const std::string key = t.substr(0, eq);
      const std::string_view value = std::string_view(t).substr(eq + 1);
      if (key == "v") velocity_ = integer(value, "velocity", 1, 127);
      else if (key == "g") gate_ = number(value, "gate");
      else if (key == "t") transpose_ = integer(value, "transpose", -48, 48);
      else if (key == "p") add(tick(cursor_), 1, {static_cast<std::uint8_t>(0xC0 | channel_), static_cast<std::uint8_t>(integer(value, "program", 1, 128) - 1)});
      else if (key == "bend") move(value, -8192, 8191, "bend", [&](double at, int v) { bend(at, v); });
      else if (key.rfind("cc", 0) == 0) {
        const int number = integer(std::string_view(key).substr(2), "controller", 0, 127);
        move(value, 0, 127, "controller value", [&](double at, int v) { controller(at, number, v); });
      } else fail("unknown setting \"" + key + "\"");
      if (gate_ <= 0) fail("the gate must be above 0");
      return;
    }
    if (t[0] == '@') {
      // The position counts from the part's start and may go back, which lets a part lay one line
      // of notes over another.
      cursor_ = number(std::string_view(t).substr(1), "position");
      if (cursor_ < 0) fail("a position can't be before the start");
      return;
    }
    std::string_view notes = t;
    if (const auto colon = t.find(':'); colon != std::string::npos) {
      length_ = number(std::string_view(t).substr(colon + 1), "length");
      if (length_ <= 0) fail("a length must be above 0: \"" + t + "\"");
      notes = std::string_view(t).substr(0, colon);
    }
    if (notes != "r") {
      // The bound includes the end, so a trailing "+" as in "c4+" yields an empty note name, which
      // pitch rejects.
      for (size_t start = 0; start <= notes.size();) {
        size_t plus = notes.find('+', start);
        if (plus == std::string_view::npos) plus = notes.size();
        // On channel 9 the note number picks a drum, so transposing would change the instrument.
        const int note = pitch(notes.substr(start, plus - start)) + (channel_ == 9 ? 0 : transpose_);
        if (note < 0 || note > 127) fail("transposed out of range: \"" + t + "\"");
        const auto n = static_cast<std::uint8_t>(note);
        lastNoteStart_ = std::max(lastNoteStart_, cursor_);
        add(tick(cursor_), 2, {static_cast<std::uint8_t>(0x90 | channel_), n, static_cast<std::uint8_t>(velocity_)});
        // The gate shortens the sound, not the step: a one-beat note at beat 0 with gate 0.9 ends
        // at tick 432, and the next starts at 480.
        add(tick(cursor_ + length_ * gate_), 0, {static_cast<std::uint8_t>(0x80 | channel_), n, 0});
        score_.lastBeat = std::max(score_.lastBeat, cursor_ + length_ * gate_);
        start = plus + 1;
      }
    }
    // A rest gets here without adding events, and a chord moves the cursor once.
    cursor_ += length_;
  }

  Score& score_;
  int channel_ = 0;
  double cursor_ = 0;
  double length_ = 1;
  // The share of its length a note sounds; above 1 it runs into the next.
  double gate_ = 0.9;
  int velocity_ = 90;
  int transpose_ = 0;
  double lastNoteStart_ = 0;
};

}  // namespace

std::optional<Score> parseScore(const std::string& text, std::string* error) {
  Score score;
  int lineNumber = 0;
  try {
    std::istringstream in(text);
    std::vector<std::pair<Part, std::vector<std::pair<std::string, std::string>>>> parts;
    std::vector<int> channels;
    Defines defines;
    for (std::string line; std::getline(in, line);) {
      ++lineNumber;
      // A comment starts with "#" at the start of a word ("c#5" is a note).
      for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1))
        if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
          line.erase(hash);
          break;
        }
      const auto w = words(line);
      if (w.empty()) continue;
      const bool continued = line[0] == ' ' || line[0] == '\t';
      if (continued) {
        if (parts.empty()) fail("notes before any \"part\"");
        auto& tokens = parts.back().first.tokens;
        tokens.insert(tokens.end(), w.begin(), w.end());
        continue;
      }
      const std::string& key = w[0];
      if (key == "part") {
        if (w.size() < 2) fail("a part needs a name");
        // Without a channel setting a part takes the number of parts before it, so a tenth part
        // lands on 9, the percussion channel.
        Part part{w[1], static_cast<int>(parts.size()), {}, lineNumber};
        std::vector<std::pair<std::string, std::string>> settings;
        for (size_t i = 2; i < w.size(); ++i) {
          const auto eq = w[i].find('=');
          if (eq == std::string::npos) fail("part setting \"" + w[i] + "\" has no value");
          settings.emplace_back(w[i].substr(0, eq), w[i].substr(eq + 1));
          if (settings.back().first == "channel") part.channel = integer(settings.back().second, "channel", 0, 15);
        }
        // Default channels can clash too: after a first part with channel=1, a second without a
        // setting also gets 1.
        if (std::find(channels.begin(), channels.end(), part.channel) != channels.end())
          fail("channel " + std::to_string(part.channel) + " is used by two parts");
        channels.push_back(part.channel);
        parts.emplace_back(std::move(part), std::move(settings));
        continue;
      }
      if (key == "define") {
        if (w.size() < 3) fail("a define needs a name and what it stands for");
        defines.emplace_back(w[1], std::vector<std::string>(w.begin() + 2, w.end()));
        continue;
      }
      if (w.size() != 2) fail("\"" + key + "\" takes one value");
      if (key == "tempo") score.tempo = integer(w[1], "tempo", 20, 300);
      else if (key == "loop") score.loopBeats = number(w[1], "loop");
      else if (key == "length") score.lengthBeats = number(w[1], "length");
      else if (key == "kind") {
        if (w[1] == "clip") score.kind = Kind::Clip;
        else if (w[1] == "music") score.kind = Kind::Music;
        else fail("kind is \"clip\" or \"music\", not \"" + w[1] + "\"");
      } else fail("unknown line \"" + key + "\"");
    }
    if (parts.empty()) fail("the score has no part");
    // Zero passes, and means the same as not giving the line.
    if (score.loopBeats < 0 || score.lengthBeats < 0) fail("lengths can't be negative");
    for (auto& [part, settings] : parts) {
      // From here on mistakes are reported at the part's own line.
      lineNumber = part.lineNumber;
      Builder builder(score);
      builder.setUp(part, settings);
      size_t at = 0;
      // Defines go first, so one may contain the brackets of a repeat.
      builder.play(expandRepeats(expandDefines(part.tokens, defines), at, false));
      // Every part of a loop runs its whole length: a bar miscounted would put the parts out of step.
      if (score.loopBeats > 0 && std::fabs(builder.cursor() - score.loopBeats) > 1e-6)
        fail("part \"" + part.name + "\" runs " + std::to_string(builder.cursor()) + " beats, the loop " +
             std::to_string(score.loopBeats));
      // A note struck after the loop point would sound in the next pass, out of time.
      if (score.loopBeats > 0 && builder.lastNoteStart() >= score.loopBeats - 1e-9)
        fail("part \"" + part.name + "\" strikes a note at beat " + std::to_string(builder.lastNoteStart()) +
             ", past the loop of " + std::to_string(score.loopBeats));
    }
  } catch (const ScoreError& e) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + e.text;
    return std::nullopt;
  }
  // The parts were added one after another; this merges them in time.
  std::stable_sort(score.events.begin(), score.events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
  return score;
}

}  // namespace soundbake
