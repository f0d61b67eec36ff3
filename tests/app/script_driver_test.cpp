#include "app/script_driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/demo/demo_drag.h"
#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/host/host_messages.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/resources/png_codec.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd::app {
namespace {
namespace fs = std::filesystem;
using test::TestWorld;

// Records the pointer position and the back key every frame.
class PointerTrail : public Component {
 public:
  // One entry is added per frame, so the size tells how many frames this component has lived
  // through and the index tells in which of them the pointer was there.
  std::vector<Vec2> positions;
  // Counts frames in which the key reads as pressed, so a press that lasted two frames would give
  // 2.
  int backKeys = 0;
  void onFrame() override {
    Input& input = engine().service<Input>();
    positions.push_back(input.pointerPosition());
    if (input.backKeyPressed()) ++backKeys;
  }
};
KD_REGISTER_COMPONENT(PointerTrail, "ScriptDriverTestPointerTrail");

// Keeps the output whole and splits it on demand. The newline after the last line adds no empty
// entry, so the totals line is `lines().back()`.
struct Played {
  std::string out;
  ScriptResult result;
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

// `file` need not exist: the text is passed in directly, and the name serves for the printed
// positions and as the place from which relative scene paths are found. A script with parse errors
// fails the test here, but the commands that did parse are still run.
Played play(TestWorld& w, const std::string& text, ScriptDriverOptions options = {},
            const fs::path& file = "t.script") {
  Script script = parseScript(text, file);
  EXPECT_TRUE(script.ok()) << (script.errors.empty() ? "" : script.errors.front());
  std::ostringstream out;
  // Zero counts as "not set". The log is shared by the whole process, so without this mark an
  // `expect log` could find text written by the test's setup or by an earlier test. It must be set
  // before the options are moved into the driver.
  if (options.logStart == 0) options.logStart = Log::size();
  ScriptDriver driver(w.engine(), out, std::move(options));
  Played p;
  p.result = driver.run(script);
  p.out = out.str();
  return p;
}

// A receiver on `name` that writes its argument to the log ("host Logger Say hello").
void addLogger(TestWorld& w, const std::string& name = "Logger") {
  // The object's name is what a script's `host` command uses to find the receiver.
  GameObject* o = w.object(name);
  w->service<HostMessages>().registerReceiver(*o, "Say", [](const std::string& text) { Log::info(text); });
}

// All checks are played as one script, a row per line, so the expected output can be computed from
// the table: row 2 must print "dir/t.script:2: expect active Canvas/Hidden yes: found no". A
// failed check doesn't stop the script, or the later rows would be missing from the output.
TEST(ScriptDriver, ChecksPrintFileLineCommandAndWhatWasFound) {
  TestWorld w;
  GameObject* canvas = w.object("Canvas");
  w.object("Panel", canvas);
  w.object("Hidden", canvas)->setActive(false);
  auto* holder = w.object("Holder")->addComponent<test::FieldHolder>();
  holder->count = 3;
  holder->speed = 1.5f;
  holder->text = "abc";
  holder->offset = {1, 2, 0};
  holder->flag = true;
  w->settings().setInt("SoundOn", 1);
  // The value holds spaces, so the matching check shows that everything after the key is taken as
  // the expected value.
  w->settings().setString("VremeQuit", "1/5/2026 10:00:00 AM");
  // Each check with what a failure prints after "found " (empty: it holds).
  const std::pair<const char*, const char*> checks[] = {
      {"expect active Canvas/Panel yes", ""},
      {"expect active Canvas/Hidden yes", "no"},
      {"expect active Canvas/Missing no", ""},
      {"expect active Canvas/Missing yes", "no object Canvas/Missing"},
      {"expect setting SoundOn 1", ""},
      {"expect setting SoundOn 0", "1"},
      {"expect setting VremeQuit 1/5/2026 10:00:00 AM", ""},
      {"expect setting Nope 1", "no setting"},
      {"expect nosetting Nope", ""},
      {"expect nosetting SoundOn", "1"},
      {"expect field Holder FieldHolder count 3", ""},
      {"expect field Holder FieldHolder count 4", "3"},
      {"expect field Holder FieldHolder speed 1.5004", ""},
      {"expect field Holder FieldHolder text abc", ""},
      {"expect field Holder FieldHolder text \"abc\"", ""},
      {"expect field Holder FieldHolder offset [1, 2, 0]", ""},
      {"expect field Holder FieldHolder offset [1, 2]", "[1.0,2.0,0.0]"},
      {"expect field Holder FieldHolder flag true", ""},
      {"expect field Missing FieldHolder count 3", "no object Missing"},
      {"expect field Canvas FieldHolder count 3", "no FieldHolder on Canvas"},
      {"expect scene Level", "no scene"},
  };
  std::string script;
  std::vector<std::string> expected;
  int line = 0, failures = 0;
  for (auto& [check, found] : checks) {
    script += std::string(check) + "\n";
    ++line;
    // An empty `found` text marks a row that must hold. Such a row prints nothing and only adds to
    // the passed count.
    if (*found) {
      ++failures;
      expected.push_back("dir/t.script:" + std::to_string(line) + ": " + check + ": found " + found);
    }
  }
  int total = static_cast<int>(std::size(checks));
  // The totals come last, after the failures. With the 21 rows above, 10 of which fail, this is
  // "11 passed, 10 failed".
  expected.push_back(std::to_string(total - failures) + " passed, " + std::to_string(failures) + " failed");
  Played p = play(w, script, {}, "dir/t.script");
  EXPECT_EQ(p.lines(), expected);
  EXPECT_EQ(p.result.failed, failures);
  // The exit code says only that something failed. It is 1 here although ten checks failed.
  EXPECT_EQ(p.result.exitCode(), 1);
}

// Numbers match within a small tolerance: 3.0009 passes for 3 and 3.002 doesn't. It also holds
// inside arrays, where 0.2352941 passes for 0.235, but the lengths must agree. A text may be
// written bare or in quotes, a boolean doesn't match a number, and a star works on texts only, so
// "*" doesn't match the number 3.
TEST(ScriptDriver, FieldValuesCompareAsJsonWithATolerance) {
  const struct {
    nlohmann::json actual;
    const char* expected;
    bool matches;
  } cases[] = {
      {3, "3", true},
      {3, "3.0009", true},
      {3, "3.002", false},
      {"abc", "abc", true},
      {"abc", "\"abc\"", true},
      {"abc", "ab", false},
      {"3", "3", true},  // a text "3" written bare
      {true, "true", true},
      {true, "1", false},
      {nullptr, "null", true},
      {nlohmann::json::array({0.2352941f, 0.8f, 1}), "[0.235, 0.8, 1]", true},
      {nlohmann::json::array({1, 2}), "[1, 2, 3]", false},
      {nlohmann::json::array({"Canvas/A", "Canvas/B"}), "[\"Canvas/A\", \"Canvas/B\"]", true},
      {nlohmann::json{{"target", "Canvas"}}, "{\"target\": \"Canvas\"}", true},
      {1, "not json", false},
      // A star stands for any run of characters in a bare text (a state named after a spot).
      {"Ice2Active", "Ice*Active", true},
      {"IceActive", "Ice*Active", true},
      {"Ice2Idle", "Ice*Active", false},
      {"Armpit1Active", "*Active", true},
      {"Active2", "*Active", false},
      {3, "*", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actual.dump() + " vs " + c.expected);
    EXPECT_EQ(ScriptDriver::fieldMatches(c.actual, c.expected), c.matches);
  }
}

TEST(ScriptDriver, LogChecksLookSinceThePreviousExpectLog) {
  TestWorld w;
  addLogger(w);
  Played p = play(w,
                  "host Logger Say alpha\n"
                  "expect log alpha\n"
                  "expect log alpha\n"      // already looked at
                  "expect nolog alpha\n"
                  "host Logger Say beta\n"
                  "expect nolog beta\n"     // said after the last `expect log`
                  "expect log beta\n"       // `expect nolog` leaves the mark where it was
                  "host Nobody Say x\n"     // the host's message is dropped with a warning
                  "expect log for a missing object \"Nobody\"\n");
  EXPECT_EQ(p.lines(), (std::vector<std::string>{"t.script:3: expect log alpha: found no such log text",
                                                 "t.script:6: expect nolog beta: found \"beta\"",
                                                 "4 passed, 2 failed"}));
}

TEST(ScriptDriver, PointerCommandsDriveButtonsAndDrags) {
  TestWorld w;
  // The screen is 720 x 1280 and these anchored positions count from its centre, so Button lies at
  // pixel (560, 340), Box at (160, 640) and Target at (460, 940).
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Button", "rect": {"anchoredPosition": [200, -300], "size": [200, 100]},
       "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Box", "rect": {"anchoredPosition": [-200, 0], "size": [100, 100]},
       "components": [{"type": "Image"}, {"type": "BoxCollider2D", "size": [100, 100]}, {"type": "DemoDrag"}]},
      {"name": "Target", "rect": {"anchoredPosition": [100, 300], "size": [10, 10]}}]})");
  int clicks = 0;
  w->find("Canvas/Button")->get<Button>()->addListener([&] { ++clicks; });
  Played p = play(w,
                  "tap Canvas/Button\n"
                  "tap 560 340\n"               // the same button by its pixel (360 + 200, 640 - 300)
                  "tap 10 10\n"                 // beside it
                  "down Canvas/Box\n"
                  "expect field Canvas/Box DemoDrag dragging true\n"
                  "move Canvas/Target 0.25\n"
                  "up\n"
                  "expect field Canvas/Box DemoDrag dragging false\n"
                  "tap Canvas/Nothing\n");
  // The tap by path and the tap by pixel both land on the button, while (10, 10) misses it. A tap
  // whose object can't be found is reported and counted as failed, though it is no check; taps
  // that work add nothing to the passed count.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(p.lines(), (std::vector<std::string>{"t.script:9: tap Canvas/Nothing: no active object Canvas/Nothing",
                                                 "2 passed, 1 failed"}));
  // Target lies 100 pixels right of the centre and 300 above it. At 100 pixels a unit that is (1,
  // 3) in the world.
  Vec3 box = w->find("Canvas/Box")->position();
  EXPECT_NEAR(box.x, 1.0f, 1e-3) << "the box followed the pointer to the target";
  EXPECT_NEAR(box.y, 3.0f, 1e-3);
}

