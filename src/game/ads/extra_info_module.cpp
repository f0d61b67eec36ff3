/*
 * Switches between a menu of privacy documents and a view that shows the chosen one. onCreated
 * finds both panels and wires the buttons; a document button passes its name to OpenShowInfoPanel,
 * which looks up the resource, loads the text and swaps the panels. CloseShowInfoPanel clears the
 * view and returns to the menu. The kDocuments table serves both the wiring and the lookup, so the
 * two stay in step.
 */
#include "game/ads/extra_info_module.h"

#include "platform/log/log.h"
#include "platform/resources/text_resources.h"
#include "platform/ui/ui_actions.h"

KD_REGISTER_COMPONENT(ExtraInfoModule, "ExtraInfoModule");

// The && chain stops at the first registration that returns false, leaving the ones after it
// unregistered.
static const bool kExtraInfoActions =
    kd::UiActions::add<ExtraInfoModule>("ShowExtraInfoPanel", &ExtraInfoModule::ShowExtraInfoPanel) &&
    kd::UiActions::add<ExtraInfoModule>("CloseExtraInfoPanel", &ExtraInfoModule::CloseExtraInfoPanel) &&
    kd::UiActions::add<ExtraInfoModule>("CloseShowInfoPanel", &ExtraInfoModule::CloseShowInfoPanel) &&
    kd::UiActions::add<ExtraInfoModule>("OpenShowInfoPanel", &ExtraInfoModule::OpenShowInfoPanel);

kd::Handle<ExtraInfoModule> ExtraInfoModule::instance;

namespace {

// Pairs the object name of a menu button with the text resource it opens. A new document needs a
// row here and a button of that name under the menu panel.
struct Document {
  const char* button;
  const char* resource;
};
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

void ExtraInfoModule::onCreated() {
  // A later copy leaves before wiring anything, so it adds no listeners to its buttons.
  if (instance && instance.get() != this) {
    gameObject().destroy();
    return;
  }
  instance = this;
  gameObject().markPersistent();
  extraInfoPanel = gameObject().childByName("ExtraInfoPanel");
  showInfoPanel = gameObject().childByName("ShowInfoPanel");
  // A missing child is logged but creation goes on; the methods below test each panel handle
  // before using it.
  if (!extraInfoPanel || !showInfoPanel)
    kd::Log::error("ExtraInfoModule on " + gameObject().path() + ": needs the children \"ExtraInfoPanel\" and \"ShowInfoPanel\"");

  kd::Handle<ExtraInfoModule> self(this);
  if (extraInfoPanel) {
    for (const Document& d : kDocuments) {
      kd::GameObject* holder = extraInfoPanel->findInSubtree(d.button);
      kd::Button* button = holder ? holder->get<kd::Button>() : nullptr;
      // One absent button is skipped, so the remaining documents stay reachable.
      if (!button) {
        kd::Log::warning(std::string("ExtraInfoModule: no document button \"") + d.button + "\"");
        continue;
      }
      std::string name = d.button;
      // The listener carries the button's name, which OpenShowInfoPanel later turns into a
      // resource. The handle makes a click after the module's destruction do nothing.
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
  // The call may arrive on a copy that is not the registered one and never looked up its panels,
  // so the live module's menu is opened instead. With none registered, this object serves itself.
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
  if (!resource.empty()) text = kd::TextResources::load(resource);
  if (text) {
    SetContentString(*text);
  } else {
    kd::Log::error("未找到文本");
    // Only a known document whose text failed to load clears the view; an unknown button name
    // leaves the content untouched.
    if (!resource.empty()) SetContentString("");
  }
  if (extraInfoPanel) extraInfoPanel->setActive(false);
  if (showInfoPanel) showInfoPanel->setActive(true);
}

void ExtraInfoModule::CloseShowInfoPanel() {
  // Position and size are reset so that the next document does not inherit the scroll state of
  // this one.
  if (sbContentScrollbar) {
    sbContentScrollbar->setValue(1);
    sbContentScrollbar->setSize(1);
  }
  SetContentString("");
  if (extraInfoPanel) extraInfoPanel->setActive(true);
  if (showInfoPanel) showInfoPanel->setActive(false);
}

void ExtraInfoModule::SetContentString(const std::string& content) {
  if (txtContent) txtContent->text = content;
}
