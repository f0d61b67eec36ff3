/*
 * Turns command-line arguments into one run of the game and returns its exit code. runProgram
 * parses the arguments, answers help and path requests itself, and hands the rest to a headless
 * run, a window run or a replay. These three share one order: read the check file, switch the log
 * on, build an engine, install the host bridge and load the first scene, play frames, judge the
 * checks on the final scene, then notify the quit. Code 2 is returned before an engine exists, for
 * bad arguments or unusable input files; later failures to start or write give 1.
 */
#include "app/app_runner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "app/bot/game_bot.h"
#include "app/check_file.h"
#include "app/frame_pacer.h"
#include "app/replay/session_recorder.h"
#include "app/replay/session_replayer.h"
#include "app/script_driver.h"
#include "app/script_parser.h"
#include "platform/clock/culture.h"
#include "platform/clock/date_time.h"
#include "platform/audio/audio_system.h"
#include "platform/camera/camera.h"
#include "platform/core/worker_pool.h"
#include "platform/host/host_service.h"
#if defined(__ANDROID__)
#include "platform/host/jni_host_bridge.h"
#include "platform/host/sdl_android_activity_provider.h"
#endif
#include "platform/log/log.h"
#include "platform/render/baked_sprites.h"
#include "platform/render/font_library.h"
#include "platform/render/renderer.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/file_reader.h"
#include "platform/scene/scene_manager.h"
#include "platform/window/window.h"

