/*
 * Checks clickable buttons two ways: by calling click() directly, and by simulated pointer input
 * on canvases loaded from JSON. ClickTarget is the receiver in the scene; its actions are
 * registered by name during static initialisation, so onClick entries can find them when a scene
 * loads. Record and Bump append to the target's calls, and the tests compare that list to learn
 * what ran and in which order. Press observers belong to the Button class, not to one world, so
 * the test that adds one also removes it.
 */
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
// Initialised before main, so the names exist before a test loads a scene. The && chain stops at
// the first add that returns false, leaving the later actions unregistered.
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
  // Running b again adds a second late listener, but just the one added by the first click is
  // heard, so the list holds one late and not two.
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
  // The thrower is added first, so after can reach 1 only if the click goes on past the exception.
  button->addListener([] { throw std::runtime_error("boom"); });
  button->addListener([&] { ++after; });
  button->click();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(w.logged("boom"));
}

TEST(Button, SceneFilesWireClicksToNamedActions) {
  TestWorld w;
  // Targets are paths: .. climbs from Play to Canvas and ./ is Play itself. A method may carry its
  // component type as a prefix or not, and the numeric argument 3 reaches Record as the text 3.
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
  // Added after the load, so it runs after the wired actions, and it still runs although the last
  // of those has just deactivated Play.
  play->get<Button>()->addListener([&] { target->calls.push_back("listener"); });
  tap(w, onCanvas(0, 0));
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Record hello", "Bump", "Record 3", "listener"}));
  EXPECT_TRUE(canvas->find("Panel")->activeSelf());
  EXPECT_FALSE(play->activeSelf());
}

TEST(Button, APressSquashesTheButtonAndSpringsBackToItsOwnScale) {
  TestWorld w;
  auto* canvas = w.load(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"Go","scale":[2,2,1],"rect":{"size":[100,100]},"components":[{"type":"Image"},{"type":"Button"}]},
      {"name":"Off","rect":{"anchoredPosition":[0,300],"size":[100,100]},"components":[{"type":"Image"},{"type":"Button","interactable":false}]}]})");
  GameObject* go = canvas->find("Go");
  std::vector<std::string> pressed;
  // The observer captures the local pressed by reference, so it has to be removed before this test
  // returns; id is kept for that.
  const int id = Button::addPressObserver([&](Button& b) { pressed.push_back(b.gameObject().name()); });

  pointerDown(w, onCanvas(0, 0));
  w.frames(6);
  EXPECT_TRUE(go->get<Button>()->isSquashing());
  // Go rests at scale 2, so while held it measures 2 * 0.88 = 1.76, not 0.88: the squash
  // multiplies the object's own scale.
  EXPECT_NEAR(go->localScale().x, 2 * 0.88f, 1e-4) << "held: squashed to pressedScale of its own size";
  EXPECT_EQ(go->localScale().z, 1);
  pointerUp(w, onCanvas(0, 0));
  w.frames(20);
  EXPECT_FALSE(go->get<Button>()->isSquashing());
  EXPECT_EQ(go->localScale(), (Vec3{2, 2, 1})) << "back to its rest scale, and left alone";

  pointerDown(w, onCanvas(0, 300));
  pointerUp(w, onCanvas(0, 300));
  EXPECT_EQ(pressed, (std::vector<std::string>{"Go"})) << "a button that can't be used neither squashes nor clicks";
  EXPECT_EQ(canvas->find("Off")->localScale(), (Vec3{1, 1, 1}));

  // Hidden while squashed (its click hid it): it comes back at its own size.
  go->get<Button>()->addListener([&] { go->setActive(false); });
  tap(w, onCanvas(0, 0));
  // No frame runs between showing it again and the check, so the rest scale must already be back
  // at this point.
  go->setActive(true);
  EXPECT_EQ(go->localScale(), (Vec3{2, 2, 1}));
  EXPECT_TRUE(Button::removePressObserver(id));
  EXPECT_FALSE(Button::removePressObserver(id));
}

// One faulty onClick entry: onClick is the JSON object spliced into the button's list, and message
// is a fragment the error text must contain.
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

// wrong_type asks for Bump with a Button prefix: the method name exists, but for ClickTarget, so
// the qualified lookup must refuse it. The names become test name suffixes, so they must be unique
// and hold only letters, digits and underscores.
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
  // The action was wired with a relative path; after cloning it must point into the copy, so a
  // click there leaves the original card's list empty.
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
  // Filled in directly with target, method and argument, with no scene path to resolve. The button
  // is on its own object, so destroying the holder leaves it alive with an action that has lost
  // its target.
  button->onClick.push_back({holder, "Bump", ""});
  w->destroyImmediately(*holder);
  button->click();
  EXPECT_TRUE(w.logged("lost its target"));
}

}  // namespace
}  // namespace kd::test
