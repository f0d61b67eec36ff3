/*
 * Checks which element takes a press and who gets the events after it. Hits depend on draw order,
 * canvas groups, masks and switched-off elements; the press then goes to a handler, a button or,
 * once a drag is long enough, a scroll view. Tests load a canvas from JSON, ask the router what is
 * on top or play a pointer through the helpers, and then compare click counts or the journal. The
 * journal is one list for all recording components, so it also shows the order of events between
 * objects.
 */
#include <gtest/gtest.h>

#include "platform/ui/draw_order.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_pointer_router.h"
#include "ui_test_helpers.h"

namespace kd::test {
namespace {

std::vector<std::string>& journal() {
  static std::vector<std::string> entries;
  return entries;
}

// Records the pointer hooks it gets. PointerHandler is registered as a press and drag handler
// (like a tool's drag component); PointerSpy is not a handler.
class PointerSpy : public Component {
 public:
  // Each hook adds one entry made of the object's name and the event, such as "Tool:down".
  void onPointerDown(const PointerEvent&) override { note("down"); }
  void onPointerDrag(const PointerEvent&) override { note("drag"); }
  void onPointerUp(const PointerEvent&) override { note("up"); }

 private:
  void note(const char* what) { journal().push_back(gameObject().name() + ":" + what); }
};
// Adds no behaviour: the router goes by the registered type, so a separate class is all it takes.
class PointerHandler : public PointerSpy {};

// These names are what "type" in the JSON scenes refers to, so both have to be registered before a
// scene is loaded.
KD_REGISTER_COMPONENT(PointerSpy, "PointerSpy");
KD_REGISTER_COMPONENT(PointerHandler, "PointerHandler");
// Initialising this constant is what makes the call, before the tests run.
const bool kHandlerRegistered = UiPointerRouter::registerHandlerType<PointerHandler>();

class PointerRouting : public ::testing::Test {
 protected:
  // The journal is static and outlives each test, so the entries of the previous one have to go.
  void SetUp() override { journal().clear(); }
  // A root canvas with the given children (JSON object nodes).
  GameObject* canvas(const std::string& children) {
    // The children are pasted between the brackets, so callers pass objects separated by commas,
    // without brackets of their own.
    return w.load(R"({"name":"Canvas","components":[{"type":"Canvas"}],"children":[)" + children + "]}");
  }
  UiPointerRouter& router() { return w->service<UiPointerRouter>(); }
  TestWorld w;
};

// The group fields are pasted right after "type":"CanvasGroup", so each text is empty or starts
// with a comma.
struct GroupCase {
  const char* name;
  const char* aboveGroup;  // canvas group fields of the covering image's parent and itself
  const char* belowGroup;  // canvas group fields on the button below
  const char* expectedTop;
  int expectedClicks;
};

class CanvasGroupRouting : public PointerRouting, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(CanvasGroupRouting, GroupsDecideWhoTakesThePointer) {
  const auto& c = GetParam();
  // Both images fill the same 200 x 200 square. Holder comes later, so its child Above is drawn
  // over Below and takes the press unless Holder's group lets it through.
  auto* root = canvas(std::string(R"({"name":"Below","rect":{"size":[200,200]},"components":[{"type":"Image"},{"type":"Button"},
                                       {"type":"CanvasGroup")") + c.belowGroup + R"(}]},
      {"name":"Holder","rect":{"size":[200,200]},"components":[{"type":"CanvasGroup")" + c.aboveGroup + R"(}],
       "children":[{"name":"Above","rect":{"size":[200,200]},"components":[{"type":"Image"}]}]})");
  int clicks = 0;
  root->find("Below")->get<Button>()->addListener([&] { ++clicks; });
  GameObject* top = router().topmostUiAt(onCanvas(0, 0));
  // topmostUiAt gives null where nothing is hit.
  EXPECT_EQ(top ? top->name() : "none", c.expectedTop);
  tap(w, onCanvas(0, 0));
  EXPECT_EQ(clicks, c.expectedClicks);
}

// Being on top and reacting are separate things. A button that isn't interactable is still found
// and takes the tap, but gives no click. An alpha of 0 hides the cover without letting the pointer
// through; only blocksRaycasts does that.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasGroupRouting,
    ::testing::Values(GroupCase{"cover_blocks", "", "", "Above", 0},
                      GroupCase{"cover_lets_through", R"(,"blocksRaycasts":false)", "", "Below", 1},
                      GroupCase{"button_not_interactable_still_blocks", R"(,"blocksRaycasts":false)",
                                R"(,"interactable":false)", "Below", 0},
                      GroupCase{"faded_out_cover_still_blocks", R"(,"alpha":0)", "", "Above", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerRouting, IgnoreParentGroupsLetsAChildBlockAgain) {
  // Holder's group alone would let the pointer through to Below. The group on Above ends the walk
  // up before Holder counts, and it blocks by default.
  auto* root = canvas(R"({"name":"Below","rect":{"size":[200,200]},"components":[{"type":"Image"}]},
      {"name":"Holder","components":[{"type":"CanvasGroup","blocksRaycasts":false}],
       "children":[{"name":"Above","rect":{"size":[200,200]},
                    "components":[{"type":"Image"},{"type":"CanvasGroup","ignoreParentGroups":true}]}]})");
  EXPECT_EQ(router().topmostUiAt(onCanvas(0, 0)), root->find("Holder/Above"));
}

TEST_F(PointerRouting, SortingOrderBeatsHierarchyOrder) {
  // Popup comes first, so by hierarchy alone Panel would cover it. Its own sorting order of 5
  // lifts Dialog above Panel.
  auto* root = canvas(R"({"name":"Popup","components":[{"type":"Canvas","overrideSorting":true,"sortingOrder":5}],
        "children":[{"name":"Dialog","rect":{"size":[300,300]},"components":[{"type":"Image"},{"type":"PointerHandler"}]}]},
      {"name":"Panel","rect":{"size":[300,300]},"components":[{"type":"Image"},{"type":"PointerHandler"}]})");
  auto* dialog = root->find("Popup/Dialog");
  auto* panel = root->find("Panel");
  EXPECT_TRUE(drawsAbove(*dialog, *panel));
  tap(w, onCanvas(0, 0));
  EXPECT_EQ(journal(), (std::vector<std::string>{"Dialog:down", "Dialog:up"}));

  // Without its own order Popup is back in the order of the root canvas.
  root->find("Popup")->get<Canvas>()->overrideSorting = false;
  journal().clear();
  tap(w, onCanvas(0, 0));
  EXPECT_EQ(journal(), (std::vector<std::string>{"Panel:down", "Panel:up"})) << "same layer: the later sibling is on top";
}

TEST_F(PointerRouting, TheElementThatTookTheDownGetsTheDragsAndTheUpWhereverThePointerIs) {
  auto* root = canvas(R"({"name":"Tool","rect":{"size":[100,100]},"components":[{"type":"Image"},{"type":"PointerHandler"}]},
      {"name":"Elsewhere","rect":{"anchoredPosition":[250,0],"size":[100,100]},"components":[{"type":"Image"},{"type":"PointerHandler"}]})");
  // Tool reaches 50 to each side, so 120 is already outside it and 250 is the centre of Elsewhere.
  // Elsewhere is a handler too, yet it must get neither the drags nor the up.
  pointerDown(w, onCanvas(0, 0));
  EXPECT_EQ(router().pressed(), root->find("Tool"));
  pointerMove(w, onCanvas(120, 0));
  w.frame();  // no movement: no drag
  pointerMove(w, onCanvas(250, 0));
  pointerUp(w, onCanvas(250, 0));
  // Two moves give two drags. The up comes at the place of the last move and adds none.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Tool:down", "Tool:drag", "Tool:drag", "Tool:up"}));
  EXPECT_EQ(router().pressed(), nullptr);
}

TEST_F(PointerRouting, PressesBubbleToTheNearestHandlerOrStayOnTheHitObject) {
  auto* root = canvas(R"({"name":"Item","rect":{"size":[200,200]},"components":[{"type":"PointerHandler"}],
        "children":[{"name":"Picture","rect":{"size":[200,200]},"components":[{"type":"Image"},{"type":"PointerSpy"}]}]},
      {"name":"Plain","rect":{"anchoredPosition":[0,300],"size":[100,100]},"components":[{"type":"Image"},{"type":"PointerSpy"}]})");
  (void)root;
  // Picture is what the pointer hits, but its PointerSpy is not a registered handler, so the press
  // goes up to Item and Picture hears nothing.
  tap(w, onCanvas(0, 0));
  EXPECT_EQ(journal(), (std::vector<std::string>{"Item:down", "Item:up"}));
  journal().clear();
  tap(w, onCanvas(0, 300));
  EXPECT_EQ(journal(), (std::vector<std::string>{"Plain:down", "Plain:up"})) << "no handler above: the hit object itself";
}

