#include <gtest/gtest.h>

#include "platform/core/content_error.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_actions.h"
#include "ui_test_helpers.h"

namespace kd::test {
namespace {

// A scene component with actions a button can be wired to.
class ClickTarget : public Component {
 public:
  std::vector<std::string> calls;
  void Record(const std::string& argument) { calls.push_back("Record " + argument); }
  void Bump() { calls.push_back("Bump"); }
};
KD_REGISTER_COMPONENT(ClickTarget, "ClickTarget");
const bool kActions = UiActions::add<ClickTarget>("Record", &ClickTarget::Record) &&
                      UiActions::add<ClickTarget>("Bump", &ClickTarget::Bump) &&
                      UiActions::add<ClickTarget>("Open", [](ClickTarget& t, const std::string& path) {
                        if (GameObject* o = UiActions::objectArgument(t, path)) o->setActive(true);
                      });

TEST(Button, ListenersAddedAndRemovedAtRunTime) {
  TestWorld w;
  auto* button = w.object("Button")->addComponent<Button>();
  std::vector<std::string> heard;
  int a = button->addListener([&] { heard.push_back("a"); });
  button->addListener([&] {
    heard.push_back("b");
    // Added during a click: heard from the next click on.
    button->addListener([&] { heard.push_back("late"); });
  });
  button->click();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));

  heard.clear();
  EXPECT_TRUE(button->removeListener(a));
  EXPECT_FALSE(button->removeListener(a)) << "already gone";
  EXPECT_FALSE(button->removeListener(12345));
  button->click();
  EXPECT_EQ(heard, (std::vector<std::string>{"b", "late"}));

  heard.clear();
  button->removeAllListeners();
  button->click();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(button->listenerCount(), 0u);
}

TEST(Button, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  TestWorld w;
  auto* button = w.object("Quit")->addComponent<Button>();
  int after = 0;
  button->addListener([] { throw std::runtime_error("boom"); });
  button->addListener([&] { ++after; });
  button->click();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(w.logged("boom"));
}

TEST(Button, SceneFilesWireClicksToNamedActions) {
  TestWorld w;
  auto* canvas = w.load(R"({"name":"Canvas","components":[{"type":"Canvas"},{"type":"ClickTarget"}],"children":[
      {"name":"Panel","active":false},
      {"name":"Play","rect":{"size":[200,100]},"components":[{"type":"Image"},{"type":"Button","onClick":[
          {"target":"Canvas","method":"ClickTarget.Record","argument":"hello"},
          {"target":"Canvas","method":"Bump"},
          {"target":"Canvas","method":"Open","argument":"Canvas/Panel"},
          {"target":"..","method":"Record","argument":3},
          {"target":"./","method":"GameObject.SetActive","argument":false}]}]}]})");
  auto* target = canvas->get<ClickTarget>();
  auto* play = canvas->find("Play");
  play->get<Button>()->addListener([&] { target->calls.push_back("listener"); });
  tap(w, onCanvas(0, 0));
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Record hello", "Bump", "Record 3", "listener"}));
  EXPECT_TRUE(canvas->find("Panel")->activeSelf());
  EXPECT_FALSE(play->activeSelf());
}

struct WiringError {
  const char* name;
  const char* onClick;
  const char* message;
};

class ButtonWiringErrors : public ::testing::TestWithParam<WiringError> {};

TEST_P(ButtonWiringErrors, AreContentErrorsNamingTheObject) {
  const auto& c = GetParam();
  TestWorld w;
  std::string scene = std::string(R"({"name":"Canvas","components":[{"type":"ClickTarget"}],"children":[
      {"name":"Play","components":[{"type":"Button","onClick":[)") + c.onClick + "]}]}]}";
  try {
    w.load(scene, "menu.json");
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("menu.json: Canvas/Play"), std::string::npos) << what;
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
  EXPECT_EQ(w->find("Canvas"), nullptr) << "nothing of a failed load is left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonWiringErrors,
    ::testing::Values(WiringError{"unknown_method", R"({"target":"Canvas","method":"Fly"})", "has no action \"Fly\""},
                      WiringError{"wrong_type", R"({"target":"Canvas","method":"Button.Bump"})", "has no action"},
                      WiringError{"missing_target", R"({"target":"Nowhere","method":"Bump"})", "no object at path"},
                      WiringError{"no_method", R"({"target":"Canvas"})", "needs a \"method\""},
                      WiringError{"stray_key", R"({"target":"Canvas","method":"Bump","args":1})", "unknown key \"args\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Button, AClonedButtonCallsTheCopyOfItsTarget) {
  TestWorld w;
  auto* card = w.load(R"({"name":"Card","components":[{"type":"ClickTarget"}],"children":[
      {"name":"Pick","components":[{"type":"Button","onClick":[{"target":"..","method":"Bump"}]}]}]})");
  auto* copy = w->clone(*card);
  copy->find("Pick")->get<Button>()->click();
  EXPECT_EQ(copy->get<ClickTarget>()->calls, (std::vector<std::string>{"Bump"}));
  EXPECT_TRUE(card->get<ClickTarget>()->calls.empty());
}

TEST(Button, AnActionWhoseTargetIsGoneIsLoggedNotCalled) {
  TestWorld w;
  auto* holder = w.object("Holder");
  holder->addComponent<ClickTarget>();
  auto* button = w.object("Play")->addComponent<Button>();
  button->onClick.push_back({holder, "Bump", ""});
  w->destroyImmediately(*holder);
  button->click();
  EXPECT_TRUE(w.logged("lost its target"));
}

}  // namespace
}  // namespace kd::test