TEST(ScriptDriver, ObjectsAreReachedThroughAComponentsListAndPointersShiftedFromThem) {
  // A tool keeps the spots it chose; a script names "the tool's second spot" whatever the seed
  // chose, also through a list of numbers (a shelf indexed by the numbers on a board).
  TestWorld w;
  // `picks` holds indices into `targets`: picks[1] is 0 and leads to SpotA, picks[0] is 1 and
  // leads to SpotB, and picks[2] is 7, past the end of the two targets.
  w.load(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Tool", "components": [{"type": "FieldHolder", "targets": ["Canvas/SpotA", "Canvas/SpotB"],
                                       "picks": [1, 0, 7]}]},
      {"name": "SpotA", "rect": {"anchoredPosition": [-100, 0], "size": [10, 10]}},
      {"name": "SpotB", "rect": {"anchoredPosition": [100, 200], "size": [10, 10]},
       "children": [{"name": "Picture", "rect": {"size": [10, 10]}}]}]})");
  w->find("Canvas/SpotB/Picture")->setActive(false);
  auto* trail = w.object("Trail")->addComponent<PointerTrail>();
  Played p = play(w,
                  "move Canvas/Tool#targetItems[0]\n"
                  "move Canvas/Tool#targets[1] 0 -40\n"
                  "move Canvas/Tool#targets[picks[1]] 5 6 0.05\n"
                  "expect active Canvas/Tool#targets[1]/Picture no\n"
                  "expect active Canvas/Tool#targets[picks[0]]/Picture no\n"
                  "move Canvas/Tool#targets[2]\n"
                  "move Canvas/Tool#targets[picks[2]]\n");
  // A list that isn't there, an index past the end and an index read from `picks` that is out of
  // range all end alike: the line fails with the path as it was written, and the script goes on.
  EXPECT_EQ(p.lines(), (std::vector<std::string>{
                           "t.script:1: move Canvas/Tool#targetItems[0]: no active object Canvas/Tool#targetItems[0]",
                           "t.script:6: move Canvas/Tool#targets[2]: no active object Canvas/Tool#targets[2]",
                           "t.script:7: move Canvas/Tool#targets[picks[2]]: no active object Canvas/Tool#targets[picks[2]]",
                           "2 passed, 3 failed"}));
  // The first successful move takes one frame and the timed one three (0.05 s at 60 frames a
  // second). The size is asserted because the entries are read by index below; the last position
  // is taken with `back()`, so frames added later with the pointer at rest do no harm.
  ASSERT_GE(trail->positions.size(), 4u);
  EXPECT_NEAR(trail->positions[0].x, 460, 1e-3) << "SpotB (360 + 100, 640 + 200), 40 pixels lower";
  EXPECT_NEAR(trail->positions[0].y, 800, 1e-3);
  // SpotA is at (360 - 100, 640), and the shift of 5 and 6 pixels gives (265, 646).
  EXPECT_NEAR(trail->positions.back().x, 265, 1e-3) << "SpotA by the number in picks[1], shifted";
  EXPECT_NEAR(trail->positions.back().y, 646, 1e-3);
}

