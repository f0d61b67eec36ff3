#pragma once
// Reading the level file: the text resource "Levels", an XML document
//
//   <xml>
//     <level id="1">
//       <numberOfPhases>4</numberOfPhases>
//       <itemsPerPhase>3,3,3,1</itemsPerPhase>
//       <itemsList>0,1,2,3,4,5,6,7,8,9</itemsList>
//       <itemDependsOnThisItemList>...</itemDependsOnThisItemList>
//       <itemThatNeedsToBeDoneBeforeThisOne>...</itemThatNeedsToBeDoneBeforeThisOne>
//     </level>
//   </xml>
//
// The entry of patient index k is the first "level" whose "id" text is exactly the decimal text of
// k + 1 ("01" never matches). Lists are split at every ","; integers may carry surrounding white
// space and a sign. A phase's count (" 3" reads as 3) must be 1 to 5: the layout stands that many
// tools in its row. A broken entry throws kd::ContentError with one message naming the file, the
// level id and the element, so the level set-up that meets it stops with one log line.
#include <string_view>

#include "game/level/level_definition.h"

class LevelsFile {
 public:
  static constexpr std::string_view kResourceName = "Levels";
  static constexpr std::string_view kFileName = "Levels.xml";

  // Loads the resource "Levels" and reads the entry of patient `selectedCharacterIndex` (0-based).
  static LevelDefinition LoadLevel(int selectedCharacterIndex);
  // The same from text already loaded; `fileName` names the file in error messages.
  static LevelDefinition ParseLevel(std::string_view xmlText, int selectedCharacterIndex,
                                    std::string_view fileName = kFileName);
};
