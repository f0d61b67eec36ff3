/*
 * Turns a session into text and back. The line functions each give one finished line, and both the
 * live recorder and writeRecording build on them, so the two produce the same format.
 * readRecording goes through the text line by line, checks each value as it stores it, and settles
 * the frame count after the last line, because that count may be absent. A change to a line's form
 * has to be made in its writer and in the reader together.
 */
#include "app/replay/session_recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/clock/date_time.h"

namespace kd::app {
namespace {

constexpr std::string_view kMagic = "kiddoc-session 1";

struct EventName {
  InputEventKind kind;
  const char* name;
  bool pointer;
};
// Used in both directions: inputEventName looks up the name for a kind, readRecording the kind for
// a name. The pointer flag tells the reader to expect a float position; a resize has its own
// integer form and is therefore false here.
constexpr EventName kEventNames[] = {
    {InputEventKind::Move, "move", true},   {InputEventKind::Down, "down", true},
    {InputEventKind::Up, "up", true},       {InputEventKind::Back, "back", false},
    {InputEventKind::Pause, "pause", false}, {InputEventKind::Resume, "resume", false},
    {InputEventKind::Quit, "quit", false},  {InputEventKind::Resize, "resize", false},
};

template <class T>
std::string number(T value) {
  // Without a precision, to_chars writes the shortest text that reads back as exactly the same
  // value, so positions and frame lengths survive the file unchanged. 64 characters are ample for
  // the integers, floats and doubles passed here.
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

template <class T>
std::optional<T> parseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole word: "12x" parses as 12 but ends early and is refused, as are
  // an empty word and a value too large for T.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<uint64_t> parseHex(std::string_view text) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Exactly 16 digits are required, so a shortened digest is refused instead of being read as a
  // smaller number.
  if (ec != std::errc() || end != text.data() + text.size() || text.size() != 16) return std::nullopt;
  return value;
}

// Splits at spaces and skips runs of them, so "t  5 0.02" gives three words. The views point into
// the line and are valid as long as the text passed to readRecording.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

}  // namespace

std::string digestText(uint64_t value) {
  char text[17];
  // Fills from the right, taking the lowest four bits each time, so leading zeros are kept: 0xab
  // becomes fourteen zeros followed by "ab".
  for (int i = 15; i >= 0; --i) {
    text[i] = "0123456789abcdef"[value & 15];
    value >>= 4;
  }
  text[16] = 0;
  return text;
}

const char* inputEventName(InputEventKind kind) {
  for (auto& e : kEventNames)
    if (e.kind == kind) return e.name;
  // The reader knows no kind of this name, so a line holding it would be refused when read.
  return "?";
}

// The reader wants exactly one word after each of these keys, so culture, platform, host and scene
// must not contain spaces. An empty scene is left out altogether, since a bare "scene" would be
// refused.
std::string recordingHead(const SessionRecording& r) {
  std::ostringstream out;
  out << kMagic << "\n";
  out << "seed " << r.seed << "\n";
  out << "now " << r.now << "\n";
  out << "culture " << r.culture << "\n";
  out << "platform " << r.platform << "\n";
  out << "host " << r.host << "\n";
  out << "enable-ad " << (r.enableAd ? "yes" : "no") << "\n";
  if (!r.scene.empty()) out << "scene " << r.scene << "\n";
  out << "screen " << r.width << "x" << r.height << "\n";
  out << "data " << (r.freshData ? "fresh" : "existing") << "\n";
  out << "digest-every " << r.digestEvery << "\n";
  return out.str();
}

std::string eventLine(const RecordedEvent& ev) {
  std::string line = "e " + number(ev.frame) + " " + inputEventName(ev.kind);
  // The position is written for kinds that have one; the reader refuses extra words after the
  // others. Resize sizes go out as whole numbers because they are read back as int.
  const bool pointer = ev.kind == InputEventKind::Move || ev.kind == InputEventKind::Down || ev.kind == InputEventKind::Up;
  if (pointer) line += " " + number(ev.position.x) + " " + number(ev.position.y);
  if (ev.kind == InputEventKind::Resize)
    line += " " + number(static_cast<int>(ev.position.x)) + " " + number(static_cast<int>(ev.position.y));
  return line + "\n";
}

std::string frameLengthLine(const RecordedFrameLength& length) {
  return "t " + number(length.frame) + " " + number(length.seconds) + "\n";
}

std::string digestLine(const RecordedDigest& digest) { return "d " + number(digest.frame) + " " + digestText(digest.digest) + "\n"; }

std::string framesLine(uint64_t frames) { return "frames " + number(frames) + "\n"; }

std::string writeRecording(const SessionRecording& r) {
  std::string out = recordingHead(r);
  // Events, frame lengths and digests in frame order, the way they happened.
  size_t e = 0, t = 0, d = 0;
  // A three-way merge of lists that must each be in frame order already. A list that has run out
  // reports UINT64_MAX, so it loses to the ones still holding items. On a tie the length goes
  // first, then the events, then the digest: a frame's inputs stand before its result.
  while (e < r.events.size() || t < r.frameLengths.size() || d < r.digests.size()) {
    uint64_t fe = e < r.events.size() ? r.events[e].frame : UINT64_MAX;
    uint64_t ft = t < r.frameLengths.size() ? r.frameLengths[t].frame : UINT64_MAX;
    uint64_t fd = d < r.digests.size() ? r.digests[d].frame : UINT64_MAX;
    if (ft <= fe && ft <= fd)
      out += frameLengthLine(r.frameLengths[t++]);
    else if (fe <= fd)
      out += eventLine(r.events[e++]);
    else
      out += digestLine(r.digests[d++]);
  }
  return out + framesLine(r.frames);
}

// Any failure empties the recording before returning, so a caller gets either a checked session or
// an error. Errors found after the loop carry the number of the last line looked at.
ReadRecording readRecording(std::string_view text) {
  ReadRecording result;
  SessionRecording& r = result.recording;
  r.now.clear();
  int lineNumber = 0;
  bool sawMagic = false, sawFrames = false;
  uint64_t lastFrame = 0;  // the latest frame any line names
  auto fail = [&](const std::string& what) {
    result.error = "line " + std::to_string(lineNumber) + ": " + what;
    result.recording = {};
    return result;
  };
  // A frame number: a whole number no larger than the longest recording.
  auto frameAt = [&](std::string_view word) -> std::optional<uint64_t> {
    // Also raises lastFrame, which later replaces a missing frame count or is checked against the
    // one given. Frame numbers must therefore be parsed through here.
    auto frame = parseNumber<uint64_t>(word);
    if (!frame || *frame > kMaxRecordedFrames) return std::nullopt;
    lastFrame = std::max(lastFrame, *frame);
    return frame;
  };
  size_t pos = 0;
  // "<=" lets the empty piece after a final newline through once; the empty-line test below then
  // ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without its newline can't be trusted to be whole: "frames 54" may be the start
    // of "frames 5400". It is dropped while no frame count has been seen; after one, the line is
    // read like the others.
    const bool unfinished = end == std::string_view::npos;
    if (unfinished) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // The last line of a session cut short may have been cut in the middle: it is not read.
    if (unfinished && !sawFrames && sawMagic && !line.empty()) break;
    // Accepts files whose lines end in CR LF. This has to come before the control-character check,
    // which would refuse the CR.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // The writer never writes one, so a word holding one could not be written back the same.
    if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
      return fail("a control character in the line");
    if (!sawMagic) {
      if (line != kMagic) return fail("not a kiddoc session recording (the first line must be \"" + std::string(kMagic) + "\")");
      sawMagic = true;
      continue;
    }
    auto w = words(line);
    if (w.empty()) continue;
    const std::string_view key = w[0];
    auto need = [&](size_t n) { return w.size() == n; };
    if (key == "e") {
      if (w.size() < 3) return fail("an event needs a frame and a kind");
      auto frame = frameAt(w[1]);
      const EventName* kind = nullptr;
      for (auto& e : kEventNames)
        if (w[2] == e.name) kind = &e;
      if (!frame || !kind) return fail("bad event \"" + std::string(line) + "\"");
      RecordedEvent ev{*frame, kind->kind, {}};
      if (kind->pointer) {
        if (!need(5)) return fail("a pointer event needs X and Y");
        auto x = parseNumber<float>(w[3]), y = parseNumber<float>(w[4]);
        // from_chars also accepts "inf" and "nan", so finiteness needs its own test.
        if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return fail("bad pointer position \"" + std::string(line) + "\"");
        ev.position = {*x, *y};
      } else if (kind->kind == InputEventKind::Resize) {
        if (!need(5)) return fail("a resize event needs a width and a height");
        auto width = parseNumber<int>(w[3]), height = parseNumber<int>(w[4]);
        if (!width || !height || *width <= 0 || *height <= 0 || *width > 16384 || *height > 16384)
          return fail("bad screen size in \"" + std::string(line) + "\"");
        ev.position = {static_cast<float>(*width), static_cast<float>(*height)};
      } else if (!need(3)) {
        return fail("a " + std::string(kind->name) + " event takes no position");
      }
      // Equal frames are fine, since several events may belong to one frame: 5, 5, 6 passes and 5,
      // 4 fails. The replayer feeds from the front of the list and relies on this order.
      if (!r.events.empty() && r.events.back().frame > ev.frame) return fail("events out of frame order");
      r.events.push_back(ev);
    } else if (key == "t" || key == "d") {
      if (!need(3)) return fail(std::string(key) + " needs a frame and a value");
      auto frame = frameAt(w[1]);
      if (!frame) return fail("bad frame number \"" + std::string(w[1]) + "\"");
      if (key == "t") {
        auto seconds = parseNumber<double>(w[2]);
        // A length may be 0 and at most one second.
        if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 1)
          return fail("bad frame length \"" + std::string(w[2]) + "\"");
        r.frameLengths.push_back({*frame, *seconds});
      } else {
        auto digest = parseHex(w[2]);
        if (!digest) return fail("bad digest \"" + std::string(w[2]) + "\" (16 hex digits)");
        // Stricter than for events: a frame has at most one digest, so an equal frame number is
        // refused as well.
        if (!r.digests.empty() && r.digests.back().frame >= *frame) return fail("digests out of frame order");
        r.digests.push_back({*frame, *digest});
      }
    } else if (key == "seed" && need(2)) {
      auto seed = parseNumber<uint32_t>(w[1]);
      if (!seed) return fail("bad seed");
      r.seed = *seed;
    } else if (key == "now" && need(2)) {
      // The text is only checked here and stored as written; an unset clock start is refused after
      // the loop.
      if (!parseIsoMinute(std::string(w[1]))) return fail("bad clock start (YYYY-MM-DDTHH:MM)");
      r.now = std::string(w[1]);
    } else if (key == "culture" && need(2)) {
      r.culture = std::string(w[1]);
    } else if (key == "platform" && need(2)) {
      r.platform = std::string(w[1]);
    } else if (key == "host" && need(2)) {
      r.host = std::string(w[1]);
    } else if (key == "enable-ad" && need(2) && (w[1] == "yes" || w[1] == "no")) {
      r.enableAd = w[1] == "yes";
    } else if (key == "scene" && need(2)) {
      r.scene = std::string(w[1]);
    } else if (key == "screen" && need(2)) {
      size_t x = w[1].find('x');
      // "720x1280" is split at the first "x". Without an "x" both halves are empty and the size
      // check below refuses the line.
      auto width = x == std::string_view::npos ? std::nullopt : parseNumber<int>(w[1].substr(0, x));
      auto height = x == std::string_view::npos ? std::nullopt : parseNumber<int>(w[1].substr(x + 1));
      if (!width || !height || *width <= 0 || *height <= 0 || *width > 16384 || *height > 16384) return fail("bad screen size");
      r.width = *width;
      r.height = *height;
    } else if (key == "data" && need(2) && (w[1] == "fresh" || w[1] == "existing")) {
      r.freshData = w[1] == "fresh";
    } else if (key == "digest-every" && need(2)) {
      auto n = parseNumber<int>(w[1]);
      // At least 1, because the recorder and the replayer take a frame number modulo this value.
      if (!n || *n < 1) return fail("bad digest-every");
      r.digestEvery = *n;
    } else if (key == "frames" && need(2)) {
      // Other head lines may repeat, and the later one wins. A second frame count is refused,
      // wherever the first one stood.
      if (sawFrames) return fail("a second frame count");
      auto n = parseNumber<uint64_t>(w[1]);
      if (!n || *n > kMaxRecordedFrames) return fail("bad frame count (0 to " + std::to_string(kMaxRecordedFrames) + ")");
      r.frames = *n;
      sawFrames = true;
    } else {
      return fail("unknown or malformed line \"" + std::string(line) + "\"");
    }
  }
  if (!sawMagic) return fail("empty file, not a kiddoc session recording");
  if (r.now.empty()) return fail("no clock start");
  if (!sawFrames) {
    // Cut short: the session as far as it was written.
    if (lastFrame == 0) return fail("no frame count, and no frame recorded (the recording was cut short before its first frame)");
    // If the last whole line names frame 120, the session counts as 120 frames long.
    r.frames = lastFrame;
    r.cutShort = true;
  } else if (lastFrame > r.frames) {
    return fail("a line names frame " + std::to_string(lastFrame) + ", after the last frame " + std::to_string(r.frames));
  }
  return result;
}

}  // namespace kd::app
