/*
 * Keeps the patient and item progress in class-level fields and mirrors the two progress lists to
 * the settings store as comma-joined text. onCreated must run first: it splits the stored lists,
 * pads short ones, and works out the newest playable patient from the first locked entry. After
 * that the unlock calls change the list in memory and write the whole list back, so memory and
 * store stay in step. The selected patient and the one-shot flags are never stored and start
 * afresh at each creation.
 */
#include "game/state/global_variables.h"

#include <algorithm>

#include "platform/core/decimal_text.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_actions.h"

int GlobalVariables::selectedCharacterIndex = 0;
int GlobalVariables::lastUnlockedCharacterIndex = 0;
bool GlobalVariables::unlockNewLevelWhenLastLevelPassed = true;
std::vector<std::string> GlobalVariables::unlockables;
bool GlobalVariables::playLoadingDepart = false;
bool GlobalVariables::playCharacterUnlockAnimation = false;
std::vector<std::string> GlobalVariables::characterLocks;
bool GlobalVariables::watchingVideoForPotion = false;

namespace {

constexpr const char* kUnlockablesKey = "Unlockables";
constexpr const char* kCharactersKey = "Karakteri";
// The load loop compares entries with this word alone, so an entry holding any other text counts
// as an unlocked patient.
constexpr const char* kLocked = "nein";
constexpr const char* kItemLocked = "0";

// Neighbouring commas and a trailing comma give empty entries, and an empty text gives one empty
// entry, so the result is never an empty list. "ja,,nein" becomes three entries, the middle one
// empty.
std::vector<std::string> splitAtCommas(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    size_t comma = text.find(',', from);
    out.emplace_back(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) return out;
    from = comma + 1;
  }
}

// A stored list shorter than expected gets the locked value in the missing places, so no reader
// ever runs past its end.
void padTo(std::vector<std::string>& entries, size_t count, const char* filler, const char* key) {
  // Longer lists are left as they are; extra entries survive and are written back with the next
  // save.
  if (entries.size() >= count) return;
  kd::Log::error(std::string("GlobalVariables: stored \"") + key + "\" has " + kd::decimal(static_cast<int>(entries.size())) +
                 " entries instead of " + kd::decimal(static_cast<int>(count)) + "; the missing ones read \"" + filler + "\"");
  entries.resize(count, filler);
}

}  // namespace

void GlobalVariables::onCreated() {
  auto& settings = engine().settings();

  unlockNewLevelWhenLastLevelPassed = true;
  playCharacterUnlockAnimation = false;
  engine().service<kd::Input>().setMultiTouchEnabled(false);
  playLoadingDepart = false;

  // A first run has no entry yet, so the list starts fully locked and is stored at once.
  if (settings.hasKey(kUnlockablesKey)) {
    unlockables = splitAtCommas(settings.getString(kUnlockablesKey));
    padTo(unlockables, kUnlockableCount, kItemLocked, kUnlockablesKey);
  } else {
    unlockables.assign(kUnlockableCount, kItemLocked);
    settings.setString(kUnlockablesKey, JoinEntries(unlockables));
  }

  gameObject().markPersistent();

  if (settings.hasKey(kCharactersKey)) {
    characterLocks = splitAtCommas(settings.getString(kCharactersKey));
    padTo(characterLocks, kCharacterCount, kLocked, kCharactersKey);
    // No locked patient left means every patient is playable.
    int last = kCharacterCount - 1;
    // The chain is unlocked in order, so the first locked entry marks its end:
    // "ja,sugi,nein,nein,nein" stops at 2 and gives 1 as the newest playable patient.
    for (size_t i = 0; i < characterLocks.size(); ++i) {
      if (characterLocks[i] == kLocked) {
        kd::Log::info(kd::decimal(static_cast<int>(i)));
        last = static_cast<int>(i) - 1;
        break;
      }
    }
    // A locked entry 0 would give -1, and a list longer than the patient count could give too high
    // an index; the clamp keeps the result between 0 and 4.
    lastUnlockedCharacterIndex = std::clamp(last, 0, kCharacterCount - 1);
  } else {
    characterLocks = {"ja", kLocked, kLocked, kLocked, kLocked};
    settings.setString(kCharactersKey, JoinEntries(characterLocks));
    lastUnlockedCharacterIndex = 0;
  }

  selectedCharacterIndex = 0;
  watchingVideoForPotion = false;
}

