#include "platform/resources/asset_paths.h"

#include <cstdlib>
#include <system_error>

#ifndef KIDDOC_SOURCE_DIR
#define KIDDOC_SOURCE_DIR "."
#endif
// The installed assets relative to the installed program's folder (bin/ -> ../share/kiddoc).
#ifndef KIDDOC_INSTALLED_ASSETS
#define KIDDOC_INSTALLED_ASSETS "../share/kiddoc"
#endif

namespace kd {
namespace fs = std::filesystem;

namespace {

// The installed folders of content made by the build sit here, apart from the source assets'
// own folders, so one named like a source folder ("sounds") never stands in for it.
constexpr const char* kBuiltContent = "built";

fs::path& overrideRoot() {
  static fs::path p;
  return p;
}

bool holdsScenes(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "scenes", ec);
}

// The assets folder of the running program, looked up once.
const std::optional<fs::path>& besideExecutable() {
  static const std::optional<fs::path> found = []() -> std::optional<fs::path> {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return AssetPaths::findBeside(exe.parent_path());
  }();
  return found;
}

}  // namespace

std::optional<fs::path> AssetPaths::findBeside(const fs::path& programFolder) {
  if (programFolder.empty()) return std::nullopt;
  const fs::path installed = (programFolder / KIDDOC_INSTALLED_ASSETS).lexically_normal();
  if (holdsScenes(installed)) return installed;
  for (fs::path dir = programFolder; !dir.empty(); dir = dir.parent_path()) {
    if (holdsScenes(dir / "assets")) return dir / "assets";
    if (dir == dir.parent_path()) break;
  }
  return std::nullopt;
}

fs::path AssetPaths::root() {
  if (!overrideRoot().empty()) return overrideRoot();
  if (const char* env = std::getenv("KIDDOC_ASSETS"); env != nullptr && *env != '\0') return fs::path(env);
  if (const auto& found = besideExecutable()) return *found;
  return fs::path(KIDDOC_SOURCE_DIR) / "assets";
}

void AssetPaths::setRoot(const fs::path& root) { overrideRoot() = root; }

fs::path AssetPaths::resolve(const fs::path& sub) { return root() / sub; }

fs::path AssetPaths::builtFolder(const fs::path& buildFolder) {
  fs::path folder = buildFolder.lexically_normal();
  if (!folder.empty() && folder.filename().empty()) folder = folder.parent_path();  // "dir/"
  const fs::path name = folder.filename();
  if (name.empty() || name == "." || name == "..") return buildFolder;
  std::error_code ec;
  if (fs::path installed = root() / kBuiltContent / name; fs::is_directory(installed, ec)) return installed;
  return buildFolder;
}

}  // namespace kd