TEST(ScriptDriver, AMoveGoesInAStraightLineOneFramePerStep) {
  TestWorld w;
  auto* trail = w.object("Trail")->addComponent<PointerTrail>();
  // A move without seconds jumps to its point in a single frame. The timed one starts from where
  // the pointer already is, here (0, 0).
  play(w, "move 0 0\nmove 60 30 0.05\nmove 100 100\n");
  // One frame for the first move, three for the timed one (0.05 s at 60 frames a second), one more.
  ASSERT_EQ(trail->positions.size(), 5u);
  // Each of the three timed steps covers a third of the way, (20, 10), so the first step has
  // already left the start and the last lands exactly on the target.
  const Vec2 want[] = {{0, 0}, {20, 10}, {40, 20}, {60, 30}, {100, 100}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(trail->positions[i].x, want[i].x, 1e-3) << i;
    EXPECT_NEAR(trail->positions[i].y, want[i].y, 1e-3) << i;
  }
}

TEST(ScriptDriver, TimeKeysAndApplicationNotices) {
  TestWorld w;
  // The journal is static and may still hold entries from other tests, which would make the
  // searches for "probe:pause" and "probe:resume" below succeed without this script.
  test::Probe::journal().clear();
  w.object("Probe")->addComponent<test::Probe>();
  auto* trail = w.object("Trail")->addComponent<PointerTrail>();
  const double before = w->time().unscaledTime;
  Played p = play(w, "frames 3\nwait 0.5\nkey back\npause\nresume\nquit\nexpect active Trail no\n");
  // 3 frames from `frames`, 30 from half a second of `wait`, and 4 more over the key, pause,
  // resume and quit commands. Unscaled time is compared because it doesn't depend on the time
  // scale.
  EXPECT_NEAR(w->time().unscaledTime - before, (3 + 30 + 4) / 60.0, 1e-9);
  EXPECT_EQ(trail->backKeys, 1);
  auto& j = test::Probe::journal();
  EXPECT_NE(std::find(j.begin(), j.end(), "probe:pause"), j.end());
  EXPECT_NE(std::find(j.begin(), j.end(), "probe:resume"), j.end());
  EXPECT_TRUE(p.result.quit);
  EXPECT_TRUE(w->quitNotified());
  // Trail is still active, so the last script line would have failed and shown up in the totals
  // had it been played.
  EXPECT_EQ(p.lines(), (std::vector<std::string>{"0 passed, 0 failed"})) << "nothing runs after quit";
}