namespace kd::app {
namespace {

// Used both when an engine is configured and when a recording is prepared, so a headless run
// starts from the same clock and seed whether or not it is recorded.
constexpr const char* kDefaultNow = "2026-01-05T10:00";
constexpr std::uint32_t kDefaultHeadlessSeed = 1;

// Engine, host and first scene; false (with a message) when the scene can't be loaded.
bool start(Engine& engine, const Options& options, std::ostream& err) {
#if defined(__ANDROID__)
  // On a phone the activity that hosts the game answers; the --host options are the desktop's.
  engine.service<HostService>().setBridge(
      std::make_unique<JniHostBridge>(engine, std::make_unique<SdlAndroidActivityProvider>()));
#else
  engine.service<HostService>().setBridge(std::make_unique<SimulatedHost>(engine, hostConfigFor(options)));
#endif
  // A missing build list matters only when no scene was named; with --scene the run goes on
  // without one.
  bool haveList = engine.scenes().loadBuildList();
  std::string first = options.scene;
  if (first.empty()) {
    if (!haveList || engine.scenes().buildList().empty()) {
      err << "kiddoc: no scene to start with (the build list is missing or empty; try --scene)" << std::endl;
      return false;
    }
    first = engine.scenes().buildList().front();
  }
  if (!engine.scenes().loadNow(first)) {
    err << "kiddoc: can't load the scene \"" << first << "\"" << std::endl;
    return false;
  }
  return true;
}

// The quit notice goes out at most once per engine, even when the game has already been told
// during its frames.
void finish(Engine& engine) {
  if (!engine.quitNotified()) engine.notifyQuit();
}

void prepareLog(const Options& options) {
  Log::setEnabled(true);
  Log::setAlwaysShow(options.log);
}

// No folder, a missing folder and an empty folder all count as fresh. If the folder's contents
// can't be listed, is_empty returns false and the folder counts as used.
bool folderIsFresh(const std::filesystem::path& dir) {
  std::error_code ec;
  return dir.empty() || !std::filesystem::exists(dir, ec) || std::filesystem::is_empty(dir, ec);
}

// What a recording must know to start the same run again; a window run without --seed or --now
// gets a seed and a clock start of its own here, so that its recording can be replayed.
Options fixedForRecording(Options options) {
  if (options.record.empty()) return options;
  // Only gaps are filled: a seed or clock given by the user stays. A headless run takes the fixed
  // defaults, while a window run draws a random seed and takes the local time.
  if (!options.seed) options.seed = options.runsHeadless() ? kDefaultHeadlessSeed : std::random_device{}();
  if (options.now.empty()) options.now = options.runsHeadless() ? kDefaultNow : DateTime::fromLocal(std::time(nullptr)).toIso();
  return options;
}

// The recorder of a --record run (nullptr without one). A recording file that can't be written
// is said at once and `failed` set: the session is not played unrecorded.
std::unique_ptr<SessionRecorder> startRecording(Engine& engine, const Options& options, bool freshData, std::ostream& err,
                                                bool& failed) {
  failed = false;
  if (options.record.empty()) return nullptr;
  SessionRecording start;
  // The seed must be set by now. fixedForRecording sees to that in runProgram, so any other caller
  // that asks for a recording has to fill in the seed first.
  start.seed = *options.seed;
  start.now = options.now;
  start.culture = options.culture;
  start.platform = options.platform;
  start.host = simulatedHostModeName(options.host);
  start.enableAd = options.enableAd;
  start.scene = options.scene;
  const ScreenSize screen = options.screenSize();
  start.width = screen.width;
  start.height = screen.height;
  // Passed in by the caller rather than looked up here, because by this point the scene has loaded
  // and the folder may no longer look as it did at the start.
  start.freshData = freshData;
  start.digestEvery = options.digestEvery;
  auto recorder = std::make_unique<SessionRecorder>(engine, std::move(start), options.record);
  if (!recorder->error().empty()) {
    err << "kiddoc: " << recorder->error() << std::endl;
    failed = true;
    return nullptr;
  }
  return recorder;
}

// Gives 0 when nothing was being recorded or the file was written, 1 when writing failed. The
// recorder is destroyed in both cases, so it is gone before the callers notify the quit, and a
// second call would return 0.
int finishRecording(std::unique_ptr<SessionRecorder>& recorder, std::ostream& err) {
  if (!recorder) return 0;
  std::string error;
  bool written = recorder->finish(error);
  recorder.reset();
  if (written) return 0;
  err << "kiddoc: " << error << std::endl;
  return 1;
}

// Where an installed game reads its assets and keeps its settings, for people and for the
// package's check.
void printPaths(const Options& options, std::ostream& out) {
  auto shown = [](const std::filesystem::path& p) { return p.empty() ? std::string("(none)") : p.string(); };
  out << "assets: " << shown(AssetPaths::root()) << "\n"
      << "baked pictures: " << shown(BakedSprites::folder()) << "\n"
      << "settings: " << shown(options.dataDir) << "\n";
}

// The check file of --check, parsed before anything runs; false (with its errors) when it is bad.
bool loadChecks(const Options& options, Script& checks, std::ostream& err) {
  // Leaves the script untouched, so its empty file name later tells judgeChecks that there is
  // nothing to judge.
  if (options.check.empty()) return true;
  checks = parseCheckFile(options.check);
  if (checks.ok()) return true;
  for (auto& e : checks.errors) err << e << "\n";
  err << "kiddoc: the check file has " << checks.errors.size() << " bad line(s); nothing was run" << std::endl;
  return false;
}

// Judges the check file on the scene as the last frame left it; 0 without a check file.
int judgeChecks(Engine& engine, const Script& checks, std::ostream& out, size_t logStart, const std::filesystem::path& shotDir) {
  if (checks.file.empty()) return 0;  // no --check
  ScriptDriverOptions options;
  options.logStart = logStart;
  options.screenshotDir = shotDir;
  options.saveScreenshot = [&engine](const std::filesystem::path& file) { return engine.service<Renderer>().saveScreenshot(file); };
  // A mark of its own, starting at zero: the checks ask for sounds from the engine's beginning and
  // not from where a script's mark had got to.
  size_t soundMark = 0;
  options.takeStartedSounds = [&engine, &soundMark] { return engine.service<AudioSystem>().takeStartedSince(soundMark); };
  return runCheckFile(engine, checks, out, std::move(options));
}

}  // namespace

EngineConfig engineConfigFor(const Options& options) {
  EngineConfig config;
  config.dataDir = options.dataDir;
  config.picturesDir = options.picturesDir;
  config.culture = options.culture;
  config.headless = options.runsHeadless();
  // An explicit seed wins in either mode. Without one a headless run gets seed 1, and a window run
  // stays unseeded, so only the headless run repeats itself by default.
  if (options.seed) {
    config.seed = *options.seed;
    config.seeded = true;
  } else if (config.headless) {
    config.seed = kDefaultHeadlessSeed;
    config.seeded = true;
  }
  // A window run without --now passes the empty text on; only a headless run gets the fixed start
  // time.
  config.now = options.now.empty() && config.headless ? kDefaultNow : options.now;
  return config;
}

SimulatedHost::Config hostConfigFor(const Options& options) {
  SimulatedHost::Config config;
  config.mode = options.host;
  config.platformName = options.platform;
  config.enableAd = options.enableAd;
  return config;
}

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, WindowEnd end) {
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.ok()) {
    err << "kiddoc: " << parsed.error << "\n\n" << usage();
    return 2;
  }
  if (parsed.options.help) {
    out << usage();
    return 0;
  }
  if (parsed.options.paths) {
    printPaths(parsed.options, out);
    return 0;
  }
  // Branches off before fixedForRecording, since a replay takes its seed and clock from the
  // recording.
  if (!parsed.options.replay.empty()) return runReplay(parsed.options, out, err);
  const Options options = fixedForRecording(parsed.options);
  return options.runsHeadless() ? runHeadless(options, out, err) : runWindow(options, out, err, end);
}

