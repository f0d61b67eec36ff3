/*
 * Works out the assets folder afresh on each call, trying the override, the environment, the
 * search above the program and the compiled-in path in turn. The search result alone is
 * remembered, so a changed override or variable counts from the next call.
 */
#include "platform/resources/asset_paths.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#ifndef KIDDOC_SOURCE_DIR
#define KIDDOC_SOURCE_DIR "."
#endif

namespace kd {
namespace fs = std::filesystem;

namespace {

fs::path& overrideRoot() {
  static fs::path p;
  return p;
}

// The assets folder found above the running program, looked up once.
const std::optional<fs::path>& besideExecutable() {
  static const std::optional<fs::path> found = []() -> std::optional<fs::path> {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link can't be read, root() falls through to the compiled-in path.
    if (ec || exe.empty()) return std::nullopt;
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets" / "scenes", ec)) return dir / "assets";
      // The parent of "/" is "/" itself, never empty, so without this the loop would not end.
      if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
  }();
  return found;
}

}  // namespace

fs::path AssetPaths::root() {
  if (!overrideRoot().empty()) return overrideRoot();
  if (const char* env = std::getenv("KIDDOC_ASSETS"); env != nullptr && *env != '\0') return fs::path(env);
  if (const auto& found = besideExecutable()) return *found;
  return fs::path(KIDDOC_SOURCE_DIR) / "assets";
}

void AssetPaths::setRoot(const fs::path& root) { overrideRoot() = root; }

fs::path AssetPaths::resolve(const fs::path& sub) { return root() / sub; }

}  // namespace kd
