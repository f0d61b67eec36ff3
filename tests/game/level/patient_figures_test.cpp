// The five patient templates of the real level scene: each wears its own body and clothes, and
// its figure reaches the four expressions the level plays.
#include <gtest/gtest.h>

#include <string>

#include "game/level/level_manager.h"
#include "game/state/boot_objects_guard.h"
#include "game/state/global_variables.h"
#include "platform/animation/animator.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// Which face objects are active. The fourth state, CharacterClothes, is checked through the
// Clothes object and so has no flag here.
struct Faces {
  bool idle, sad, happy;
};

TEST(PatientFigures, EveryTemplateHasItsOwnPicturesAndAllFourExpressions) {
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    SCOPED_TRACE("patient " + n);
    // The level scene builds the template of its patient only.
    LevelManager::ResetClassState();
    // Every patient gets a new world, since the selected index has to be set before the scene is
    // loaded.
    TestWorld w;
    BootObjectsGuard::EnsureBootObjects(w.engine());
    GlobalVariables::selectedCharacterIndex = i;
    ASSERT_TRUE(w->service<kd::SceneManager>().loadNow("Level"));
    kd::GameObject* canvas = w->find("Canvas");
    ASSERT_NE(canvas, nullptr);
    kd::GameObject* tmpl = w->findByName("Patient" + n, true);
    ASSERT_NE(tmpl, nullptr);
    // The checks run on a copy placed directly under the canvas and switched on, so they do not
    // depend on whether the template or its parent is active.
    kd::GameObject* copy = w->clone(*tmpl, canvas);
    copy->setActive(true);
    w.frame();
    kd::GameObject* figure = copy->find("Figure");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->find("Body")->get<kd::Image>()->sprite.name, "patient" + n + "_body.svg");
    EXPECT_EQ(figure->find("Clothes")->get<kd::Image>()->sprite.name, "patient" + n + "_clothes.svg");
    auto* animator = figure->get<kd::Animator>();
    ASSERT_NE(animator, nullptr);
    const auto faces = [&] {
      return Faces{figure->find("FaceIdle")->activeSelf(), figure->find("FaceSad")->activeSelf(), figure->find("FaceHappy")->activeSelf()};
    };
    // Idle comes last, so it is reached from another expression and must switch the happy face off
    // again. Exactly one face is expected in each state.
    const struct {
      const char* state;
      Faces faces;
    } cases[] = {{"CharacterSad", {false, true, false}}, {"CharacterHappy", {false, false, true}}, {"CharacterIdle", {true, false, false}}};
    for (const auto& c : cases) {
      animator->play(c.state);
      w.frame();
      const Faces f = faces();
      EXPECT_EQ(f.idle, c.faces.idle) << c.state;
      EXPECT_EQ(f.sad, c.faces.sad) << c.state;
      EXPECT_EQ(f.happy, c.faces.happy) << c.state;
    }
    // The figure is still in the idle state here, so the clothes must be hidden before their own
    // state shows them.
    EXPECT_FALSE(figure->find("Clothes")->activeSelf());
    animator->play("CharacterClothes");
    w.frame();
    EXPECT_TRUE(figure->find("Clothes")->activeSelf());
  }
  // The last world has already gone out of scope, so this clears what it left in the class for
  // later tests.
  LevelManager::ResetClassState();
}

}  // namespace