TEST(ScriptDriver, HostMessagesAnswersAndRecordedCalls) {
  TestWorld w;
  SimulatedHost::Config config;
  // In manual mode a rewarded video stays unanswered until the script says `answer`. The `wait 2`
  // in the script lets two seconds pass, and the answer after it still finds the video waiting.
  config.mode = SimulatedHostMode::Manual;
  w->service<HostService>().setBridge(std::make_unique<SimulatedHost>(w.engine(), config));
  std::vector<std::string> results;
  GameObject* ad = w.object("AdEmpty");
  auto& messages = w->service<HostMessages>();
  messages.registerReceiver(*ad, "ReceiveRewardFromAndroid", [&](const std::string& r) { results.push_back(r); });
  // Plays the game's part: the script's `host` message makes the object ask the host for a video,
  // which records the call for `expect hostcall`.
  messages.registerReceiver(*ad, "Watch", [&](const std::string& label) {
    w->service<HostService>().bridge().callVoid("ADShowReward", label);
  });
  Played p = play(w,
                  "host AdEmpty Watch Reward\n"
                  "wait 2\n"
                  "expect hostcall ADShowReward Reward\n"
                  "expect hostcall ADShowReward\n"   // nothing new since the previous check
                  "answer reward\n"
                  "answer fail\n"
                  "host AdEmpty Watch Coins\n"
                  "expect hostcall ADShowReward Reward\n"
                  "answer fail\n");
  // One entry per answer that found a video waiting. The first `answer fail` comes when the only
  // video has already been answered, so it reaches no receiver and is reported as a failure
  // instead.
  EXPECT_EQ(results, (std::vector<std::string>{"Reward", "fail"}));
  EXPECT_EQ(p.lines(),
            (std::vector<std::string>{"t.script:4: expect hostcall ADShowReward: found no host calls",
                                      "t.script:6: answer fail: no rewarded video is waiting for an answer",
                                      "t.script:8: expect hostcall ADShowReward Reward: found ADShowReward(Coins)",
                                      "1 passed, 3 failed"}));
}