void GlobalVariables::DisableLog(const std::string& /*msg*/) { kd::Log::setEnabled(false); }

std::string_view GlobalVariables::UnlockWord(int characterIndex) {
  static constexpr std::string_view kWords[kCharacterCount] = {"ja", "sugi", "bugi", "botko", "smotko"};
  if (characterIndex < 0 || characterIndex >= kCharacterCount) return {};
  return kWords[characterIndex];
}

bool GlobalVariables::UnlockNextPatient() {
  // Only finishing the newest patient extends the chain. With patients 0 to 2 open, finishing
  // patient 1 again changes nothing, while finishing patient 2 opens patient 3.
  if (!unlockNewLevelWhenLastLevelPassed || selectedCharacterIndex != lastUnlockedCharacterIndex) return false;
  const int finished = selectedCharacterIndex;
  if (finished < 0 || finished + 1 >= kCharacterCount) return false;  // the last patient unlocks nothing
  const auto next = static_cast<size_t>(finished + 1);
  if (characterLocks.size() <= next) return false;  // never initialised from the store
  characterLocks[next] = std::string(UnlockWord(finished + 1));
  lastUnlockedCharacterIndex = finished + 1;
  auto& settings = kd::engine().settings();
  settings.setString(kCharactersKey, JoinEntries(characterLocks));
  // Flushed right away, so the new patient does not wait for a later write of the store.
  settings.flush();
  playCharacterUnlockAnimation = true;
  return true;
}

// Each index has its own marker: item 0 gives "107", item 1 "114" and item 11 "184". Changing the
// formula would make items already stored as unlocked read as locked.
std::string GlobalVariables::UnlockMarker(int lockIndex) { return kd::decimal((lockIndex + 1) * 7 + 100); }

bool GlobalVariables::IsItemUnlocked(int lockIndex) {
  // Before the list is loaded it is empty, so every index falls out here and reads as locked.
  if (lockIndex < 0 || static_cast<size_t>(lockIndex) >= unlockables.size()) return false;
  return unlockables[static_cast<size_t>(lockIndex)] == UnlockMarker(lockIndex);
}

bool GlobalVariables::UnlockItem(int lockIndex) {
  if (lockIndex < 0 || static_cast<size_t>(lockIndex) >= unlockables.size()) return false;
  unlockables[static_cast<size_t>(lockIndex)] = UnlockMarker(lockIndex);
  kd::engine().settings().setString(kUnlockablesKey, JoinEntries(unlockables));
  return true;
}

// The inverse of splitAtCommas as long as no entry contains a comma, which holds for the words and
// decimal markers written here.
std::string GlobalVariables::JoinEntries(const std::vector<std::string>& entries) {
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ',';
    out += entries[i];
  }
  return out;
}

int GlobalVariables::SelectedCharacterIndexAtNextCreation(const kd::Engine& engine, bool sceneMakesBootObjects) {
  if (!sceneMakesBootObjects) return selectedCharacterIndex;
  // A living persistent object keeps its fields, so the current choice stands; otherwise the
  // coming onCreated sets the choice to 0, and that value is given ahead of time.
  for (const auto& root : engine.roots())
    if (root->persistent() && root->get<GlobalVariables>()) return selectedCharacterIndex;
  return 0;
}

// Touches memory only. The stored lists stay, and the next onCreated reads them again.
void GlobalVariables::ResetClassState() {
  selectedCharacterIndex = 0;
  lastUnlockedCharacterIndex = 0;
  unlockNewLevelWhenLastLevelPassed = true;
  unlockables.clear();
  playLoadingDepart = false;
  playCharacterUnlockAnimation = false;
  characterLocks.clear();
  watchingVideoForPotion = false;
}

KD_REGISTER_COMPONENT(GlobalVariables, "GlobalVariables");

// A scene's patient picker chooses whose level comes next, as the patient selection does.
static const bool kSelectCharacterAction = kd::UiActions::add<GlobalVariables>(
    "SelectCharacter", std::function<void(GlobalVariables&, const std::string&)>([](GlobalVariables& g, const std::string& argument) {
      const auto index = kd::UiActions::intArgument(argument);
      if (!index || *index < 0 || *index >= GlobalVariables::kCharacterCount) {
        kd::Log::error(g.describe() + ": SelectCharacter needs a patient index from 0 to 4, not \"" + argument + "\"");
        return;
      }
      GlobalVariables::selectedCharacterIndex = *index;
    }));
