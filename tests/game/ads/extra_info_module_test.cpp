/*
 * Checks the information module: a menu panel whose buttons each open a document in a text view,
 * and the way back from that view to the menu. Most tests load a small JSON module and click its
 * buttons or call the module directly, while the scroll length is measured in the real main scene.
 * Since the module keeps a class-wide instance, tests reset it before loading and again at the
 * end.
 */
#include "game/ads/extra_info_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/renderer.h"
#include "platform/resources/asset_paths.h"
#include "platform/scene/scene_manager.h"
#include "platform/resources/text_resources.h"
#include "platform/ui/button.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// The component's fields name the close buttons, the text and the scrollbar, but not the three
// document buttons. Those count by object name: the same names, such as btnPermissionList, are
// what OpenShowInfoPanel takes. Both panels start inactive, so a visible one was opened by the
// test.
constexpr const char* kModule = R"({"name":"ExtraInfoModule",
  "components":[{"type":"ExtraInfoModule","btnCloseExtraInfoPanel":"./ExtraInfoPanel/btnClose",
                 "btnCloseShowInfoPanel":"./ShowInfoPanel/btnClose","txtContent":"./ShowInfoPanel/Content",
                 "sbContentScrollbar":"./ShowInfoPanel/Scrollbar"}],
  "children":[
    {"name":"ExtraInfoPanel","active":false,"children":[
      {"name":"btnPermissionList","components":[{"type":"Button"}]},
      {"name":"btnPersonalInfo","components":[{"type":"Button"}]},
      {"name":"btnInfoList","components":[{"type":"Button"}]},
      {"name":"btnClose","components":[{"type":"Button"}]}]},
    {"name":"ShowInfoPanel","active":false,"children":[
      {"name":"Content","components":[{"type":"Text"}]},
      {"name":"Scrollbar","components":[{"type":"Scrollbar","direction":"BottomToTop"}]},
      {"name":"btnClose","components":[{"type":"Button"}]}]}]})";

class ExtraInfoModuleTest : public ::testing::Test {
 protected:
  // The reset has to come before the load, so that the module of this world becomes the instance
  // and not a surplus copy that removes itself.
  void SetUp() override {
    ExtraInfoModule::ResetClassState();
    root = w.load(kModule);
    module = root->get<ExtraInfoModule>();
  }
  void TearDown() override { ExtraInfoModule::ResetClassState(); }
  // Paths start at the module's root and also reach children of inactive panels. The result of
  // find is used unchecked, so a path must match the names in the JSON above.
  kd::Button* button(const char* path) { return root->find(path)->get<kd::Button>(); }
  std::string content() { return root->find("ShowInfoPanel/Content")->get<kd::Text>()->text; }
  bool menuShown() { return root->find("ExtraInfoPanel")->activeSelf(); }
  bool viewShown() { return root->find("ShowInfoPanel")->activeSelf(); }
  // The world owns what root and module point to, and GoogleTest builds a new fixture for every
  // test, so neither pointer outlives its scene.
  TestWorld w;
  kd::GameObject* root = nullptr;
  ExtraInfoModule* module = nullptr;
};

// Each document is read in the player's language; the title of each text says which it is.
TEST(ExtraInfoModuleLanguages, EachDocumentButtonShowsItsTextInThePlayersLanguage) {
  struct Case {
    const char* button;
    const char* words[3];  // en, de, zh
  };
  // Each row holds a phrase that marks the document in one language, so finding it proves both the
  // right document and the right translation.
  const Case cases[] = {
      {"ExtraInfoPanel/btnPermissionList", {"Permission list", "Berechtigungen", "权限清单"}},
      {"ExtraInfoPanel/btnPersonalInfo", {"Collection of personal information", "Erhebung persönlicher Daten", "个人信息收集"}},
      {"ExtraInfoPanel/btnInfoList", {"shares nothing with any third party", "gibt nichts an Dritte weiter", "不与任何第三方共享任何信息"}},
  };
  // The order must match the columns of words, because one index picks both.
  const char* cultures[] = {"en-US", "de-DE", "zh-CN"};
  for (int column = 0; column < 3; ++column) {
    ExtraInfoModule::ResetClassState();
    TestWorld w(TestWorld::Options{.culture = cultures[column]});
    kd::GameObject* root = w.load(kModule);
    root->get<ExtraInfoModule>()->ShowExtraInfoPanel();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(cultures[column]) + " " + c.button);
      root->find(c.button)->get<kd::Button>()->click();
      const std::string text = root->find("ShowInfoPanel/Content")->get<kd::Text>()->text;
      EXPECT_NE(text.find(c.words[column]), std::string::npos) << text.substr(0, 80);
      // Looks for the other two languages' phrases, which would reveal a text that joins several
      // translations.
      for (int other = 0; other < 3; ++other)
        if (other != column && std::string(c.words[other]) != c.words[column]) {
          EXPECT_EQ(text.find(c.words[other]), std::string::npos) << "one language at a time";
        }
      // Closing the view brings the menu back, ready for the next document button.
      root->find("ShowInfoPanel/btnClose")->get<kd::Button>()->click();
    }
    ExtraInfoModule::ResetClassState();
  }
}

