/*
 * Finds a text file by name in the resources folder and returns its contents. load first judges
 * the name as text, then takes the first candidate that exists and compares real paths, so links
 * are followed before the decision. Each refusal or failure is logged and gives nullopt.
 */
#include "platform/resources/text_resources.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/file_reader.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

// True when `inner` (both made canonical) lies inside `outer`.
bool isInside(const fs::path& inner, const fs::path& outer) {
  // Compared part by part, not as text, so "/a/resources2/x" isn't taken to lie inside
  // "/a/resources".
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return true;
}

}  // namespace

fs::path TextResources::folder() { return AssetPaths::root() / "resources"; }

std::optional<std::string> TextResources::load(std::string_view nameOrPath) {
  std::string name(nameOrPath);
  // Done before the checks, so that "..\x" is split into parts and refused on platforms where a
  // backslash is no separator.
  for (char& c : name)
    if (c == '\\') c = '/';
  const fs::path rel(name);
  bool escapes = name.empty() || rel.is_absolute() || rel.has_root_path();
  for (const auto& part : rel)
    if (part == "..") escapes = true;
  if (escapes) {
    Log::error("resources: refused to load \"" + std::string(nameOrPath) + "\": not a name inside the resources folder");
    return std::nullopt;
  }

  const fs::path base = folder();
  std::error_code ec;
  // The order decides between files of one name: for "level", level.xml wins over level.txt.
  for (const char* ext : {"", ".xml", ".txt", ".json"}) {
    const fs::path candidate = base / fs::path(name + ext);
    if (!fs::is_regular_file(candidate, ec)) continue;
    // A link inside the folder must not lead out of it either.
    const fs::path real = fs::canonical(candidate, ec);
    const fs::path realBase = fs::canonical(base, ec);
    // The second canonical call can clear an error of the first, but the empty path a failure
    // returns is inside no folder and is refused too.
    if (ec || !isInside(real, realBase)) {
      Log::error("resources: refused to load " + candidate.string() + ": it leads outside the resources folder");
      return std::nullopt;
    }
    std::string error;
    auto read = readContentFile(candidate, error);
    if (!read) {
      Log::error("resources: cannot read " + candidate.string() + ": " + error);
      return std::nullopt;
    }
    std::string text = std::move(*read);
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
  }
  Log::warning("resources: " + (base / rel).string() + " not found (also tried .xml, .txt, .json)");
  return std::nullopt;
}

}  // namespace kd