TEST_F(PointerRouting, DisabledAndInactiveElementsAndNonTargetsAreSkipped) {
  // The four objects after Back lie over it in the same square, and each is passed over for its
  // own reason: a text, a disabled image, an inactive object and an image with raycastTarget off.
  auto* root = canvas(R"({"name":"Back","rect":{"size":[200,200]},"components":[{"type":"Image"}]},
      {"name":"Label","rect":{"size":[200,200]},"components":[{"type":"Text","text":"hi"}]},
      {"name":"Off","rect":{"size":[200,200]},"components":[{"type":"Image","enabled":false}]},
      {"name":"Hidden","active":false,"rect":{"size":[200,200]},"components":[{"type":"Image"}]},
      {"name":"NoRays","rect":{"size":[200,200]},"components":[{"type":"Image","raycastTarget":false}]})");
  EXPECT_EQ(router().topmostUiAt(onCanvas(0, 0)), root->find("Back"));
  EXPECT_EQ(router().topmostUiAt(onCanvas(0, 300)), nullptr);
  root->get<Canvas>()->setEnabled(false);
  EXPECT_EQ(router().topmostUiAt(onCanvas(0, 0)), nullptr) << "a switched-off canvas takes no hits";
}

TEST_F(PointerRouting, MasksClipHitsToTheirRect) {
  // Wide reaches 300 to each side but the window only 100, so 250 is on the image and outside the
  // mask.
  auto* root = canvas(R"({"name":"Window","rect":{"size":[200,200]},"components":[{"type":"RectMask2D"}],
      "children":[{"name":"Wide","rect":{"size":[600,200]},"components":[{"type":"Image"}]}]})");
  EXPECT_EQ(router().topmostUiAt(onCanvas(50, 0)), root->find("Window/Wide"));
  EXPECT_EQ(router().topmostUiAt(onCanvas(250, 0)), nullptr) << "outside the window";
  // The same point hits once the mask is off, so it was the mask and not the image's size that
  // kept it out.
  root->find("Window")->get<RectMask2D>()->setEnabled(false);
  EXPECT_EQ(router().topmostUiAt(onCanvas(250, 0)), root->find("Window/Wide"));
}