// The real panel: the scrolled text is as long as the document, never three screens of blank.
TEST(ExtraInfoModulePanel, TheScrollIsAsLongAsTheText) {
  for (const char* culture : {"en-US", "zh-CN"}) {
    ExtraInfoModule::ResetClassState();
    TestWorld w(TestWorld::Options{.culture = culture});
    // Uses the real scene because the small JSON module has no viewport around its text and so no
    // scroll length to measure.
    ASSERT_TRUE(w->scenes().loadBuildList());
    ASSERT_TRUE(w->scenes().loadNow("MainScene"));
    ExtraInfoModule* module = ExtraInfoModule::Instance();
    ASSERT_NE(module, nullptr);
    kd::GameObject* content = w->find("ExtraInfoModule/ShowInfoPanel/Window/ScrollView/Viewport/Content");
    ASSERT_NE(content, nullptr);
    // The content's parent is the viewport, whose height is the least the scrolled text may have.
    const float view = content->parent()->rect().sizeDelta.y;
    for (const char* button : {"btnPermissionList", "btnPersonalInfo", "btnInfoList"}) {
      SCOPED_TRACE(std::string(culture) + " " + button);
      module->OpenShowInfoPanel(button);
      // Measured at the content's own width, since line wrapping, and with it the height, depends
      // on it.
      const auto measured = w->service<kd::Renderer>().measureTextHeight(*content->get<kd::Text>(), content->rect().sizeDelta.x);
      ASSERT_TRUE(measured.has_value()) << "the fonts are installed with the game's packages";
      const float height = content->rect().sizeDelta.y;
      EXPECT_GE(height, view) << "never shorter than the view";
      EXPECT_GE(height, *measured) << "the whole text can be reached";
      // Allows up to 60 units of margin below the text. With a view of 800, a text of 500 must
      // give exactly 800, and a text of 2000 anything from 2000 to 2060.
      EXPECT_LE(height, std::max(view, *measured + 60)) << "and the scroll ends with it";
      module->CloseShowInfoPanel();
    }
    ExtraInfoModule::ResetClassState();
  }
}

TEST_F(ExtraInfoModuleTest, ClosingTheViewResetsScrollAndTextForTheNextDocument) {
  module->ShowExtraInfoPanel();
  button("ExtraInfoPanel/btnPermissionList")->click();
  auto* scrollbar = root->find("ShowInfoPanel/Scrollbar")->get<kd::Scrollbar>();
  // Moves the scrollbar away from the values a reset gives, so that the checks after closing
  // cannot pass by themselves. On a bottom-to-top bar, 1 is the top, where the next document
  // should begin.
  scrollbar->setValue(0.1f);
  scrollbar->setSize(0.3f);
  button("ShowInfoPanel/btnClose")->click();
  EXPECT_EQ(scrollbar->value, 1.0f);
  EXPECT_EQ(scrollbar->size, 1.0f);
  EXPECT_EQ(content(), "");
  EXPECT_TRUE(menuShown());
  EXPECT_FALSE(viewShown());
  button("ExtraInfoPanel/btnInfoList")->click();
  EXPECT_EQ(content().find("权限清单"), std::string::npos) << "only the new document's own text";
  button("ExtraInfoPanel/btnClose")->click();
  EXPECT_FALSE(menuShown());
}

TEST_F(ExtraInfoModuleTest, AnUnknownNameKeepsTheTextAndStillOpensTheView) {
  // The marker text tells the two failures apart: an unknown name leaves it in place, while a
  // known document whose resource is missing empties it.
  module->SetContentString("earlier");
  w.clearLog();
  module->OpenShowInfoPanel("btnSomethingElse");
  EXPECT_TRUE(w.logged("未找到文本"));
  EXPECT_EQ(content(), "earlier");
  EXPECT_TRUE(viewShown());
  button("ShowInfoPanel/btnClose")->click();
  EXPECT_TRUE(menuShown()) << "the view always leads back";
}

TEST_F(ExtraInfoModuleTest, AMissingTextResourceReadsAsNotFoundWithAnEmptyText) {
  // A build whose resources lack the document: the text view opens empty instead of failing.
  module->SetContentString("earlier");
  const auto assets = kd::test::uniqueTempDir("privacy-assets");
  // The folder exists but holds no document, so the lookup fails at the file itself.
  std::filesystem::create_directories(assets / "resources" / "隐私政策清单文本");
  kd::AssetPaths::setRoot(assets);
  w.clearLog();
  module->OpenShowInfoPanel("btnPermissionList");
  // The asset root is static and would carry over into later tests, so it is set back before the
  // folder is deleted and before any check runs.
  kd::AssetPaths::setRoot({});
  std::filesystem::remove_all(assets);
  EXPECT_TRUE(w.logged("未找到文本"));
  EXPECT_EQ(content(), "");
  EXPECT_TRUE(viewShown());
}

TEST_F(ExtraInfoModuleTest, ASecondModuleInALaterSceneRemovesItself) {
  ExtraInfoModule* first = ExtraInfoModule::Instance();
  // The second copy is loaded into the same world while the first is alive. The frame that follows
  // gives it time to remove itself, so the returned pointer must not be used afterwards.
  auto* copy = w.load(kModule);
  w.frame();
  EXPECT_EQ(ExtraInfoModule::Instance(), first);
  EXPECT_TRUE(root->persistent());
  EXPECT_EQ(w->findAllComponents<ExtraInfoModule>(true).size(), 1u);
  (void)copy;
}

}  // namespace
