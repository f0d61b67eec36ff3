#pragma once
// The program's command line: `kiddoc [options]`. parseOptions() checks every value; a bad
// option gives an error text (the caller prints it with the usage and exits with 2).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/culture.h"
#include "platform/host/simulated_host.h"

namespace kd::app {

struct ScreenSize {
  int width = 0;
  int height = 0;
};

struct Options {
  bool help = false;
  bool paths = false;                 // print where the game reads and writes its files
  bool headless = false;
  std::string scene;                  // name in the build list or a scene file; empty: the first scene
  std::optional<int> frames;          // run this many frames (headless: of 1/60 s), then exit
  std::filesystem::path dataDir;      // the settings folder (always set after parsing when known)
  std::filesystem::path picturesDir;  // the user's pictures folder (from the environment)
  std::optional<std::uint32_t> seed;
  std::string now;                    // "YYYY-MM-DDTHH:MM"
  std::string culture = "en-US";
  bool log = false;
  std::optional<ScreenSize> screen;   // headless frame size / initial window size
  std::filesystem::path screenshot;   // headless: written after the frames
  std::filesystem::path screenshotDir;
  std::filesystem::path script;
  std::filesystem::path check;        // expect and dump lines judged after the run's last frame
  std::string platform = "VIVO";
  SimulatedHostMode host = kd::SimulatedHostMode::Reward;
  bool enableAd = true;
  bool bot = false;                   // play the whole game from the first scene (runs headless)
  std::filesystem::path record;       // write the session's input and scene digests to this file
  std::filesystem::path replay;       // play a recorded session back
  bool replayCheck = false;           // compare the replayed scene digests with the recorded ones
  int digestEvery = 1;                // frames between two scene digests of a recording

  // A script and the bot always run headless.
  bool runsHeadless() const { return headless || !script.empty() || bot; }
  // The screen size in effect: --screen, else 720 x 1280 headless or 450 x 800 in a window.
  ScreenSize screenSize() const;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
  bool ok() const { return error.empty(); }
};

// Reads an environment variable (injectable for tests); nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup processEnvironment();

// `args` without the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args, const EnvLookup& env = processEnvironment());

// The default settings folder: $XDG_DATA_HOME/kiddoc, else $HOME/.local/share/kiddoc; empty when
// neither is set.
std::filesystem::path defaultDataDir(const EnvLookup& env);
// The user's pictures folder, where a saved picture is copied: XDG_PICTURES_DIR, else the one
// named in the user-dirs file, else ~/Pictures; empty without a home.
std::filesystem::path defaultPicturesDir(const EnvLookup& env);
// The culture of the user's locale (LC_ALL, LC_MESSAGES, LANG), en-US when none is set.
Culture systemCulture(const EnvLookup& env);

// The --help text (every option, one a line).
std::string usage();

}  // namespace kd::app
