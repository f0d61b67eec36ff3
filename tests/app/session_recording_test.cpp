/*
 * Checks that a recorded session can be stored as text, read back without loss and replayed to the
 * same scene states, and that malformed texts are refused with a telling error. A SessionRecorder
 * writes the file while one world runs its frames, readRecording turns the text into a
 * SessionRecording, and a SessionReplayer plays that into a second, fresh world. The replayer's
 * finish returns 0 when the digests it compared agree and 1 when there was nothing to compare. The
 * last test checks the digest itself, on which those comparisons rest.
 */
#include "app/replay/session_recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/replay/scene_digest.h"
#include "app/replay/session_recorder.h"
#include "app/replay/session_replayer.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "support/test_world.h"

namespace kd::app {
namespace {

// Six frames with a digest every second one, so digests stand at 2, 4 and 6. Two events share
// frame 2, which makes their order within a frame part of the check, and the last event falls on
// the last frame, the highest a line may name.
SessionRecording sample() {
  SessionRecording r;
  r.seed = 42;
  r.now = "2026-03-01T08:30:15";
  r.culture = "de-DE";
  r.platform = "OPPO";
  r.host = "fail";
  r.enableAd = false;
  r.scene = "Level";
  r.width = 450;
  r.height = 800;
  r.freshData = false;
  r.digestEvery = 2;
  r.frames = 6;
  r.events = {{1, InputEventKind::Down, {10.5f, 20.25f}}, {2, InputEventKind::Move, {0.1f, 799.9f}},
              {2, InputEventKind::Up, {0.1f, 799.9f}}, {3, InputEventKind::Resize, {1080, 1920}},
              {4, InputEventKind::Back, {}}, {6, InputEventKind::Quit, {}}};
  // 0.1 survives a short decimal form, but 1/30 = 0.0333... comes back equal only if it is written
  // with enough digits for a double.
  r.frameLengths = {{3, 0.1}, {5, 1.0 / 30.0}};
  // The first and last digest need leading zeros in a fixed-width hex form, and the second has its
  // top bit set, so reading it as a signed 64-bit number would overflow.
  r.digests = {{2, 0x0123456789abcdefull}, {4, 0xfedcba9876543210ull}, {6, 1}};
  return r;
}

TEST(SessionRecording, WrittenAndReadBackUnchanged) {
  const SessionRecording r = sample();
  ReadRecording back = readRecording(writeRecording(r));
  ASSERT_TRUE(back.ok()) << back.error;
  const SessionRecording& b = back.recording;
  EXPECT_EQ(b.seed, 42u);
  EXPECT_EQ(b.now, r.now);
  EXPECT_EQ(b.culture, "de-DE");
  EXPECT_EQ(b.platform, "OPPO");
  EXPECT_EQ(b.host, "fail");
  EXPECT_FALSE(b.enableAd);
  EXPECT_EQ(b.scene, "Level");
  EXPECT_EQ(b.width, 450);
  EXPECT_EQ(b.height, 800);
  EXPECT_FALSE(b.freshData);
  EXPECT_EQ(b.digestEvery, 2);
  EXPECT_EQ(b.frames, 6u);
  // The loop indexes both lists by the size of r.events, so a shorter list read back must end the
  // test here instead of being read past its end.
  ASSERT_EQ(b.events.size(), r.events.size());
  for (size_t i = 0; i < r.events.size(); ++i) {
    EXPECT_EQ(b.events[i].frame, r.events[i].frame);
    EXPECT_EQ(b.events[i].kind, r.events[i].kind);
    // Positions come back bit for bit, or a replay would steer the finger elsewhere.
    EXPECT_EQ(b.events[i].position.x, r.events[i].position.x);
    EXPECT_EQ(b.events[i].position.y, r.events[i].position.y);
  }
  ASSERT_EQ(b.frameLengths.size(), 2u);
  EXPECT_EQ(b.frameLengths[1].seconds, 1.0 / 30.0);
  ASSERT_EQ(b.digests.size(), 3u);
  EXPECT_EQ(b.digests[0].digest, 0x0123456789abcdefull);
  EXPECT_EQ(b.digests[2].digest, 1u);
}

TEST(SessionRecording, BadFilesNameTheLine) {
  const std::string head = "kiddoc-session 1\nseed 1\nnow 2026-01-05T10:00\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "empty file"},
      {"hello\n", "line 1: not a kiddoc session recording"},
      {head + "seed -1\nframes 1\n", "line 4: bad seed"},
      {head + "now 2026-02-30T10:00\nframes 1\n", "line 4: bad clock start"},
      {head + "frames 3\ne 1 down 10\n", "line 5: a pointer event needs X and Y"},
      {head + "frames 3\ne 1 jump\n", "line 5: bad event"},
      {head + "frames 3\ne 2 down 1 1\ne 1 up 1 1\n", "line 6: events out of frame order"},
      {head + "frames 3\ne 1 back 1 1\n", "line 5: a back event takes no position"},
      {head + "frames 3\ne 1 resize 800\n", "line 5: a resize event needs a width and a height"},
      {head + "frames 3\ne 1 resize 0 800\n", "line 5: bad screen size"},
      {head + "frames 3\ne 1 resize 450.5 800\n", "line 5: bad screen size"},
      {head + "frames 3\nd 1 abc\n", "line 5: bad digest"},
      {head + "frames 3\nt 1 5\n", "line 5: bad frame length"},
      {head + "frames 3\ne 4 down 1 1\n", "line 6: a line names frame 4, after the last frame 3"},
      {head + "frames 3\nd 4 0000000000000001\n", "after the last frame 3"},
      {head + "frames 3\nt 7 0.02\n", "after the last frame 3"},
      // Numbers that are not numbers: the clock or the finger would become NaN.
      {head + "t 1 nan\nframes 3\n", "line 4: bad frame length \"nan\""},
      {head + "t 1 inf\nframes 3\n", "line 4: bad frame length"},
      {head + "t 1 -nan\nframes 3\n", "line 4: bad frame length"},
      {head + "e 1 down nan 10\nframes 3\n", "line 4: bad pointer position"},
      {head + "e 1 move 10 inf\nframes 3\n", "line 4: bad pointer position"},
      {head + "e 1 up -inf 1\nframes 3\n", "line 4: bad pointer position"},
      // One frame count, and not more frames than a recording holds.
      {head + "frames 3\nframes 0\n", "line 5: a second frame count"},
      {head + "frames 1296001\n", "line 4: bad frame count"},
      {head + "frames 99999999999999999999\n", "line 4: bad frame count"},
      {head + "e 1296001 back\nframes 3\n", "line 4: bad event"},
      {head + "d 1296001 0000000000000001\n", "line 4: bad frame number"},
      // A word the writer could not write back the same.
      {head + "culture en-US\r\r\nframes 1\n", "line 4: a control character in the line"},
      {head + "scene Le\rvel\nframes 1\n", "line 4: a control character in the line"},
      {head + "scene Le\tvel\nframes 1\n", "line 4: a control character in the line"},
      {head + "screen 0x10\nframes 1\n", "line 4: bad screen size"},
      {head + "colour red\nframes 1\n", "line 4: unknown or malformed line"},
      {head, "no frame count, and no frame recorded"},
      {"kiddoc-session 1\nframes 2\n", "no clock start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReadRecording r = readRecording(c.text);
    EXPECT_FALSE(r.ok());
    // Only a part of the message is compared, so a case may leave out the line number or whatever
    // follows the words it names.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

// A window resized during a session: the recorder keeps the resize with its frame, the file
// carries it, and a headless replay gives the camera the same screen on the same frame.
TEST(SessionRecording, AResizeIsRecordedWithItsFrameAndReplayedHeadless) {
  // Declared outside the block so that the recording world and its recorder are gone before the
  // replaying world is built.
  SessionRecording written;
  {
    test::TestWorld w;
    SessionRecording start;
    start.now = "2026-01-05T10:00";
    const std::filesystem::path file = w.dataDir() / "resize.session";
    SessionRecorder recorder(w.engine(), start, file);
    ASSERT_EQ(recorder.error(), "");
    w.frames(3);
    // Fed between frames, the resize belongs to the next one: three frames have run, so it is
    // written under frame 4.
    w->service<Input>().feedScreenSize(450, 800);
    w.frames(2);
    std::string error;
    ASSERT_TRUE(recorder.finish(error)) << error;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The newlines on both sides pin the whole line; without the last one, a height such as 8000
    // would match too.
    EXPECT_NE(text.str().find("\ne 4 resize 450 800\n"), std::string::npos) << text.str();
    ReadRecording read = readRecording(text.str());
    ASSERT_TRUE(read.ok()) << read.error;
    written = read.recording;
  }
  test::TestWorld w;
  SessionReplayer replayer(w.engine(), written, true);
  Camera& camera = w->service<Camera>();
  const int width = camera.screenWidth();
  std::vector<int> widths;
  while (!replayer.done()) {
    replayer.playFrame();
    widths.push_back(camera.screenWidth());
  }
  // The width is sampled after each played frame, so a change already at the fourth entry shows
  // that the resize is applied within frame 4 and not one frame later.
  EXPECT_EQ(widths, (std::vector<int>{width, width, width, 450, 450}));
  EXPECT_EQ(camera.screenHeight(), 800);
  std::ostringstream out;
  EXPECT_EQ(replayer.finish(out), 0) << out.str();
}

// Whatever the reader accepts is written back so that it reads the same again.
TEST(SessionRecording, WhatIsReadIsWrittenBackTheSame) {
  const std::string head = "kiddoc-session 1\nseed 1\nnow 2026-01-05T10:00\n";
  // The last text has no frames line and is still accepted, since its t and d lines name frame 2.
  // The bare head in BadFilesNameTheLine names no frame and is refused.
  const std::string texts[] = {
      head + "frames 3\ne 1 down 1.5 2\nd 3 0000000000000009\n",                       // the count in the head
      head + "e 1 down 1.5 2\nd 3 0000000000000009\nframes 3\n",                       // the count closing it
      "kiddoc-session 1\r\nseed 1\r\nnow 2026-01-05T10:00\r\nculture de-DE\r\nframes 2\r\n",  // CRLF lines
      head + "scene Level\nt 2 0.05\nd 2 0000000000000009\n",                           // cut short
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    ReadRecording first = readRecording(text);
    ASSERT_TRUE(first.ok()) << first.error;
    const std::string written = writeRecording(first.recording);
    ReadRecording again = readRecording(written);
    ASSERT_TRUE(again.ok()) << again.error;
    // The two written forms are compared, not the original text, because the writer need not keep
    // the place of the count or the CRLF line ends.
    EXPECT_EQ(writeRecording(again.recording), written);
    // A field the writer dropped would be missing from both written texts alike, so the fields are
    // also compared with the first reading.
    EXPECT_EQ(again.recording.culture, first.recording.culture);
    EXPECT_EQ(again.recording.scene, first.recording.scene);
    EXPECT_EQ(again.recording.frames, first.recording.frames);
  }
}

// Moves its object to where the pointer is, so the scene's state follows the recorded input.
class PointerFollower : public Component {
 public:
  // sceneDigest covers an object's position, so a replay that puts the pointer elsewhere gets
  // another digest than the recorded one.
  void onFrame() override {
    const Vec2 p = engine().service<Input>().pointerPosition();
    gameObject().setLocalPosition({p.x, p.y, 0});
  }
};

// A session killed while it runs leaves its recording on disk up to the last frame written,
// even with its last line cut in the middle; it replays, and checks, up to there.
TEST(SessionRecording, ARecordingCutShortByAKillReplaysUpToItsEnd) {
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "cut_short.session";
  std::string onDisk;
  {
    test::TestWorld w;
    w.engine().createObject("Finger")->addComponent<PointerFollower>();
    SessionRecording start;
    start.now = "2026-01-05T10:00";
    // A digest on every frame gives the counts of 30 and 29 expected below.
    start.digestEvery = 1;
    SessionRecorder recorder(w.engine(), start, file);
    ASSERT_EQ(recorder.error(), "");
    auto& input = w->service<Input>();
    for (int i = 0; i < 30; ++i) {
      // Fed before the frame it belongs to: frame 1 sees (10, 20) and frame 30 sees (39, 78). The
      // position changes each time, so each frame has a move of its own to record.
      input.feedPointerMove({10.0f + i, 20.0f + 2 * i});
      w.frame();
    }
    // Killed here: no finish, no destructor; the file is what was flushed so far.
    std::ifstream in(file, std::ios::binary);
    // Copied while the recorder is still in scope, before its destructor can add anything to the
    // file.
    onDisk.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The frame count is not in the file while the session runs. Without it even a text that ends on
  // a whole line reads as cut short.
  ASSERT_EQ(onDisk.find("frames "), std::string::npos);
  ASSERT_NE(onDisk.find("\nd 30 "), std::string::npos) << "the last frame is on disk";
  struct Case {
    const char* what;
    std::string text;
    uint64_t frames, digests;
  };
  // The second cut leaves frame 30 with too few digest digits. On a complete line that is the
  // error "bad digest"; at the unfinished end of the text the line is dropped instead.
  const Case cases[] = {
      {"cut after a whole line", onDisk, 30, 30},
      // The last frame's digest line is cut: its event line still says the frame ran.
      {"cut in the middle of a line", onDisk.substr(0, onDisk.size() - 5), 30, 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReadRecording read = readRecording(c.text);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_TRUE(read.recording.cutShort);
    EXPECT_EQ(read.recording.frames, c.frames);
    test::TestWorld w;
    // The replaying world needs the same object and component as the recorded one, or the digests
    // would differ from the first frame on.
    w.engine().createObject("Finger")->addComponent<PointerFollower>();
    SessionReplayer replayer(w.engine(), read.recording, true);
    while (!replayer.done()) replayer.playFrame();
    std::ostringstream out;
    EXPECT_EQ(replayer.finish(out), 0) << out.str();
    EXPECT_NE(out.str().find("cut short"), std::string::npos) << out.str();
    // For the second case this looks for "30 frames, 29 digests equal": all frames are played, but
    // the last has no digest left to compare.
    EXPECT_NE(out.str().find(std::to_string(c.frames) + " frames, " + std::to_string(c.digests) + " digests equal"), std::string::npos)
        << out.str();
  }
}

// A check with nothing to compare does not pass.
TEST(SessionRecording, ACheckWithNoDigestFails) {
  // The frame count alone makes this a readable recording, so the failure has to come from finish
  // and not from the reader.
  ReadRecording read = readRecording("kiddoc-session 1\nseed 1\nnow 2026-01-05T10:00\nframes 2\n");
  ASSERT_TRUE(read.ok()) << read.error;
  test::TestWorld w;
  SessionReplayer replayer(w.engine(), read.recording, true);
  while (!replayer.done()) replayer.playFrame();
  std::ostringstream out;
  EXPECT_EQ(replayer.finish(out), 1);
  EXPECT_NE(out.str().find("nothing was checked"), std::string::npos) << out.str();
}

TEST(SceneDigest, FollowsTheSceneStateNotItsHistory) {
  test::TestWorld w;
  GameObject* a = w.engine().createObject("A");
  // B hangs below A and only B is changed, so the digest has to reach child objects and not just
  // the roots.
  GameObject* b = w.engine().createObject("B", a);
  const uint64_t start = sceneDigest(w.engine());
  EXPECT_EQ(sceneDigest(w.engine()), start) << "reading the digest changes nothing";
  b->setLocalPosition({1, 0, 0});
  const uint64_t moved = sceneDigest(w.engine());
  EXPECT_NE(moved, start);
  b->setActive(false);
  // Compared with moved and not with start, since B keeps its new position for the rest of the
  // test.
  EXPECT_NE(sceneDigest(w.engine()), moved);
  b->setActive(true);
  EXPECT_EQ(sceneDigest(w.engine()), moved) << "the same state gives the same digest";
  b->setName("C");
  EXPECT_NE(sceneDigest(w.engine()), moved);
}

}  // namespace
}  // namespace kd::app