TEST_F(PointerRouting, AButtonClicksOnlyWhenReleasedOverItAndTintsWhilePressed) {
  auto* root = canvas(R"({"name":"Ok","rect":{"size":[200,100]},"components":[{"type":"Image"},
      {"type":"Button","pressedColor":[0.5,0.5,0.5,1],"disabledColor":[1,1,1,0.3]}]})");
  auto* ok = root->find("Ok");
  auto* button = ok->get<Button>();
  auto* image = ok->get<Image>();
  int clicks = 0;
  button->addListener([&] { ++clicks; });

  pointerDown(w, onCanvas(0, 0));
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(image->tint, (Color{0.5f, 0.5f, 0.5f, 1}));
  // The button reaches 100 to each side, so 300 is well off it. Where the pointer is at the
  // release decides the click.
  pointerMove(w, onCanvas(300, 0));
  pointerUp(w, onCanvas(300, 0));
  EXPECT_EQ(clicks, 0) << "released away from the button";
  EXPECT_FALSE(button->isPressed());

  // Leaving the button in between does not spoil the click, as long as the pointer is back before
  // the release.
  pointerDown(w, onCanvas(0, 0));
  pointerMove(w, onCanvas(300, 0));
  pointerMove(w, onCanvas(20, 10));
  pointerUp(w, onCanvas(20, 10));
  EXPECT_EQ(clicks, 1) << "back over the button when released";
  EXPECT_EQ(image->tint, (Color{1, 1, 1, 1}));

  // A button that isn't interactable shows its disabledColor and ignores the tap, so the count
  // stays at 1.
  button->interactable = false;
  tap(w, onCanvas(0, 0));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->tint, (Color{1, 1, 1, 0.3f}));
}

