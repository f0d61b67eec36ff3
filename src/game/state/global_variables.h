#pragma once
// The process-wide state of the game: the chosen patient, how far the chain of patients is
// unlocked, which lockable items a rewarded video unlocked, and the one-shot flags that carry an
// intent from one scene to the next. Everything is class-level, so any component reads and
// writes it directly. Two store entries back it: "Unlockables" and "Karakteri".
//
// The component is created once per process, before the patient selection; every creation
// rebuilds the whole state from the settings store and keeps its object across scene loads.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

class GlobalVariables : public kd::Component {
 public:
  static constexpr int kCharacterCount = 5;
  static constexpr int kUnlockableCount = 12;

  static int selectedCharacterIndex;
  static int lastUnlockedCharacterIndex;
  static bool unlockNewLevelWhenLastLevelPassed;
  static std::vector<std::string> unlockables;
  static bool playLoadingDepart;
  static bool playCharacterUnlockAnimation;
  static std::vector<std::string> characterLocks;
  static bool watchingVideoForPotion;

  // Switches the engine log off for the rest of the process; `msg` is not used.
  void DisableLog(const std::string& msg);

  // Run when the player leaves a finished level for the next patient: when the newest patient
  // was just finished, the following one is unlocked, "Karakteri" is written and flushed and the
  // unlock animation is asked for. True when a patient was unlocked.
  static bool UnlockNextPatient();

  // The word stored in `characterLocks` for an unlocked patient (1 to 4); "ja" for patient 0;
  // "" for anything else.
  static std::string_view UnlockWord(int characterIndex);

  // The one rule that turns a lock index into the marker of an unlocked item (never "0").
  static std::string UnlockMarker(int lockIndex);
  // True when entry `lockIndex` of `unlockables` holds that item's marker.
  static bool IsItemUnlocked(int lockIndex);
  // Writes the item's marker into `unlockables` and stores the whole list as "Unlockables".
  // False (nothing changed) for an index outside the list.
  static bool UnlockItem(int lockIndex);

  // Joins entries with "," the way both keys are stored.
  static std::string JoinEntries(const std::vector<std::string>& entries);

  // The patient that a component of the scene about to be built reads at its creation: the one
  // chosen, or 0 when no game state is alive yet and the scene's boot objects will make one
  // (it starts from 0: a scene started on its own).
  static int SelectedCharacterIndexAtNextCreation(const kd::Engine& engine, bool sceneMakesBootObjects);

  // Puts every class-level field back to its value before any creation (a restart of the game, a new test world).
  static void ResetClassState();

  void onCreated() override;
};
