/*
 * Switches between a menu of documents and a view that shows the chosen one. A button's name leads
 * through kDocuments to a text resource, which is loaded in the player's language or else from its
 * base path, put into the text view and used to size the scroll area. Opening a document hides the
 * menu, and closing it brings the menu back. onCreated finds both panels and connects the buttons,
 * so nothing works on a copy that was turned away there.
 */
#include "game/ads/extra_info_module.h"

#include <algorithm>

#include "game/words/parent_words.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/resources/text_resources.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(ExtraInfoModule, "ExtraInfoModule");

// Joined with &&, so each action is registered only if the one before it returned true.
static const bool kExtraInfoActions =
    kd::UiActions::add<ExtraInfoModule>("ShowExtraInfoPanel", &ExtraInfoModule::ShowExtraInfoPanel) &&
    kd::UiActions::add<ExtraInfoModule>("CloseExtraInfoPanel", &ExtraInfoModule::CloseExtraInfoPanel) &&
    kd::UiActions::add<ExtraInfoModule>("CloseShowInfoPanel", &ExtraInfoModule::CloseShowInfoPanel) &&
    kd::UiActions::add<ExtraInfoModule>("OpenShowInfoPanel", &ExtraInfoModule::OpenShowInfoPanel);

kd::Handle<ExtraInfoModule> ExtraInfoModule::instance;

namespace {

struct Document {
  const char* button;
  const char* resource;
};
// Used both to connect the buttons and to look up the resource. A new document needs a row here
// and a button object of that name under ExtraInfoPanel.
constexpr Document kDocuments[] = {
    {"btnPermissionList", "隐私政策清单文本/权限清单"},
    {"btnPersonalInfo", "隐私政策清单文本/个人信息收集"},
    {"btnInfoList", "隐私政策清单文本/第三方共享个人信息清单"},
};

}  // namespace

void ExtraInfoModule::declareFields(kd::FieldList<ExtraInfoModule>& f) {
  f.setting("btnCloseExtraInfoPanel", &ExtraInfoModule::btnCloseExtraInfoPanel)
      .setting("btnCloseShowInfoPanel", &ExtraInfoModule::btnCloseShowInfoPanel)
      .setting("txtContent", &ExtraInfoModule::txtContent)
      .setting("sbContentScrollbar", &ExtraInfoModule::sbContentScrollbar)
      .state("extraInfoPanel", &ExtraInfoModule::extraInfoPanel)
      .state("showInfoPanel", &ExtraInfoModule::showInfoPanel);
}

std::string ExtraInfoModule::ResourceFor(const std::string& buttonName) {
  for (const Document& d : kDocuments)
    if (buttonName == d.button) return d.resource;
  return {};
}

std::string ExtraInfoModule::ResourceIn(const std::string& resource, const std::string& language) {
  // Chinese texts sit at the base path; an empty name stays empty instead of turning into a bare
  // language folder.
  if (language == "zh" || resource.empty()) return resource;
  const size_t slash = resource.rfind('/');
  if (slash == std::string::npos) return language + "/" + resource;
  // Puts the language before the last part of the path: "隐私政策清单文本/权限清单" in "en" becomes
  // "隐私政策清单文本/en/权限清单".
  return resource.substr(0, slash + 1) + language + "/" + resource.substr(slash + 1);
}

void ExtraInfoModule::onCreated() {
  // A second copy takes its whole object with it and leaves before any button is connected.
  if (instance && instance.get() != this) {
    gameObject().destroy();
    return;
  }
  instance = this;
  gameObject().markPersistent();
  extraInfoPanel = gameObject().childByName("ExtraInfoPanel");
  showInfoPanel = gameObject().childByName("ShowInfoPanel");
  // Only logged: creation goes on, and each later use checks its panel for null.
  if (!extraInfoPanel || !showInfoPanel)
    kd::Log::error("ExtraInfoModule on " + gameObject().path() + ": needs the children \"ExtraInfoPanel\" and \"ShowInfoPanel\"");

  kd::Handle<ExtraInfoModule> self(this);
  if (extraInfoPanel) {
    for (const Document& d : kDocuments) {
      kd::GameObject* holder = extraInfoPanel->findInSubtree(d.button);
      kd::Button* button = holder ? holder->get<kd::Button>() : nullptr;
      if (!button) {
        kd::Log::warning(std::string("ExtraInfoModule: no document button \"") + d.button + "\"");
        // One missing button does not keep the remaining documents from being connected.
        continue;
      }
      std::string name = d.button;
      button->addListener([self, name] {
        if (auto* m = self.get()) m->OpenShowInfoPanel(name);
      });
    }
  }
  if (btnCloseExtraInfoPanel) btnCloseExtraInfoPanel->addListener([self] {
      if (auto* m = self.get()) m->CloseExtraInfoPanel();
    });
  if (btnCloseShowInfoPanel) btnCloseShowInfoPanel->addListener([self] {
      if (auto* m = self.get()) m->CloseShowInfoPanel();
    });
}

