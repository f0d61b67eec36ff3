// Patient 0 played headless from the first tool to the last by its end-to-end script, with and
// without the script's screenshots. Reports how many times faster than real time the game runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/app_runner.h"
#include "app/script_driver.h"
#include "app/script_parser.h"
#include "platform/camera/camera.h"
#include "platform/host/host_service.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/resources/asset_paths.h"

namespace {
namespace fs = std::filesystem;

// The path starts at the asset root's parent, so the tests folder has to lie next to the asset
// folder.
fs::path scriptFile() { return kd::AssetPaths::root().parent_path() / "tests" / "e2e" / "patient0.script"; }

// One whole play; returns the game seconds it covered.
double playOnce(const kd::app::Script& script, const fs::path& shots, bool screenshots) {
  kd::app::Options options;
  options.headless = true;
  // Each play gets an engine of its own. With headless set, engineConfigFor fills in the fixed
  // seed and clock start, so the iterations time the same run.
  kd::Engine engine(kd::app::engineConfigFor(options));
  engine.service<kd::Camera>().setScreenSize(720, 1280);
  engine.service<kd::HostService>().setBridge(
      std::make_unique<kd::SimulatedHost>(engine, kd::app::hostConfigFor(options)));
  kd::app::ScriptDriverOptions driverOptions;
  driverOptions.screenshotDir = shots;
  kd::Renderer& renderer = engine.service<kd::Renderer>();
  // Without screenshots the callback answers true and leaves the renderer alone, so the script's
  // screenshot steps still succeed but cost no drawing.
  driverOptions.saveScreenshot = [&](const fs::path& file) { return !screenshots || renderer.saveScreenshot(file); };
  std::ostringstream out;
  kd::app::ScriptDriver driver(engine, out, driverOptions);
  driver.run(script);
  // Unscaled time, so a change of the game's time scale does not distort the comparison with real
  // time.
  const double played = engine.time().unscaledTime;
  engine.notifyQuit();
  return played;
}

void PatientPlayedHeadless(benchmark::State& state) {
  kd::Log::setEcho(false);
  const bool screenshots = state.range(0) != 0;
  const kd::app::Script script = kd::app::parseScriptFile(scriptFile());
  if (!script.ok()) {
    state.SkipWithError("patient0.script can't be read");
    return;
  }
  const fs::path shots = fs::temp_directory_path() / "kiddoc-bench-patient";
  double played = 0;
  for (auto _ : state) played = playOnce(script, shots, screenshots);
  fs::remove_all(shots);
  state.counters["game_s"] = played;
  // Game seconds of all plays over measured seconds: 3 plays of 120 s that take 6 s give 360 / 6 =
  // 60 times real time. UseRealTime below makes the divisor wall time instead of CPU time.
  state.counters["x_real_time"] =
      benchmark::Counter(played * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PatientPlayedHeadless)->ArgName("screenshots")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
