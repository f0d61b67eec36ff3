#pragma once
// A check file (--check FILE): the `expect` and `dump` lines of the script grammar, judged on the
// live scene once the run's last frame is over, in a window run as well as headless. A test can
// so drive a real window from outside (pointer events through the window system) and judge what
// the game made of them. Every other script command would change the scene being judged, so a
// check file that holds one is refused as a whole.
#include <filesystem>
#include <ostream>

#include "app/script_driver.h"
#include "app/script_parser.h"

namespace kd::app {

// Reads and parses the file; besides the script grammar's errors, each line that is not an
// `expect` or a `dump` is one error ("FILE:LINE: ...").
Script parseCheckFile(const std::filesystem::path& file);

// Judges every line against the engine's scene as it stands, prints each failed line and the
// summary "N passed, M failed"; the exit code is 1 when a line failed.
int runCheckFile(Engine& engine, const Script& checks, std::ostream& out, ScriptDriverOptions options);

}  // namespace kd::app
