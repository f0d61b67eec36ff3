#include "app/app_runner.h"

#include <SDL.h>

#include <algorithm>

#include "app/script_driver.h"
#include "app/script_parser.h"
#include "platform/audio/audio_system.h"
#include "platform/camera/camera.h"
#include "platform/host/host_service.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"

namespace kd::app {
namespace {

constexpr const char* kDefaultNow = "2026-01-05T10:00";
constexpr std::uint32_t kDefaultHeadlessSeed = 1;

// Engine, host and first scene; false (with a message) when the scene can't be loaded.
bool start(Engine& engine, const Options& options, std::ostream& err) {
  engine.service<HostService>().setBridge(std::make_unique<SimulatedHost>(engine, hostConfigFor(options)));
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

void finish(Engine& engine) {
  if (!engine.quitNotified()) engine.notifyQuit();
}

void prepareLog(const Options& options) {
  Log::setEnabled(true);
  Log::setAlwaysShow(options.log);
}

}  // namespace

EngineConfig engineConfigFor(const Options& options) {
  EngineConfig config;
  config.dataDir = options.dataDir;
  config.culture = options.culture;
  config.headless = options.runsHeadless();
  if (options.seed) {
    config.seed = *options.seed;
    config.seeded = true;
  } else if (config.headless) {
    config.seed = kDefaultHeadlessSeed;
    config.seeded = true;
  }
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

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.ok()) {
    err << "kiddoc: " << parsed.error << "\n\n" << usage();
    return 2;
  }
  if (parsed.options.help) {
    out << usage();
    return 0;
  }
  return parsed.options.runsHeadless() ? runHeadless(parsed.options, out, err) : runWindow(parsed.options, out, err);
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
  prepareLog(options);
  const size_t logStart = Log::size();
  if (options.dataDir.empty()) Log::warning("No data folder: the settings are kept in memory only");
  const ScreenSize screen = options.screenSize();
  // The engine of this run; a script's restart replaces it with a new one on the same folder.
  Options current = options;
  auto engine = std::make_unique<Engine>(engineConfigFor(current));
  engine->service<Camera>().setScreenSize(screen.width, screen.height);
  if (!start(*engine, current, err)) return 1;

  auto screenshot = [&](const std::filesystem::path& file) { return engine->service<Renderer>().saveScreenshot(file); };

  engine->runFrames(options.frames.value_or(options.script.empty() ? 1 : 0));

  int code = 0;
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
    driverOptions.restart = [&](const ScriptCommand& restart) -> Engine* {
      finish(*engine);
      engine.reset();
      if (!restart.now.empty()) current.now = restart.now;
      if (!restart.culture.empty()) current.culture = restart.culture;
      if (auto host = simulatedHostModeByName(restart.host)) current.host = *host;
      soundMark = 0;
      Log::setEnabled(true);  // a new process starts with the log on
      engine = std::make_unique<Engine>(engineConfigFor(current));
      engine->service<Camera>().setScreenSize(screen.width, screen.height);
      return start(*engine, current, err) ? engine.get() : nullptr;
    };
    ScriptDriver driver(*engine, out, driverOptions);
    code = driver.run(script).exitCode();
  }
  if (!options.screenshot.empty() && !screenshot(options.screenshot)) {
    err << "kiddoc: can't write the screenshot " << options.screenshot.string() << std::endl;
    code = code ? code : 1;
  }
  finish(*engine);
  return code;
}

int runWindow(const Options& options, std::ostream& /*out*/, std::ostream& err) {
  prepareLog(options);
  if (options.dataDir.empty()) Log::warning("No data folder: the settings are kept in memory only");
  Engine engine(engineConfigFor(options));
  Renderer& renderer = engine.service<Renderer>();
  const ScreenSize size = options.screenSize();
  if (!renderer.openWindow(size.width, size.height, "kiddoc")) {
    err << "kiddoc: can't open the window" << std::endl;
    return 1;
  }
  if (!start(engine, options, err)) return 1;

  // Frames keep to about 60 a second, so physics, sequences and animation stay on time; between
  // them the loop sleeps in the event wait, and a still screen is neither drawn nor presented.
  // An event wakes the loop early, but frames never come closer than kShortestFrame.
  constexpr double kFrame = 1.0 / 60.0;
  constexpr double kShortestFrame = 1.0 / 240.0;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  auto secondsSince = [&](Uint64 since) { return static_cast<double>(SDL_GetPerformanceCounter() - since) / ticksPerSecond; };
  Uint64 last = SDL_GetPerformanceCounter();
  int framesLeft = options.frames.value_or(-1);
  while (!engine.quitRequested() && framesLeft != 0) {
    renderer.pumpEvents();
    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = static_cast<double>(now - last) / ticksPerSecond;
    last = now;
    engine.frame(std::clamp(elapsed, 0.0, 0.1));
    if (framesLeft > 0) --framesLeft;
    if (framesLeft == 0 || engine.quitRequested()) break;
    renderer.waitForEvent(kFrame - secondsSince(now));
    if (double early = kShortestFrame - secondsSince(now); early > 0) SDL_Delay(static_cast<Uint32>(early * 1000.0) + 1);
  }
  int code = 0;
  if (!options.screenshot.empty() && !renderer.saveScreenshot(options.screenshot)) {
    err << "kiddoc: can't write the screenshot " << options.screenshot.string() << std::endl;
    code = 1;
  }
  finish(engine);
  return code;
}

}  // namespace kd::app
