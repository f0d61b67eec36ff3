/*
 * Runs the whole program in-process through runProgram, with a command line as a list and string
 * streams for its output, and judges the exit code, the printed text and the files left behind. In
 * these tests 0 is success, 1 a failed start or expectation, and 2 input that is refused: options,
 * scripts, check files or recordings to replay. RunnerProbe is the view from inside a run: it
 * leaves traces in the log, the settings and a static quit counter. The log and that counter
 * outlive a run, so tests take a log mark or reset the counter before they judge.
 */
#include "app/app_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/clock/clock.h"
#include "platform/clock/culture.h"
#include "platform/core/class_state_resets.h"
#include "platform/core/component_registry.h"
#include "platform/host/host_service.h"
#include "platform/log/log.h"
#include "platform/resources/png_codec.h"
#include "platform/storage/settings_store.h"
#include "support/test_world.h"

namespace kd::app {
namespace {
namespace fs = std::filesystem;

// Says what the host reported, marks the start in the settings and counts quit notices. Its
// class-level start count goes back to 0 with every new start of the engine.
class RunnerProbe : public Component {
 public:
  // Not part of the class-state reset below, so it adds up over the restarts within one run; tests
  // set it back themselves.
  static inline int quits = 0;
  static inline int startsThisProcess = 0;
  void onStart() override {
    auto platform = engine().service<HostService>().bridge().staticString("platformName");
    Log::info("platform " + platform.value_or("unknown"));
    Log::info("starts this process " + std::to_string(++startsThisProcess) + " at " + engine().clock().now().toIso() +
              " in " + engine().culture().name());
    // Counts on from the stored value, so a second start on the same data folder stores 2. That is
    // how tests tell a kept folder from a fresh one.
    engine().settings().setInt("started", engine().settings().getInt("started") + 1);
  }
  void onApplicationQuit() override { ++quits; }
};
KD_REGISTER_COMPONENT(RunnerProbe, "AppRunnerTestProbe");
// The variable exists only so that its initializer registers the reset before the tests run.
const bool probeResets = ClassStateResets::add([] { RunnerProbe::startsThisProcess = 0; });

class AppRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    dir_ = test::uniqueTempDir("kiddoc-runner");
    RunnerProbe::quits = 0;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Empties both streams first, so each expectation sees the output of the latest run alone.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return runProgram(args, out_, err_);
  }
  // Uses the same data folder for every run in one test, so settings carry over from one run to
  // the next unless the test removes the folder.
  std::vector<std::string> headless(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--headless", "--scene", scene(), "--data-dir", (dir_ / "data").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // Always writes the same file, so a second call replaces the script of the first. A test that
  // needs two scripts at once must write the other one under its own name.
  std::string writeScript(const std::string& text) {
    fs::path file = dir_ / "play.script";
    std::ofstream(file) << text;
    return file.string();
  }
  static std::string scene() { return (test::testsDir() / "app" / "fixtures" / "runner_scene.json").string(); }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(AppRunner, HelpAndBadCommandLines) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.str().find("Usage: kiddoc [options]"), std::string::npos);
  EXPECT_EQ(run({"--frames", "many"}), 2);
  EXPECT_NE(err_.str().find("kiddoc: bad value \"many\" for --frames"), std::string::npos);
  EXPECT_NE(err_.str().find("Usage: kiddoc [options]"), std::string::npos) << "the usage follows the error";
}

TEST_F(AppRunner, HeadlessRunStartsTheSceneAndFlushesTheSettingsAtTheEnd) {
  // The log is shared by the whole process; searching from this mark keeps lines of earlier tests
  // from satisfying the check.
  size_t mark = Log::size();
  EXPECT_EQ(run(headless({"--frames", "3", "--platform", "MI"})), 0) << err_.str();
  EXPECT_TRUE(Log::contains("platform MI", mark)) << "the simulated host reports the chosen store";
  EXPECT_EQ(RunnerProbe::quits, 1) << "the quit notice runs once";
  // A separate store opened on the folder proves that the value reached the disk and was not only
  // held in memory.
  SettingsStore reread;
  ASSERT_TRUE(reread.open(dir_ / "data"));
  EXPECT_EQ(reread.getInt("started"), 1);
}

TEST_F(AppRunner, WithoutAHostThePlatformIsUnknown) {
  size_t mark = Log::size();
  EXPECT_EQ(run(headless({"--host", "none"})), 0);
  EXPECT_TRUE(Log::contains("platform unknown", mark));
}

TEST_F(AppRunner, ABadSceneStopsTheStart) {
  EXPECT_EQ(run({"--headless", "--scene", "NoSuchScene", "--data-dir", (dir_ / "data").string()}), 1);
  EXPECT_NE(err_.str().find("kiddoc: can't load the scene \"NoSuchScene\""), std::string::npos);
}