TEST_F(PointerRouting, DraggingFromAButtonInsideAScrollViewHandsThePointerToTheScrollView) {
  // No inertia and unrestricted movement keep the content exactly where the drag leaves it, with
  // no coasting and no pull back to the edges. Only then can its final position be checked.
  auto* root = canvas(R"({"name":"View","rect":{"size":[400,400]},
        "components":[{"type":"Image"},{"type":"ScrollRect","content":"./Content","vertical":false,"movementType":"Unrestricted","inertia":false}],
        "children":[{"name":"Content","rect":{"size":[1200,400]},
          "children":[{"name":"Patient","rect":{"size":[200,200]},"components":[{"type":"Image"},{"type":"Button"},{"type":"PointerSpy"}]}]}]})");
  auto* patient = root->find("View/Content/Patient");
  auto* content = root->find("View/Content");
  int clicks = 0;
  patient->get<Button>()->addListener([&] { ++clicks; });

  tap(w, onCanvas(0, 0));
  EXPECT_EQ(clicks, 1) << "a tap on the patient is a click";

  journal().clear();
  pointerDown(w, onCanvas(0, 0));
  pointerMove(w, onCanvas(-5, 0));
  EXPECT_EQ(router().pressed(), patient) << "below the drag threshold the button keeps the pointer";
  EXPECT_EQ(content->localPosition().x, 0);
  // Now the drag is past the threshold: the scroll view becomes the pressed element and the button
  // lets go, so the release can't click it.
  pointerMove(w, onCanvas(-60, 0));
  EXPECT_EQ(router().pressed(), root->find("View"));
  EXPECT_FALSE(patient->get<Button>()->isPressed());
  EXPECT_TRUE(root->find("View")->get<ScrollRect>()->isDragging());
  pointerMove(w, onCanvas(-100, 0));
  pointerUp(w, onCanvas(-100, 0));
  // Taken over at -60 and released at -100, the content moves by -40 and not by the whole -100.
  EXPECT_NEAR(content->localPosition().x, -40, 1e-3f) << "the drag counts from where the scroll view took over";
  EXPECT_EQ(clicks, 1) << "a drag is no click";
  // Patient gets a single up for its down, with no second one at the real release. The move of 5
  // pixels gave it no drag.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Patient:down", "Patient:up"}));
  EXPECT_FALSE(root->find("View")->get<ScrollRect>()->isDragging());
}

TEST_F(PointerRouting, APressStopsACoastingScrollView) {
  // The view has no image of its own, so the press lands on Patient. It has to stop the view
  // around it all the same.
  auto* root = canvas(R"({"name":"View","rect":{"size":[400,400]},
        "components":[{"type":"ScrollRect","content":"./Content","movementType":"Unrestricted"}],
        "children":[{"name":"Content","rect":{"size":[1200,400]},
          "children":[{"name":"Patient","rect":{"size":[200,200]},"components":[{"type":"Image"},{"type":"Button"}]}]}]})");
  auto* scroll = root->find("View")->get<ScrollRect>();
  scroll->setVelocity({-800, 0});
  // One frame of coasting before the press; inertia is left at its default here.
  w.frame();
  pointerDown(w, onCanvas(0, 0));
  EXPECT_EQ(scroll->velocity(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace kd::test
