#include "game/ads/extra_info_module.h"

#include <gtest/gtest.h>

#include "platform/resources/asset_paths.h"
#include "platform/resources/text_resources.h"
#include "platform/ui/button.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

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
  void SetUp() override {
    ExtraInfoModule::ResetClassState();
    root = w.load(kModule);
    module = root->get<ExtraInfoModule>();
  }
  void TearDown() override { ExtraInfoModule::ResetClassState(); }
  kd::Button* button(const char* path) { return root->find(path)->get<kd::Button>(); }
  std::string content() { return root->find("ShowInfoPanel/Content")->get<kd::Text>()->text; }
  bool menuShown() { return root->find("ExtraInfoPanel")->activeSelf(); }
  bool viewShown() { return root->find("ShowInfoPanel")->activeSelf(); }
  TestWorld w;
  kd::GameObject* root = nullptr;
  ExtraInfoModule* module = nullptr;
};

TEST_F(ExtraInfoModuleTest, EachDocumentButtonShowsItsTextChineseThenEnglish) {
  struct Case {
    const char* button;
    const char* chinese;
    const char* english;
  };
  const Case cases[] = {{"ExtraInfoPanel/btnPermissionList", "权限清单", "Permission list"},
                        {"ExtraInfoPanel/btnPersonalInfo", "个人信息收集", "Collection of personal information"},
                        {"ExtraInfoPanel/btnInfoList", "第三方共享个人信息清单", "shared with third parties"}};
  module->ShowExtraInfoPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(menuShown());
    button(c.button)->click();
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(viewShown());
    const std::string text = content();
    ASSERT_NE(text.find(c.chinese), std::string::npos);
    ASSERT_NE(text.find(c.english), std::string::npos);
    EXPECT_LT(text.find(c.chinese), text.find(c.english));
    button("ShowInfoPanel/btnClose")->click();
  }
}

TEST_F(ExtraInfoModuleTest, ClosingTheViewResetsScrollAndTextForTheNextDocument) {
  module->ShowExtraInfoPanel();
  button("ExtraInfoPanel/btnPermissionList")->click();
  auto* scrollbar = root->find("ShowInfoPanel/Scrollbar")->get<kd::Scrollbar>();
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
  std::filesystem::create_directories(assets / "resources" / "隐私政策清单文本");
  kd::AssetPaths::setRoot(assets);
  w.clearLog();
  module->OpenShowInfoPanel("btnPermissionList");
  kd::AssetPaths::setRoot({});
  std::filesystem::remove_all(assets);
  EXPECT_TRUE(w.logged("未找到文本"));
  EXPECT_EQ(content(), "");
  EXPECT_TRUE(viewShown());
}

TEST_F(ExtraInfoModuleTest, ASecondModuleInALaterSceneRemovesItself) {
  ExtraInfoModule* first = ExtraInfoModule::Instance();
  auto* copy = w.load(kModule);
  w.frame();
  EXPECT_EQ(ExtraInfoModule::Instance(), first);
  EXPECT_TRUE(root->persistent());
  EXPECT_EQ(w->findAllComponents<ExtraInfoModule>(true).size(), 1u);
  (void)copy;
}

}  // namespace