TEST(ScriptDriver, TimeScaleAndAbsentHostCalls) {
  TestWorld w;
  SimulatedHost::Config config;
  config.mode = SimulatedHostMode::Manual;
  w->service<HostService>().setBridge(std::make_unique<SimulatedHost>(w.engine(), config));
  GameObject* ad = w.object("AdEmpty");
  // One message stops the game's time and makes a host call, so the checks after it also show that
  // a script keeps running at time scale 0.
  w->service<HostMessages>().registerReceiver(*ad, "Pause", [&](const std::string&) {
    w->time().timeScale = 0;
    w->service<HostService>().bridge().callVoid("ADShowChaPing");
  });
  Played p = play(w,
                  "expect timescale 1\n"
                  "host AdEmpty Pause\n"
                  "expect timescale 0\n"
                  "expect nohostcall ADShowNative\n"
                  "expect nohostcall ADShowChaPing\n"  // the same mark: still there
                  "expect hostcall ADShowChaPing\n"
                  "expect timescale 1\n"
                  "restart\n");
  EXPECT_EQ(p.lines(), (std::vector<std::string>{"t.script:5: expect nohostcall ADShowChaPing: found ADShowChaPing()",
                                                 "t.script:7: expect timescale 1: found 0",
                                                 "t.script:8: restart: this run can't start the program again",
                                                 "4 passed, 3 failed"}));
}

