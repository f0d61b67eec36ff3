/*
 * Works out the folder afresh on every call and stores no result, so a changed variable, override
 * or assets root counts from the next get().
 */
#include "platform/resources/built_content_folder.h"

#include <cstdlib>
#include <utility>

#include "platform/resources/asset_paths.h"

namespace kd {
namespace fs = std::filesystem;

// Only the pointer to the variable's name is kept, so that string must outlive this object.
BuiltContentFolder::BuiltContentFolder(const char* environmentVariable, fs::path buildFolder)
    : environmentVariable_(environmentVariable), buildFolder_(std::move(buildFolder)) {}

fs::path BuiltContentFolder::fromEnvironment() const {
  const char* env = std::getenv(environmentVariable_);
  return env != nullptr && *env != '\0' ? fs::path(env) : fs::path();
}

fs::path BuiltContentFolder::get() const {
  if (!chosen_.empty()) return chosen_;
  if (fs::path env = fromEnvironment(); !env.empty()) return env;
  return AssetPaths::builtFolder(buildFolder_);
}

bool BuiltContentFolder::chosenByHand() const { return !chosen_.empty() || !fromEnvironment().empty(); }

}  // namespace kd
