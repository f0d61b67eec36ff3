#pragma once
// Plays a parsed script against a running engine. Time goes in frames of exactly 1/60 s.
//
//   scene NAME|FILE   a plain scene change, then one frame (relative files: the script's folder
//                     first, then assets/scenes)
//   frames N, wait S  N frames / S seconds of frames
//   down, move, up, tap   the pointer at an object's centre on screen (the first active object
//                     at PATH) or at a screen pixel; down and up run one frame each, a move over
//                     SECONDS goes in a straight line, one step and one frame at a time; tap is
//                     down, frame, up, frame
//   key back, pause, resume, quit   fed like the platform does, then one frame (quit ends the run)
//   host OBJECT METHOD [ARG]   delivers a host message at once
//   answer reward|fail         answers the oldest pending rewarded video of the simulated host
//   restart [--now T] [--culture C] [--host M]   ends this run of the program (its quit notices, the
//                     settings written) and starts it again on the same data folder and first
//                     scene, as a new process: class-level state is fresh, the simulated host new
//                     (its calls start empty). Options left out keep their values; no frame runs
//   expect ...        checks; a failed one prints "FILE:LINE: COMMAND: found WHAT" and the run
//                     goes on. "log" looks at texts since the previous `expect log` (which moves
//                     the mark) and "nolog" since the same mark; "sound" and "hostcall" look at
//                     what happened since the previous check of their kind, "nohostcall" since
//                     the same mark as "hostcall". "timescale" compares within 1e-3. "pixel" reads the
//                     screenshot taken since the last frame, or renders one now (origin bottom left).
//   dump PATH         prints the object's subtree as one line of JSON
//   screenshot FILE   writes a PNG (relative to the screenshot folder, else the current folder;
//                     a name that would leave the screenshot folder fails the command)
// A command that can't be carried out (no such object, nothing to answer) prints
// "FILE:LINE: COMMAND: WHY" and counts as a failed check. At the end: "N passed, M failed".
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/script_parser.h"
#include "platform/core/engine.h"

namespace kd::app {

struct ScriptDriverOptions {
  std::filesystem::path screenshotDir;  // empty: relative screenshots go to the current folder
  size_t logStart = 0;                  // the first log entry `expect log` looks at
  // Draws the current frame into a PNG file; empty when there is no renderer.
  std::function<bool(const std::filesystem::path&)> saveScreenshot;
  // Clip names (file names or stems) of the sounds started since the previous call; empty when
  // sounds are not tracked.
  std::function<std::vector<std::string>()> takeStartedSounds;
  // Ends the running engine and starts the program again with a new --now, --culture and --host
  // (empty: as before); the new engine, or nullptr when it could not start. Empty: no restarts.
  std::function<Engine*(const ScriptCommand& restart)> restart;
  // A script stops when the game quits; checks judged once the run is over (a check file) go on.
  bool stopWhenTheGameQuits = true;
};

struct ScriptResult {
  int passed = 0;
  int failed = 0;
  bool quit = false;  // the script (or the game) quit before the end
  int exitCode() const { return failed == 0 ? 0 : 1; }
};

class ScriptDriver {
 public:
  ScriptDriver(Engine& engine, std::ostream& out, ScriptDriverOptions options = {});

  // Runs every command (stops early on quit) and prints the summary line.
  ScriptResult run(const Script& script);

  // True when a field's dumped JSON matches the expected text: JSON compared as JSON (numbers
  // within 1e-3, also inside lists), a text field also matching the bare text (where "*" stands
  // for any run of characters).
  static bool fieldMatches(const nlohmann::json& actual, const std::string& expected);
  // The object's dump with each object's centre on screen ("screen": [x, y]).
  static nlohmann::json dumpWithScreen(Engine& engine, const GameObject& object);

 private:
  void execute(const ScriptCommand& c);
  void check(const ScriptCommand& c, bool held, const std::string& found);
  void failCommand(const ScriptCommand& c, const std::string& why);
  void frame();
  void frames(int count);
  bool pointerAt(const ScriptCommand& c, Vec2& screen);
  std::filesystem::path resolveSceneFile(const std::string& nameOrFile) const;
  std::filesystem::path screenshotPath(const std::string& file) const;
  void expectPixel(const ScriptCommand& c);

  Engine* engine_;  // replaced by a restart
  std::ostream& out_;
  ScriptDriverOptions options_;
  const Script* script_ = nullptr;
  ScriptResult result_;
  Vec2 pointer_;
  bool held_ = false;
  size_t logMark_ = 0;
  size_t hostCallMark_ = 0;
  std::filesystem::path lastShot_;
  uint64_t lastShotFrame_ = 0;
};

}  // namespace kd::app
