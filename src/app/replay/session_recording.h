#pragma once
// A recorded play session: what the run was started with (seed, clock start, culture, store
// build, host mode, first scene, screen), every input event (window resizes among them) with the
// frame that reads it, the length of every frame that was not exactly 1/60 s (window runs), and a
// digest of the scene state every few frames and after the last one. Written as text, one item
// a line:
//
//   kiddoc-session 1
//   seed 7                     now 2026-01-05T10:00      culture en-US
//   platform VIVO              host reward               enable-ad yes
//   scene Start                screen 720x1280           data fresh|existing
//   digest-every 1
//   e FRAME down|move|up X Y   e FRAME back|pause|resume|quit   e FRAME resize WIDTH HEIGHT
//   t FRAME SECONDS            d FRAME HEX16
//   frames 5400
//
// The lines after the head come in frame order, written as the session runs; "frames" closes a
// session that ended cleanly (older files carry it in the head). A file without it was cut short
// (the game was killed or crashed): it holds the session up to its last whole line, and plays
// back that far.
//
// Reading checks every line; a bad file gives one error naming the line, never a half session.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace kd::app {

struct RecordedEvent {
  uint64_t frame = 0;  // the frame that reads the event
  InputEventKind kind = InputEventKind::Move;
  Vec2 position;
};

struct RecordedFrameLength {
  uint64_t frame = 0;
  double seconds = 0;
};

struct RecordedDigest {
  uint64_t frame = 0;  // the frame after which the scene was digested
  uint64_t digest = 0;
};

struct SessionRecording {
  uint32_t seed = 1;
  std::string now;  // "YYYY-MM-DDTHH:MM"
  std::string culture = "en-US";
  std::string platform = "VIVO";
  std::string host = "reward";
  bool enableAd = true;
  std::string scene;  // empty: the first scene of the build list
  int width = 720, height = 1280;
  bool freshData = true;  // the data folder was empty when the session started
  int digestEvery = 1;
  uint64_t frames = 0;  // frames run
  bool cutShort = false;  // read from a file without its closing frame count
  std::vector<RecordedEvent> events;
  std::vector<RecordedFrameLength> frameLengths;
  std::vector<RecordedDigest> digests;
};

// The longest session a recording holds: six hours at 60 frames a second.
constexpr uint64_t kMaxRecordedFrames = uint64_t{60} * 60 * 60 * 6;
// No recording of that length comes near this.
constexpr size_t kMaxRecordingBytes = size_t{64} << 20;

std::string writeRecording(const SessionRecording& recording);
// The pieces a recording is written in as the session runs: the head (everything before the
// first frame), one line each, and the closing frame count.
std::string recordingHead(const SessionRecording& recording);
std::string eventLine(const RecordedEvent& event);
std::string frameLengthLine(const RecordedFrameLength& length);
std::string digestLine(const RecordedDigest& digest);
std::string framesLine(uint64_t frames);

struct ReadRecording {
  SessionRecording recording;
  std::string error;  // "line N: what", empty when good
  bool ok() const { return error.empty(); }
};
ReadRecording readRecording(std::string_view text);

const char* inputEventName(InputEventKind kind);
// A digest as the recording writes it: 16 lower-case hex digits.
std::string digestText(uint64_t digest);

}  // namespace kd::app