// A recording to replay must be a plain file of a sane size; anything else is refused unread.
TEST_F(AppRunner, AReplayRefusesWhatIsNotAPlainRecordingFile) {
  // Opening a FIFO for reading blocks until a writer comes, and /dev/zero never ends. A program
  // that read first and checked later would hang here instead of failing.
  const fs::path fifo = dir_ / "fifo.session", big = dir_ / "big.session", folder = dir_ / "folder.session";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directories(folder);
  { std::ofstream(big) << "kiddoc-session 1\n"; }
  // 64 << 20 is 67108864 bytes, and one more makes the smallest size over the limit. Resizing
  // gives the file that length without the test having to write it all.
  fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);
  struct Case {
    std::string file;
    const char* says;
  };
  const Case cases[] = {
      {"/dev/zero", "it is a character device, not a plain file"},
      {fifo.string(), "it is a FIFO, not a plain file"},
      {folder.string(), "it is a folder, not a file"},
      {big.string(), "it is larger than 64 MiB"},
      {(dir_ / "missing.session").string(), "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(run({"--headless", "--replay", c.file}), 2);
    EXPECT_NE(err_.str().find("kiddoc: can't read the recording " + c.file + ": " + c.says), std::string::npos) << err_.str();
  }
}

// A recording is on disk while the session runs, not only once it ends.
TEST_F(AppRunner, ARecordingIsWrittenWhileTheSessionRuns) {
  const fs::path file = dir_ / "run.session";
  EXPECT_EQ(run(headless({"--frames", "3", "--record", file.string()})), 0) << err_.str();
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\nd 3 "), std::string::npos) << text.str();
  // "frames 3\n" is nine characters, so this compares the very end of the file.
  EXPECT_EQ(text.str().substr(text.str().size() - 9), "frames 3\n") << "a clean end closes it with the frame count";
  // The recording has to be usable as well as present: played back with the digest check, it must
  // end with 0.
  EXPECT_EQ(run({"--headless", "--replay", file.string(), "--replay-check"}), 0) << out_.str() << err_.str();
  // The parent folders are missing and are not created for the recording, so the run fails with 1.
  EXPECT_EQ(run(headless({"--frames", "3", "--record", (dir_ / "no" / "such" / "folder.session").string()})), 1);
  EXPECT_NE(err_.str().find("kiddoc: can't write the recording"), std::string::npos) << err_.str();
}

TEST_F(AppRunner, ScriptsDecideTheExitCode) {
  struct Case {
    const char* script;
    int code;
    const char* out;
    const char* err;
  };
  // In the second case Game is active, so both expectations would fail if both were judged; "1
  // failed" shows that quit ends the script before the last line. In the third, the bad second
  // line stops the run although the first line is valid.
  const Case cases[] = {
      {"frames 2\nexpect active Game yes\n", 0, "1 passed, 0 failed", ""},
      {"expect active Game no\nquit\nexpect active Game no\n", 1, "1 failed", ""},
      {"frames 2\nexpect sometimes\n", 2, "", ":2: expect sometimes: unknown check"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // SetUp runs once per test, not once per case, so the counter is reset here.
    RunnerProbe::quits = 0;
    EXPECT_EQ(run(headless({"--script", writeScript(c.script)})), c.code);
    EXPECT_NE(out_.str().find(c.out), std::string::npos) << out_.str();
    EXPECT_NE(err_.str().find(c.err), std::string::npos) << err_.str();
    EXPECT_EQ(RunnerProbe::quits, c.code == 2 ? 0 : 1) << "a bad script runs nothing";
  }
}

// A check file is judged once, on the scene the last frame left, after a script or plain frames,
// headless or in a window; a bad one runs nothing.
TEST_F(AppRunner, ChecksJudgeTheSceneAfterTheLastFrame) {
  struct Case {
    std::vector<std::string> args;  // besides --check
    const char* checks;
    int code;
    const char* out;
    const char* err;
  };
  // This script checks the settings itself and passes. Paired with a check file that expects 2, it
  // shows that a failed check turns the exit code to 1 even after a passing script.
  const std::string script = writeScript("frames 2\nexpect setting started 1\n");
  std::ofstream(dir_ / "quit.script") << "frames 2\nquit\n";
  const std::string quits = (dir_ / "quit.script").string();
  const Case cases[] = {
      {{"--frames", "3"}, "expect setting started 1\nexpect active Game yes\n", 0, "2 passed, 0 failed", ""},
      {{"--frames", "3"}, "expect active Game no\nexpect setting started 1\n", 1, ":1: expect active Game no: found yes\n1 passed, 1 failed", ""},
      {{"--frames", "1"}, "dump Game\n", 0, "\"name\":\"Game\"", ""},
      {{"--script", script}, "expect setting started 2\n", 1, "check.txt:1: expect setting started 2: found 1\n0 passed, 1 failed", ""},
      // A run that ended because the game quit (a closed window) is judged line by line all the same.
      {{"--script", quits}, "expect active Game yes\nexpect setting started 1\nexpect nosetting other\n", 0, "3 passed, 0 failed", ""},
      {{"--frames", "3"}, "expect scene x\ntap Game\nframes 2\n", 2, "", "check.txt:2: \"tap Game\": a check file holds only expect and dump lines"},
      {{"--frames", "3"}, "expect nothing\n", 2, "", "check.txt:1: expect nothing: unknown check"},
  };
  for (bool window : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(window ? "window: " : "headless: ") + c.checks);
      if (window && c.args.front() == "--script") continue;  // a script always runs headless
      // Each case needs a fresh folder: the probe would otherwise count on from the previous case
      // and "started" would be 2 or more.
      fs::remove_all(dir_ / "data");
      RunnerProbe::quits = 0;
      std::ofstream(dir_ / "check.txt") << c.checks;
      std::vector<std::string> args{"--scene", scene(), "--data-dir", (dir_ / "data").string(), "--check", (dir_ / "check.txt").string()};
      if (!window) args.push_back("--headless");
      args.insert(args.end(), c.args.begin(), c.args.end());
      EXPECT_EQ(run(args), c.code);
      EXPECT_NE(out_.str().find(c.out), std::string::npos) << out_.str();
      EXPECT_NE(err_.str().find(c.err), std::string::npos) << err_.str();
      EXPECT_EQ(RunnerProbe::quits, c.code == 2 ? 0 : 1) << "a bad check file runs nothing";
    }
  }
}

