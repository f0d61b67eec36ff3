/*
 * Turns one patient's entry of the level XML into a LevelDefinition, checking it on the way so
 * that the layout gets lists it can index. LoadLevel fetches the text and hands it to ParseLevel,
 * which looks for the matching id and passes that node to readEntry. There an EntryReader fetches
 * each element and converts its numbers, and the first problem met ends the reading with a
 * ContentError. A patient without an entry is no error: the caller gets a definition that
 * readEntry never marked as found.
 */
#include "game/level/levels_file.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/decimal_text.h"
#include "platform/resources/text_resources.h"
#include "platform/resources/xml_document.h"

namespace {

constexpr int kMostToolsInAPhase = 5;

// The pieces are views into `text`, so its owner must outlive them. Empty pieces are kept: "3,,1"
// gives three pieces, "3,1," ends with an empty one, and empty text gives one empty piece, which
// parseInteger later turns down.
std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> out;
  size_t from = 0;
  for (;;) {
    size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) {
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
}

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return, whatever the locale.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Decimal integer text: surrounding white space and one leading sign allowed, 32-bit range.
std::optional<int> parseInteger(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would accept a minus of its own, so without this test "+-5" or "--5" would pass as
  // a number.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // Wider than int, so that the magnitude of "-2147483648", one more than the largest int, still
  // fits before the sign is applied.
  long long magnitude = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Stopping short of the end means trailing characters, so "3x" and "3 4" are rejected rather
  // than read as 3.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  long long value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// Names the file, the entry and the element in every complaint.
class EntryReader {
 public:
  // Only the id is owned; the file name and the node are borrowed and must outlive the reader.
  EntryReader(std::string_view file, const kd::XmlNode& node, std::string id) : file_(file), node_(node), id_(std::move(id)) {}

  [[noreturn]] void fail(std::string_view element, const std::string& what) const {
    throw kd::ContentError(std::string(file_) + ": level \"" + id_ + "\": element \"" + std::string(element) + "\"" + what);
  }

  std::string text(std::string_view element) const {
    kd::XmlNode child = node_.child(element);
    if (!child.valid()) fail(element, " is missing");
    return child.innerText();
  }

  // `entry` counts from 0 but the message counts from 1: index 2 is reported as "entry 3".
  int integer(std::string_view element, std::string_view text, std::optional<size_t> entry = std::nullopt) const {
    auto value = parseInteger(text);
    if (!value)
      fail(element, (entry ? ", entry " + kd::decimal(static_cast<long long>(*entry) + 1) : std::string()) + ": \"" +
                        std::string(text) + "\" is not a whole number");
    return *value;
  }

 private:
  std::string_view file_;
  const kd::XmlNode& node_;
  std::string id_;
};

LevelDefinition readEntry(std::string_view file, const kd::XmlNode& node, std::string id) {
  // The reader gets its own copy of the id, because the original is moved into the definition
  // below.
  EntryReader reader(file, node, id);
  LevelDefinition def;
  def.found = true;
  def.id = std::move(id);

  def.numberOfPhases = reader.integer("numberOfPhases", reader.text("numberOfPhases"));
  // Has to come before the casts to size_t below, where a negative count would turn into a huge
  // one.
  if (def.numberOfPhases < 0) reader.fail("numberOfPhases", ": " + kd::decimal(def.numberOfPhases) + " phases");

  // These four strings stay alive as locals because the split lists only point into them.
  const std::string perPhaseText = reader.text("itemsPerPhase");
  const std::string itemsText = reader.text("itemsList");
  const std::string dependsText = reader.text("itemDependsOnThisItemList");
  const std::string beforeText = reader.text("itemThatNeedsToBeDoneBeforeThisOne");
  const auto perPhase = splitAtCommas(perPhaseText);
  const auto items = splitAtCommas(itemsText);
  const auto depends = splitAtCommas(dependsText);
  const auto before = splitAtCommas(beforeText);

  // Extra per-phase entries are never used; a missing one would stop the layout half-way.
  if (perPhase.size() < static_cast<size_t>(def.numberOfPhases))
    reader.fail("itemsPerPhase", " has " + kd::decimal(static_cast<long long>(perPhase.size())) + " entries for " +
                                     kd::decimal(def.numberOfPhases) + " phases");
  // Every piece is kept as raw text, but only the first numberOfPhases are parsed: with 2 phases,
  // "3,2,x" gives three texts and the counts 3 and 2.
  for (size_t p = 0; p < perPhase.size(); ++p) {
    def.itemsPerPhase.emplace_back(perPhase[p]);
    if (p >= static_cast<size_t>(def.numberOfPhases)) continue;
    // The layout stands 1 to 5 tools in a row; any other count would leave the phase empty and
    // the level impossible to finish.
    const int count = reader.integer("itemsPerPhase", perPhase[p], p);
    if (count < 1 || count > kMostToolsInAPhase)
      reader.fail("itemsPerPhase", ", entry " + kd::decimal(static_cast<long long>(p) + 1) + ": " + kd::decimal(count) +
                                       " tools, a phase has 1 to 5");
    def.phaseItemCounts.push_back(count);
  }

  const auto tooShort = [&](std::string_view element, size_t size) {
    reader.fail(element, " has " + kd::decimal(static_cast<long long>(size)) + " entries, fewer than the " +
                             kd::decimal(static_cast<long long>(items.size())) + " of \"itemsList\"");
  };
  // Both lists run parallel to itemsList and are indexed with its positions below. Longer ones are
  // accepted and their surplus is never read.
  if (depends.size() < items.size()) tooShort("itemDependsOnThisItemList", depends.size());
  if (before.size() < items.size()) tooShort("itemThatNeedsToBeDoneBeforeThisOne", before.size());
  for (size_t j = 0; j < items.size(); ++j) {
    def.thisCharacterItemsIndices.push_back(reader.integer("itemsList", items[j], j));
    def.itemDependOnThisItemIndices.push_back(reader.integer("itemDependsOnThisItemList", depends[j], j));
    def.itemNeedToBeDoneBeforeIndices.push_back(reader.integer("itemThatNeedsToBeDoneBeforeThisOne", before[j], j));
  }
  return def;
}

}  // namespace

LevelDefinition LevelsFile::LoadLevel(int selectedCharacterIndex) {
  auto text = kd::TextResources::load(kResourceName);
  if (!text) throw kd::ContentError(std::string(kFileName) + ": the level file is missing");
  return ParseLevel(*text, selectedCharacterIndex, kFileName);
}

LevelDefinition LevelsFile::ParseLevel(std::string_view xmlText, int selectedCharacterIndex, std::string_view fileName) {
  kd::XmlDocument document;
  std::string error;
  if (!document.parse(xmlText, error))
    throw kd::ContentError(std::string(fileName) + ": not a readable XML document: " + error);

  // Widened before adding 1, so the largest int can't overflow. Index 0 looks for the id "1".
  const std::string wanted = kd::decimal(static_cast<long long>(selectedCharacterIndex) + 1);
  const auto levels = document.selectNodes("/xml/level");
  for (size_t n = 0; n < levels.size(); ++n) {
    auto id = levels[n].attribute("id");
    if (!id)
      throw kd::ContentError(std::string(fileName) + ": level entry " + kd::decimal(static_cast<long long>(n) + 1) +
                             " has no attribute \"id\"");
    // The search ends at the first match, so a duplicate id or a broken entry further down goes
    // unnoticed, while an entry without an id ahead of the match throws.
    if (*id == wanted) return readEntry(fileName, levels[n], *id);
  }
  LevelDefinition none;
  none.id = wanted;
  return none;
}
