#include "app/script_paths.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace kd::app {
namespace {

// Entry `index` of the first component field called `field` on `owner`.
nlohmann::json listEntry(const GameObject& owner, std::string_view field, size_t index) {
  for (auto& component : owner.components()) {
    if (!component->type()) continue;
    const FieldInfo* info = component->type()->field(std::string(field));
    if (!info) continue;
    nlohmann::json list = info->write(*component);
    if (!list.is_array() || index >= list.size()) return {};
    return list[index];
  }
  return {};
}

std::optional<size_t> wholeNumber(std::string_view text) {
  size_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "field[index]" read on `owner`; the index is a number or itself "field[index]" of the same
// owner holding a number (a potion shelf is indexed by the numbers on the board).
nlohmann::json entryOf(const GameObject& owner, std::string_view reference) {
  size_t open = reference.find('[');
  if (open == std::string_view::npos || reference.back() != ']') return {};
  std::string_view inner = reference.substr(open + 1, reference.size() - open - 2);
  std::optional<size_t> index = wholeNumber(inner);
  if (!index) {
    nlohmann::json nested = entryOf(owner, inner);
    if (!nested.is_number_integer() || nested.get<long long>() < 0) return {};
    index = static_cast<size_t>(nested.get<long long>());
  }
  return listEntry(owner, reference.substr(0, open), *index);
}

// The end of the "field[...]" reference that starts at `from`: its brackets balanced.
size_t referenceEnd(const std::string& path, size_t from) {
  int depth = 0;
  for (size_t i = from; i < path.size(); ++i) {
    if (path[i] == '[') ++depth;
    if (path[i] == ']' && --depth == 0) return i + 1;
  }
  return std::string::npos;
}

}  // namespace

GameObject* findScriptObject(Engine& engine, const std::string& path) {
  size_t hash = path.find('#');
  if (hash == std::string::npos) return engine.find(path);
  GameObject* owner = engine.find(path.substr(0, hash));
  size_t end = referenceEnd(path, hash + 1);
  if (!owner || end == std::string::npos) return nullptr;
  nlohmann::json entry = entryOf(*owner, std::string_view(path).substr(hash + 1, end - hash - 1));
  if (!entry.is_string() || entry.get<std::string>().empty()) return nullptr;
  return findScriptObject(engine, entry.get<std::string>() + path.substr(end));
}

}  // namespace kd::app