int runHeadless(const Options& options, std::ostream& out, std::ostream& err) {
  // A bad script stops everything before the engine starts.
  Script script;
  if (!options.script.empty()) {
    script = parseScriptFile(options.script);
    if (!script.ok()) {
      for (auto& e : script.errors) err << e << "\n";
      err << "kiddoc: the script has " << script.errors.size() << " bad line(s); nothing was run" << std::endl;
      return 2;
    }
  }
  Script checks;
  if (!loadChecks(options, checks, err)) return 2;
  prepareLog(options);
  // Marked before the data folder warning, so that entry already belongs to the part of the log
  // that scripts and checks are given.
  const size_t logStart = Log::size();
  if (options.dataDir.empty()) Log::warning("No data folder: the settings are kept in memory only");
  const ScreenSize screen = options.screenSize();
  // The engine of this run; a script's restart replaces it with a new one on the same folder.
  Options current = options;
  // Looked at before the engine is given the folder, so nothing this run writes can be taken for
  // earlier data.
  const bool freshData = folderIsFresh(options.dataDir);
  auto engine = std::make_unique<Engine>(engineConfigFor(current));
  // Set before the scene loads, so that code reading the camera during the load already sees the
  // requested size.
  engine->service<Camera>().setScreenSize(screen.width, screen.height);
  if (!start(*engine, current, err)) return 1;
  bool recordingFailed = false;
  auto recorder = startRecording(*engine, options, freshData, err, recordingFailed);
  if (recordingFailed) return 1;

  // Holds the engine pointer by reference, not the engine itself, so after a script's restart it
  // takes the picture from the new engine.
  auto screenshot = [&](const std::filesystem::path& file) { return engine->service<Renderer>().saveScreenshot(file); };

  // --frames decides when given. Otherwise a plain run plays 1 frame, so there is a finished scene
  // to judge or photograph, and a script or bot run plays 0 here because the script or bot drives
  // the frames.
  engine->runFrames(options.frames.value_or(options.script.empty() && !options.bot ? 1 : 0));

  int code = 0;
  if (options.bot && !engine->quitRequested()) code = GameBot(*engine, out).run().exitCode();
  if (!options.script.empty() && !engine->quitRequested()) {
    ScriptDriverOptions driverOptions;
    driverOptions.logStart = logStart;
    driverOptions.screenshotDir = options.screenshotDir;
    if (!options.screenshotDir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(options.screenshotDir, ec);
    }
    driverOptions.saveScreenshot = screenshot;
    size_t soundMark = 0;
    driverOptions.takeStartedSounds = [&] { return engine->service<AudioSystem>().takeStartedSince(soundMark); };
    // Imitates closing and reopening the game. The old engine is notified and destroyed before the
    // new one is built, so two engines never use the data folder at once. If the scene fails to
    // load the driver gets nullptr, but the new engine stays in place, which keeps the later uses
    // of the pointer valid.
    driverOptions.restart = [&](const ScriptCommand& restart) -> Engine* {
      finish(*engine);
      engine.reset();
      // Changes pile up in current: a restart that sets only the culture keeps the clock start set
      // by an earlier restart. An empty or unknown host name leaves the host mode as it was.
      if (!restart.now.empty()) current.now = restart.now;
      if (!restart.culture.empty()) current.culture = restart.culture;
      if (auto host = simulatedHostModeByName(restart.host)) current.host = *host;
      // The new engine has its own audio system, so a mark taken from the old one would mean
      // nothing there.
      soundMark = 0;
      Log::setEnabled(true);  // a new process starts with the log on
      engine = std::make_unique<Engine>(engineConfigFor(current));
      engine->service<Camera>().setScreenSize(screen.width, screen.height);
      return start(*engine, current, err) ? engine.get() : nullptr;
    };
    ScriptDriver driver(*engine, out, driverOptions);
    code = driver.run(script).exitCode();
  }
  // The checks are judged even when the script or bot has failed, but the earlier code is kept: a
  // run that stands at 3 still ends with 3. The recording below follows the same rule.
  if (int judged = judgeChecks(*engine, checks, out, logStart, options.screenshotDir); judged && !code) code = judged;
  if (int recorded = finishRecording(recorder, err); recorded && !code) code = recorded;
  // Taken before the quit notice, so the picture shows the scene the checks were judged on.
  if (!options.screenshot.empty() && !screenshot(options.screenshot)) {
    err << "kiddoc: can't write the screenshot " << options.screenshot.string() << std::endl;
    code = code ? code : 1;
  }
  finish(*engine);
  return code;
}

