/*
 * Loads scenes that hold a boot guard and checks that each name in kBootObjects ends up as exactly
 * one live root, however many scenes follow. Both managers keep static state that outlives a
 * TestWorld, so the fixture clears it around each test. The tests go from one load, through
 * repeated loads, to direct EnsureBootObjects() calls, whose result is the number of objects that
 * had to be built. The last test looks inside the SoundManager object that this step produces.
 */
#include "game/state/boot_objects_guard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/audio/sound_manager.h"
#include "game/state/global_variables.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// The objects every scene must find alive, whichever scene the game started in.
const std::vector<std::string> kBootObjects = {"GlobalVariables", "SoundManager"};

// Skips roots already marked for destruction, which may still be listed and would otherwise count
// as a second copy.
int rootsNamed(kd::Engine& engine, const std::string& name) {
  int n = 0;
  for (auto& root : engine.roots())
    if (root->name() == name && !root->destroyPending()) ++n;
  return n;
}

// w is built before SetUp() and destroyed after TearDown(), so both resets run while the world
// still exists.
class BootObjectsGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalVariables::ResetClassState();
    SoundManager::ResetClassState();
  }
  void TearDown() override {
    GlobalVariables::ResetClassState();
    SoundManager::ResetClassState();
  }
  TestWorld w;
};

TEST_F(BootObjectsGuardTest, TheLevelSceneStartedAloneHasEveryBootObject) {
  ASSERT_TRUE(w->scenes().loadNow("Level"));
  w.frame();
  for (auto& name : kBootObjects) {
    EXPECT_EQ(rootsNamed(w.engine(), name), 1) << name;
    kd::GameObject* o = w->findByName(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(o->persistent()) << name;
  }
  EXPECT_EQ(rootsNamed(w.engine(), BootObjectsGuard::kPrefabName), 0) << "the prefab's holder is not left behind";
  EXPECT_EQ(GlobalVariables::characterLocks.size(), 5u) << "the game state was read at creation";
  EXPECT_NE(SoundManager::Instance(), nullptr);
}

TEST_F(BootObjectsGuardTest, ThreeScenesInARowKeepOneCopyOfEachObject) {
  ASSERT_TRUE(w->scenes().loadNow("Level"));
  w.frame();
  // Handles rather than raw pointers: the check below can then tell a destroyed object from a live
  // one without touching freed memory.
  std::vector<kd::Handle<kd::GameObject>> first;
  for (auto& name : kBootObjects) first.emplace_back(w->findByName(name));
  const std::string plain = (kd::test::testsDir() / "game/state/fixtures/Plain.json").string();
  // Ends on "Level" again, so the scene that built the objects is loaded a second time while they
  // are still alive.
  for (const std::string& scene : {plain, std::string("Level")}) {
    ASSERT_TRUE(w->scenes().loadNow(scene)) << scene;
    w.frame();
  }
  for (size_t i = 0; i < kBootObjects.size(); ++i) {
    EXPECT_EQ(rootsNamed(w.engine(), kBootObjects[i]), 1) << kBootObjects[i];
    EXPECT_TRUE(first[i]) << kBootObjects[i] << " survives the scene loads";
    EXPECT_EQ(first[i].get(), w->findByName(kBootObjects[i])) << kBootObjects[i];
  }
}

TEST_F(BootObjectsGuardTest, OnlyTheMissingObjectsAreBuiltAgain) {
  ASSERT_TRUE(w->scenes().loadNow("Level"));
  w.frame();
  kd::Handle<kd::GameObject> sound(w->findByName("SoundManager"));
  // Gone at once, with no frame in between, so the guard called next already finds this object
  // missing.
  w->destroyImmediately(*w->findByName("GlobalVariables"));
  EXPECT_EQ(BootObjectsGuard::EnsureBootObjects(w.engine()), 1);
  EXPECT_EQ(rootsNamed(w.engine(), "GlobalVariables"), 1);
  EXPECT_EQ(rootsNamed(w.engine(), "SoundManager"), 1);
  EXPECT_EQ(sound.get(), w->findByName("SoundManager"));
  EXPECT_EQ(BootObjectsGuard::EnsureBootObjects(w.engine()), 0) << "all alive: nothing to build";
}

TEST_F(BootObjectsGuardTest, AGuardInAPlainFixtureWorksToo) {
  w.load(R"({"objects":[{"name":"BootObjectsGuard","components":[{"type":"BootObjectsGuard"}]},
                        {"name":"Other"}]})");
  // Loaded beside the first guard, so this one starts when both objects exist; the counts below
  // must stay at 1.
  w.load(R"({"name":"SecondGuard","components":[{"type":"BootObjectsGuard"}]})");
  for (auto& name : kBootObjects) EXPECT_EQ(rootsNamed(w.engine(), name), 1) << name;
}

TEST_F(BootObjectsGuardTest, TheSoundManagerHasOneSourceAChildNoChildTwiceAndItsPopupSounds) {
  ASSERT_TRUE(w->scenes().loadNow("Level"));
  w.frame();
  kd::GameObject* sounds = w->findByName("SoundManager");
  ASSERT_NE(sounds, nullptr);
  std::set<std::string> names;
  for (auto& child : sounds->children()) {
    // insert() reports false in second when the name is already in the set, which is how a
    // repeated child shows up.
    EXPECT_TRUE(names.insert(child->name()).second) << child->name() << " is listed twice";
    size_t sources = 0;
    for (auto& c : child->components()) sources += c->typeName() == "AudioSource" ? 1 : 0;
    EXPECT_EQ(sources, 1u) << child->name();
  }
  SoundManager* manager = SoundManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->popupArrive);
  EXPECT_TRUE(manager->popupDepart);
}

}  // namespace