TEST(ScriptDriver, SoundChecksLookAtTheSoundsStartedSinceThePreviousOne) {
  TestWorld w;
  std::vector<std::string> started;
  ScriptDriverOptions options;
  options.takeStartedSounds = [&] { return std::exchange(started, {}); };
  // The check asks for "ButtonClick" and must match this entry, so a file ending doesn't matter.
  started = {"ButtonClick.wav", "PopupArrive"};
  Script script = parseScript("expect sound ButtonClick\nexpect sound ButtonClick\n", "t.script");
  std::ostringstream out;
  ScriptDriver(w.engine(), out, options).run(script);
  EXPECT_EQ(out.str(), "t.script:2: expect sound ButtonClick: found no sound started\n1 passed, 1 failed\n");
  // Without the callback the check fails with its own message, which keeps "nothing was started"
  // apart from "sounds can't be seen in this run".
  Played untracked = play(w, "expect sound ButtonClick\n");
  EXPECT_EQ(untracked.lines().front(), "t.script:1: expect sound ButtonClick: found no sound tracking");
}

TEST(ScriptDriver, ScreenshotsGoToTheirFolderAndPixelsAreReadFromTheBottomLeft) {
  TestWorld w;
  const fs::path dir = test::uniqueTempDir("kiddoc-driver-shots");
  std::vector<fs::path> written;
  ScriptDriverOptions options;
  options.screenshotDir = dir;
  options.saveScreenshot = [&](const fs::path& file) {
    // A 4 x 2 frame: red at the bottom-left pixel, green at the top right, grey elsewhere.
    PixelImage image;
    image.width = 4;
    image.height = 2;
    image.rgba.assign(4 * 2 * 4, 128);
    // Rows are stored from the top while scripts count y from the bottom, so in this frame of two
    // rows the red pixel in row 1 is the script's (0, 0) and the green one in row 0 is (3, 1).
    // Each pixel takes four bytes.
    auto set = [&](int x, int row, std::array<std::uint8_t, 4> c) {
      std::copy(c.begin(), c.end(), image.rgba.begin() + (row * 4 + x) * 4);
    };
    set(0, 1, {255, 0, 0, 255});
    set(3, 0, {0, 255, 0, 255});
    PngCodec::writeFile(image, file);
    written.push_back(file);
    return true;
  };
  Played p = play(w,
                  "screenshot sub/first.png\n"
                  "expect pixel 0 0 #ff0000 0\n"
                  "expect pixel 3 1 #00ff00 0\n"
                  "expect pixel 1 0 #888888\n"     // within the default tolerance of 8
                  "expect pixel 1 0 #888888 5\n"
                  "expect pixel 4 0 #000000\n"
                  "frames 1\n"
                  "expect pixel 0 0 #ff0000\n",  // a frame went by: drawn anew
                  options);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], dir / "sub" / "first.png");
  EXPECT_EQ(written[1].parent_path(), dir);
  EXPECT_EQ(p.lines(), (std::vector<std::string>{"t.script:5: expect pixel 1 0 #888888 5: found #808080",
                                                 "t.script:6: expect pixel 4 0 #000000: found a point outside the 4x2 frame",
                                                 "4 passed, 2 failed"}));
  Played noRenderer = play(w, "screenshot a.png\nexpect pixel 0 0 #000000\n");
  EXPECT_EQ(noRenderer.lines(), (std::vector<std::string>{"t.script:1: screenshot a.png: no renderer to take a screenshot",
                                                          "t.script:2: expect pixel 0 0 #000000: found no renderer",
                                                          "0 passed, 2 failed"}));
  fs::remove_all(dir);
}