int runWindow(const Options& options, std::ostream& out, std::ostream& err, WindowEnd end) {
  Script checks;
  if (!loadChecks(options, checks, err)) return 2;
  prepareLog(options);
  const size_t logStart = Log::size();
  if (options.dataDir.empty()) Log::warning("No data folder: the settings are kept in memory only");
  Engine engine(engineConfigFor(options));
  Renderer& renderer = engine.service<Renderer>();
  Window& window = engine.service<Window>();
  const ScreenSize size = options.screenSize();
  // The first scene loads before the window opens, so the worker threads decode its pictures
  // while SDL and the window system start; the window then gives the camera its real size.
  engine.service<Camera>().setScreenSize(size.width, size.height);
  // Handed over before the scene load, so a worker can open the fonts while this thread builds the
  // scene.
  WorkerPool::shared().submit([] { FontLibrary::open(nullptr); });
  const bool freshData = folderIsFresh(options.dataDir);
  if (!start(engine, options, err)) return 1;
  // Needs the loaded scene, and comes before the window opens so that the two overlap.
  renderer.prefetchScene();
  if (!renderer.openWindow(size.width, size.height, "kiddoc")) {
    err << "kiddoc: can't open the window" << std::endl;
    return 1;
  }
  bool recordingFailed = false;
  auto recorder = startRecording(engine, options, freshData, err, recordingFailed);
  if (recordingFailed) return 1;

  // Between frames the loop sleeps in the event wait, and a still screen is neither drawn nor
  // presented. An event wakes the loop early, but frames never come closer than kShortestFrame.
  constexpr double kShortestFrame = 1.0 / 240.0;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 begin = SDL_GetPerformanceCounter();
  // The pacer's timeline starts at 0 at this point. Ticks are unsigned, so a reading from before
  // begin would wrap to a huge number.
  auto secondsAt = [&](Uint64 ticks) { return static_cast<double>(ticks - begin) / ticksPerSecond; };
  auto secondsSince = [&](Uint64 since) { return static_cast<double>(SDL_GetPerformanceCounter() - since) / ticksPerSecond; };
  FramePacer pacer(0.0);
  Uint64 last = begin;
  // -1 means no limit: only positive counts are lowered, so it never reaches 0. With --frames 0
  // the loop body doesn't run at all.
  int framesLeft = options.frames.value_or(-1);
  while (!engine.quitRequested() && framesLeft != 0) {
    const bool input = window.pumpEvents();
    Uint64 now = SDL_GetPerformanceCounter();
    if (input) pacer.noteEvent(secondsAt(now));
    double elapsed = static_cast<double>(now - last) / ticksPerSecond;
    last = now;
    // A long stall is cut to a tenth of a second: after a 2 s pause the game advances 0.1 s
    // instead of leaping ahead.
    const double length = std::clamp(elapsed, 0.0, 0.1);
    // The clamped length is recorded, the very value the engine gets next; the measured one would
    // make a replay drift.
    if (recorder) recorder->noteFrameLength(length);
    const long drawnBefore = renderer.framesDrawn();
    engine.frame(length);
    const double work = secondsSince(now);
    if (framesLeft > 0) --framesLeft;
    // Leaves before the wait, so the last frame is not followed by a pointless sleep.
    if (framesLeft == 0 || engine.quitRequested()) break;
    // An unchanged draw count means the screen stood still, which the pacer is told as a share of
    // 0.
    const float repainted = renderer.framesDrawn() == drawnBefore ? 0.0f : renderer.repaintedShare();
    // The pacer's length counts from the start of the frame, so the time already used is taken
    // off: of a 16.7 ms frame with 5 ms of work, 11.7 ms are left to wait.
    window.waitForEvent(pacer.frameLength(secondsAt(now), repainted, work) - secondsSince(now));
    // SDL_Delay takes whole milliseconds and the cast rounds down, so one is added. Woken 1 ms
    // into a frame, 3.17 ms of the 4.17 ms minimum remain, and the delay is 4 ms, not 3.
    if (double early = kShortestFrame - secondsSince(now); early > 0) SDL_Delay(static_cast<Uint32>(early * 1000.0) + 1);
  }
  int code = finishRecording(recorder, err);
  if (int judged = judgeChecks(engine, checks, out, logStart, options.screenshotDir); judged && !code) code = judged;
  if (!options.screenshot.empty() && !renderer.saveScreenshot(options.screenshot)) {
    err << "kiddoc: can't write the screenshot " << options.screenshot.string() << std::endl;
    code = 1;
  }
  finish(engine);
  // _Exit runs no destructors or exit handlers and flushes no streams, hence the flushing by hand.
  // Whatever must be saved has to happen above, at the latest in the quit notice.
  if (end == WindowEnd::EndProcess) {
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}

int runReplay(const Options& options, std::ostream& out, std::ostream& err) {
  Script checks;
  if (!loadChecks(options, checks, err)) return 2;
  PlainFileRead file = readPlainFile(options.replay, kMaxRecordingBytes);
  if (!file.ok()) {
    const bool missing = file.status == PlainFileStatus::Missing;
    err << "kiddoc: can't read the recording " << options.replay.string() << ": " << (missing ? "" : "it ") << file.error
        << std::endl;
    return 2;
  }
  ReadRecording read = readRecording(file.bytes);
  // Stays empty for a good recording. Text that can't be parsed and names this program doesn't
  // know end in the same message below.
  std::string problem = read.error;
  Options replay = options;
  if (read.ok()) {
    const SessionRecording& r = read.recording;
    auto host = simulatedHostModeByName(r.host);
    if (!Culture::byName(r.culture)) problem = "unknown culture \"" + r.culture + "\"";
    else if (r.platform != "VIVO" && r.platform != "MI" && r.platform != "OPPO") problem = "unknown platform \"" + r.platform + "\"";
    else if (!host) problem = "unknown host mode \"" + r.host + "\"";
    else {
      // --seed may stand in for the recorded one (to see where another seed goes differently).
      if (!replay.seed) replay.seed = r.seed;
      // Everything but the seed is taken from the recording, over whatever the command line said,
      // because a different start would send the recorded input astray.
      replay.now = r.now;
      replay.culture = r.culture;
      replay.platform = r.platform;
      replay.host = *host;
      replay.enableAd = r.enableAd;
      replay.scene = r.scene;
      replay.screen = ScreenSize{r.width, r.height};
    }
  }
  if (!problem.empty()) {
    err << "kiddoc: " << options.replay.string() << " is not a usable recording: " << problem << std::endl;
    return 2;
  }
  const SessionRecording& recording = read.recording;
  if (!recording.freshData)
    err << "kiddoc: the session was recorded on a data folder that was not empty; the replay starts on an empty one" << std::endl;
  // A replay never touches the player's own settings: it runs on an empty folder of its own.
  std::error_code ec;
  // The random suffix keeps replays that run at the same time out of each other's folders.
  std::filesystem::path data = std::filesystem::temp_directory_path(ec) / ("kiddoc-replay-" + std::to_string(std::random_device{}()));
  std::filesystem::remove_all(data, ec);
  std::filesystem::create_directories(data, ec);
  replay.dataDir = data;

  prepareLog(replay);
  const size_t logStart = Log::size();
  int code = 0;
  {
    // The block ends the engine's life before its data folder is removed after the replay.
    Engine engine(engineConfigFor(replay));
    const bool window = !options.headless;
    Renderer& renderer = engine.service<Renderer>();
    if (window && !renderer.openWindow(recording.width, recording.height, "kiddoc replay")) {
      err << "kiddoc: can't open the window" << std::endl;
      std::filesystem::remove_all(data, ec);
      return 1;
    }
    // Comes after the window opens, because that gives the camera the window's real size and the
    // replay needs the recorded one.
    engine.service<Camera>().setScreenSize(recording.width, recording.height);
    if (!start(engine, replay, err)) {
      std::filesystem::remove_all(data, ec);
      return 1;
    }
    SessionReplayer replayer(engine, recording, options.replayCheck);
    // Recorded size changes are carried over to the real window; a headless replay has none, so no
    // handler is set.
    if (window) replayer.setResizeHandler([&engine](int width, int height) { engine.service<Window>().resize(width, height); });
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!replayer.done()) {
      Uint64 begin = SDL_GetPerformanceCounter();
      if (window) {
        // The window's own events stay out of the replay; closing it ends the replay.
        SDL_PumpEvents();
        // Must be asked before the flush, which would throw the close request away with the rest.
        bool closed = SDL_HasEvent(SDL_QUIT);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (closed) break;
      }
      replayer.playFrame();
      if (window) {
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - begin) / ticksPerSecond;
        // Holds a visible replay to about 60 frames a second: after 6 ms of work it sleeps 10 ms.
        // A headless replay runs as fast as it can.
        if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
      }
    }
    // Also reached when the window was closed early, so the replayer still reports and gives the
    // exit code.
    code = replayer.finish(out);
    // What the replayed input made of the scene, judged as after any other run.
    if (int judged = judgeChecks(engine, checks, out, logStart, {}); judged && !code) code = judged;
    finish(engine);
  }
  std::filesystem::remove_all(data, ec);
  return code;
}

}  // namespace kd::app