void ExtraInfoModule::ShowExtraInfoPanel() {
  // A menu button may be tied to a copy that is not the live one. Such a copy never looked up its
  // panels, so the call goes to the live module.
  ExtraInfoModule* live = instance ? instance.get() : this;
  if (live->extraInfoPanel) live->extraInfoPanel->setActive(true);
}

void ExtraInfoModule::CloseExtraInfoPanel() {
  if (extraInfoPanel) extraInfoPanel->setActive(false);
}

void ExtraInfoModule::OpenShowInfoPanel(const std::string& buttonName) {
  const std::string resource = ResourceFor(buttonName);
  // A missing resource reads as "not found" too: the view opens with an empty text, so the
  // child can always go back.
  std::optional<std::string> text;
  if (!resource.empty()) {
    text = kd::TextResources::load(ResourceIn(resource, ParentWords::Language()));
    // For Chinese both attempts use the same path; for the others this is the fallback to the base
    // text.
    if (!text) text = kd::TextResources::load(resource);
  }
  if (text) {
    SetContentString(*text);
  } else {
    kd::Log::error("未找到文本");
    // A known document without a text clears the view; an unknown name leaves the content alone.
    if (!resource.empty()) SetContentString("");
  }
  if (extraInfoPanel) extraInfoPanel->setActive(false);
  if (showInfoPanel) showInfoPanel->setActive(true);
}

void ExtraInfoModule::CloseShowInfoPanel() {
  if (sbContentScrollbar) {
    // Put back so that the next document does not open where this one was left.
    sbContentScrollbar->setValue(1);
    sbContentScrollbar->setSize(1);
  }
  SetContentString("");
  if (extraInfoPanel) extraInfoPanel->setActive(true);
  if (showInfoPanel) showInfoPanel->setActive(false);
}

void ExtraInfoModule::SetContentString(const std::string& content) {
  if (!txtContent) return;
  txtContent->text = content;
  // Must follow the assignment, because the fit measures the text now held by txtContent.
  FitContentToText();
}

namespace {

// Without fonts nothing is measured: a generous guess from the characters keeps the whole text
// reachable (a Chinese character is about one font size wide, a Latin one about half).
float GuessedTextHeight(const kd::Text& text, float width) {
  const float size = static_cast<float>(text.fontSize);
  float lines = 0, lineWidth = 0;
  for (size_t i = 0; i < text.text.size();) {
    const unsigned char c = static_cast<unsigned char>(text.text[i]);
    // The first byte of a UTF-8 character tells its length, so the loop moves by whole characters:
    // 权 takes 3 bytes, a Latin letter 1.
    const size_t bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    i += bytes;
    if (c == '\n') {
      lines += 1;
      lineWidth = 0;
      continue;
    }
    lineWidth += bytes >= 3 ? size : size * 0.6f;
    // At size 30 and width 100, the fourth Chinese character brings the line to 120, so a line is
    // counted and the width starts again at 0.
    if (lineWidth > width) {
      lines += 1;
      lineWidth = 0;
    }
  }
  // The added 1 is the last line, which no break has counted yet: two counted lines at size 30
  // give 3 * 30 * 1.4 = 126.
  return (lines + 1) * size * 1.4f;
}

}  // namespace

void ExtraInfoModule::FitContentToText() {
  if (!txtContent) return;
  kd::GameObject& content = txtContent->gameObject();
  const kd::GameObject* viewport = content.parent();
  // Without a parent the content's present height serves as the minimum, so it can grow but not
  // shrink.
  const float viewHeight = viewport ? viewport->rect().sizeDelta.y : content.rect().sizeDelta.y;
  const float width = content.rect().sizeDelta.x;
  std::optional<float> height;
  if (!txtContent->text.empty()) height = engine().service<kd::Renderer>().measureTextHeight(*txtContent, width);
  // Empty text counts as 0 and the guess is used only when measuring gives nothing. In a view 600
  // high, a text of 500 keeps 600, and one of 1000 gets 1040.
  const float textHeight = txtContent->text.empty() ? 0 : height ? *height : GuessedTextHeight(*txtContent, width);
  // A little room under the last line, so it never sits on the view's edge.
  content.rect().sizeDelta.y = std::max(viewHeight, textHeight + 40);
}
