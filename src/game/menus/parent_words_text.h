#pragma once
// Puts a parent's text into the UI text on the same object, in the player's language, when the
// object is created and whenever it is shown again. The key names a row of ParentWords.
#include <string>

#include "platform/core/engine.h"

class ParentWordsText : public kd::Component {
 public:
  // Inspector: the row of ParentWords.
  std::string key;

  // Writes the text now (logged and left as it is for an unknown key or a missing text).
  void Apply();

  static void declareFields(kd::FieldList<ParentWordsText>& f);
  void onCreated() override;
  void onEnabled() override;
};