// The recorded run leaves "started" at 1, and the replay must arrive at 1 again. If it counted on
// from the settings that run left, it would reach 2, which is just what bad.check asks for.
TEST_F(AppRunner, AReplayIsJudgedByTheCheckFileOnceItsLastFrameIsPlayed) {
  const std::string session = (dir_ / "run.session").string();
  ASSERT_EQ(run(headless({"--frames", "3", "--record", session})), 0) << err_.str();
  std::ofstream(dir_ / "good.check") << "expect setting started 1\nexpect active Game yes\n";
  std::ofstream(dir_ / "bad.check") << "expect setting started 2\n";
  EXPECT_EQ(run({"--headless", "--replay", session, "--replay-check", "--check", (dir_ / "good.check").string()}), 0)
      << out_.str() << err_.str();
  EXPECT_NE(out_.str().find("digests equal"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("2 passed, 0 failed"), std::string::npos) << out_.str();
  // The same replay with a failing check ends with 1, so the verdict of the check file counts
  // beside the digest comparison.
  EXPECT_EQ(run({"--headless", "--replay", session, "--replay-check", "--check", (dir_ / "bad.check").string()}), 1);
  EXPECT_NE(out_.str().find("bad.check:1: expect setting started 2: found 1"), std::string::npos) << out_.str();
}

TEST_F(AppRunner, ARestartStartsAgainOnTheSameDataFolderAsANewProcess) {
  size_t mark = Log::size();
  // The stored count goes 1, 2, 3 because the folder is kept, while the count in the log stays at
  // 1 because class state is reset. The second restart has no options, yet the clock is expected
  // at 2026-01-07T08:15 again: it keeps the time given to the first restart.
  std::string script =
      "frames 1\n"
      "expect setting started 1\n"
      "expect log starts this process 1 at 2026-01-05T10:00\n"
      "restart --now 2026-01-07T08:15 --culture de-DE\n"
      "frames 1\n"
      "expect setting started 2\n"
      "expect log starts this process 1 at 2026-01-07T08:15:00 in de-DE\n"
      "restart\n"
      "frames 1\n"
      "expect setting started 3\n"
      "expect log starts this process 1 at 2026-01-07T08:15\n";
  EXPECT_EQ(run(headless({"--script", writeScript(script), "--now", "2026-01-05T10:00"})), 0) << out_.str() << err_.str();
  // Three starts with two expectations each make the six.
  EXPECT_NE(out_.str().find("6 passed, 0 failed"), std::string::npos) << out_.str();
  EXPECT_EQ(RunnerProbe::quits, 3) << "each run of the program ends with its quit notice";
  EXPECT_FALSE(Log::contains("starts this process 2", mark)) << "class-level state starts fresh";
}

// The sides differ, so a swapped width and height would show. Reading the file back also proves
// that it is a PNG that can be decoded.
TEST_F(AppRunner, WritesTheScreenshotAtTheScreenSize) {
  fs::path shot = dir_ / "shot.png";
  EXPECT_EQ(run(headless({"--screen", "90x160", "--screenshot", shot.string()})), 0) << err_.str();
  PixelImage image = PngCodec::readFile(shot);
  EXPECT_EQ(image.width, 90);
  EXPECT_EQ(image.height, 160);
}

}  // namespace
}  // namespace kd::app
