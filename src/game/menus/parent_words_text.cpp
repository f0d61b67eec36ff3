/*
 * Fills the UI text beside the component from ParentWords; creation and every enabling both run
 * Apply, so a text shown again is looked up afresh.
 */
#include "game/menus/parent_words_text.h"

#include "game/words/parent_words.h"
#include "platform/log/log.h"
#include "platform/ui/text.h"

KD_REGISTER_COMPONENT(ParentWordsText, "ParentWordsText");

void ParentWordsText::declareFields(kd::FieldList<ParentWordsText>& f) { f.setting("key", &ParentWordsText::key); }

void ParentWordsText::onCreated() { Apply(); }

void ParentWordsText::onEnabled() { Apply(); }

void ParentWordsText::Apply() {
  // Fetched on each call rather than kept, so no pointer can outlive the Text component.
  auto* text = gameObject().get<kd::Text>();
  if (!text) {
    kd::Log::error("ParentWordsText on " + gameObject().path() + ": no Text on this object");
    return;
  }
  if (!ParentWords::Row(key)) {
    kd::Log::error("ParentWordsText on " + gameObject().path() + ": no words \"" + key + "\"");
    return;
  }
  text->text = ParentWords::For(key);
}
