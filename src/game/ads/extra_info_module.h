#pragma once
// The privacy information panel: a process-wide overlay with a menu of the game's three privacy
// documents (the extra-information panel) and a scrollable text view (the show-information panel).
// The texts are text resources of the game, loaded by name: the Chinese one at the document's
// path, the English and German ones beside it in "en/" and "de/" (the player's language picks;
// a missing one falls back to the Chinese). The text view's scroll area is as long as the text.
// A copy of the module in a later scene removes itself at creation.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"

class ExtraInfoModule : public kd::Component {
 public:
  static ExtraInfoModule* Instance() { return instance.get(); }

  // Inspector settings.
  kd::Handle<kd::Button> btnCloseExtraInfoPanel;
  kd::Handle<kd::Button> btnCloseShowInfoPanel;
  kd::Handle<kd::Text> txtContent;
  kd::Handle<kd::Scrollbar> sbContentScrollbar;

  // Found at creation.
  kd::Handle<kd::GameObject> extraInfoPanel;
  kd::Handle<kd::GameObject> showInfoPanel;

  // The text resource a document button loads; empty for any other name.
  static std::string ResourceFor(const std::string& buttonName);
  // That resource in `language` ("en", "de", "zh").
  static std::string ResourceIn(const std::string& resource, const std::string& language);

  // Opens the document menu of the live module (a menu button anywhere can call it).
  void ShowExtraInfoPanel();
  void CloseExtraInfoPanel();
  void OpenShowInfoPanel(const std::string& buttonName);
  void CloseShowInfoPanel();
  void SetContentString(const std::string& content);
  // Sizes the scrolled text to its length (never shorter than the view), so the scroll ends
  // with the text.
  void FitContentToText();

  static void ResetClassState() { instance.reset(); }
  static void declareFields(kd::FieldList<ExtraInfoModule>& f);

  void onCreated() override;

 private:
  static kd::Handle<ExtraInfoModule> instance;
};