TEST(ScriptDriver, ScreenshotsNeverLeaveTheScreenshotFolder) {
  TestWorld w;
  const fs::path dir = test::uniqueTempDir("kiddoc-driver-shots");
  const fs::path outside = test::uniqueTempDir("kiddoc-driver-outside");
  // The path "link/through.png" looks as if it stays inside the folder. Only resolving the link on
  // disk shows where it leads.
  fs::create_symlink(outside, dir / "link");
  std::vector<fs::path> written;
  ScriptDriverOptions options;
  options.screenshotDir = dir;
  options.saveScreenshot = [&](const fs::path& file) {
    written.push_back(file);
    return true;
  };
  const std::string absolute = (outside / "abs.png").string();
  Played p = play(w,
                  "screenshot ../up.png\n"
                  "screenshot sub/../../up.png\n"
                  "screenshot " + absolute + "\n"
                  "screenshot link/through.png\n"
                  "screenshot sub/../inside.png\n",
                  options);
  ASSERT_EQ(written.size(), 1u);
  // The path handed to the callback is resolved, so the expected folder has to be resolved as
  // well. "sub/../inside.png" is accepted because it ends up inside, even though it contains "..".
  EXPECT_EQ(written[0], fs::weakly_canonical(dir) / "inside.png");
  const auto lines = p.lines();
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NE(lines[i].find("would leave the screenshot folder"), std::string::npos) << lines[i];
  EXPECT_EQ(lines[4], "0 passed, 4 failed");
  // Removing `dir` removes the link but not the folder it points to, so that one is removed on its
  // own.
  fs::remove_all(dir);
  fs::remove_all(outside);
}

TEST(ScriptDriver, DumpPrintsTheSubtreeWithScreenPositions) {
  TestWorld w;
  GameObject* root = w.object("Root");
  root->setLocalPosition({1, 2, 0});
  w.object("Child", root)->setLocalPosition({-1, 0, 0});
  root->addComponent<test::Probe>();
  Played p = play(w, "dump Root\ndump Nothing\n");
  auto lines = p.lines();
  // A dump is one line of JSON however deep the subtree is. The other two lines are the failure
  // for the missing object and the totals.
  ASSERT_EQ(lines.size(), 3u);
  nlohmann::json dump = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(dump["path"], "Root");
  EXPECT_EQ(dump["screen"], nlohmann::json::array({460.0, 840.0}));  // 720 x 1280: 100 pixels a unit
  EXPECT_EQ(dump["components"][0]["type"], "Probe");
  EXPECT_EQ(dump["components"][0]["fields"]["label"], "probe");
  EXPECT_EQ(dump["children"][0]["path"], "Root/Child");
  // The child sits at -1 from its parent's x of 1, so it is at (0, 2) in the world and at (360,
  // 840) on the screen: the dump gives the position on screen, not the one relative to the parent.
  EXPECT_EQ(dump["children"][0]["screen"], nlohmann::json::array({360.0, 840.0}));
  EXPECT_EQ(lines[1], "t.script:2: dump Nothing: no object Nothing");
}

TEST(ScriptDriver, ScenesLoadFromBesideTheScriptAndFailuresAreReported) {
  TestWorld w;
  const fs::path dir = test::uniqueTempDir("kiddoc-driver-scene");
  fs::create_directories(dir / "fixtures");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // driver reads it.
  std::ofstream(dir / "fixtures" / "small.json") << R"({"objects": [{"name": "Marker"}]})";
  Played p = play(w,
                  "scene fixtures/small.json\n"
                  "expect scene small\n"
                  "expect active Marker yes\n"
                  "scene fixtures/missing.json\n"
                  "expect scene small\n",
                  {}, dir / "t.script");
  auto lines = p.lines();
  ASSERT_EQ(lines.size(), 2u) << p.out;
  // `rfind` with position 0 tests for a prefix. What follows it is the loader's own reason and is
  // left out of the comparison.
  EXPECT_EQ(lines[0].rfind((dir / "t.script").string() + ":4: scene fixtures/missing.json: Can't load scene: ", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[1], "3 passed, 1 failed");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kd::app
