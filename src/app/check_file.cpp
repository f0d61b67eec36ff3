#include "app/check_file.h"

namespace kd::app {

Script parseCheckFile(const std::filesystem::path& file) {
  Script script = parseScriptFile(file);
  if (!script.ok()) return script;
  for (const auto& c : script.commands) {
    if (c.isCheck() || c.kind == CommandKind::Dump) continue;
    const std::filesystem::path& from = c.source.empty() ? script.file : c.source;
    script.errors.push_back(from.string() + ":" + std::to_string(c.line) + ": \"" + c.text +
                            "\": a check file holds only expect and dump lines");
  }
  return script;
}

int runCheckFile(Engine& engine, const Script& checks, std::ostream& out, ScriptDriverOptions options) {
  // Checks run no frame and need no restart; a restart line never gets this far.
  options.restart = nullptr;
  // A window run usually ends because the game was told to quit; every line is still judged.
  options.stopWhenTheGameQuits = false;
  ScriptDriver driver(engine, out, std::move(options));
  return driver.run(checks).exitCode();
}

}  // namespace kd::app
