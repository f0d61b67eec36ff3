#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/content_error.h"
#include "platform/resources/asset_paths.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    assets_ = uniqueTempDir("kiddoc-assets");
    std::filesystem::create_directories(assets_ / "scenes");
    std::filesystem::create_directories(assets_ / "prefabs");
    AssetPaths::setRoot(assets_);
  }
  void TearDown() override {
    AssetPaths::setRoot({});
    std::filesystem::remove_all(assets_);
  }
  void write(const std::string& rel, const std::string& text) { std::ofstream(assets_ / rel) << text; }
  std::filesystem::path assets_;
};

TEST_F(Scenes, BuildListLoadsReplaceTheSceneAndKeepPersistentObjects) {
  write("scenes/build_list.json", R"({"scenes":["First","Second"]})");
  write("scenes/First.json", R"({"objects":[{"name":"A","components":[{"type":"Probe","label":"a"}]},{"name":"Keeper","components":[{"type":"Probe","label":"k"}]}]})");
  write("scenes/Second.json", R"({"objects":[{"name":"B"}]})");
  TestWorld w;
  ASSERT_TRUE(w->scenes().loadBuildList());
  ASSERT_TRUE(w->scenes().loadNow("First"));
  EXPECT_EQ(w->scenes().activeSceneIndex(), 0);
  w->find("Keeper")->markPersistent();
  Handle<GameObject> a(w->find("A"));
  Probe::journal().clear();
  w->scenes().loadScene(1);
  EXPECT_TRUE(a) << "the change happens at the end of the frame";
  w.frame();
  EXPECT_FALSE(a);
  EXPECT_NE(w->find("Keeper"), nullptr);
  EXPECT_NE(w->find("B"), nullptr);
  EXPECT_EQ(w->scenes().activeSceneName(), "Second");
  auto& j = Probe::journal();
  EXPECT_NE(std::find(j.begin(), j.end(), "k:loaded 1 Second"), j.end());

  auto op = w->scenes().loadSceneAsync("First");
  w.frame();
  EXPECT_FALSE(op->isDone);
  w.frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(w->scenes().activeSceneName(), "First");
}

TEST_F(Scenes, PrefabsAreInstancedWithOverrides) {
  write("prefabs/Tool.json", R"({"name":"Tool","components":[{"type":"FieldHolder","count":1,"self":"."}],
      "children":[{"name":"Graphic","active":true}]})");
  write("scenes/S.json", R"({"objects":[{"name":"Canvas","children":[
      {"prefab":"Tool","name":"Item1","position":[1,2,0],"components":[{"type":"FieldHolder","count":7,"targets":["Canvas/Spot"]}],
       "set":{"Graphic":{"active":false}}},
      {"name":"Spot"}]}]})");
  TestWorld w;
  ASSERT_TRUE(w->scenes().loadNow("S"));
  auto* item = w->find("Canvas/Item1");
  ASSERT_NE(item, nullptr);
  auto* h = item->get<FieldHolder>();
  EXPECT_EQ(h->count, 7);
  EXPECT_EQ(h->self.get(), item);
  EXPECT_EQ(h->targets.at(0).get(), w->find("Canvas/Spot"));
  EXPECT_FALSE(item->find("Graphic")->activeSelf());
  EXPECT_EQ(item->localPosition(), (Vec3{1, 2, 0}));
}

TEST_F(Scenes, BadFilesFailCleanlyNamingFileObjectAndField) {
  struct Case {
    std::string json;
    std::string message;
  };
  std::vector<Case> cases = {
      {R"({"objects":[{"name":"A",)", "Bad.json: bad JSON"},
      {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "Bad.json: A: unknown component \"Nope\""},
      {R"({"objects":[{"name":"A","components":[{"type":"FieldHolder","bogus":1}]}]})", "Bad.json: A: FieldHolder has no field \"bogus\""},
      {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"FieldHolder","count":"x"}]}]}]})",
       "Bad.json: A/B: FieldHolder.count: expected a whole number"},
      {R"({"objects":[{"name":"A","components":[{"type":"FieldHolder","targets":["Missing/Thing"]}]}]})",
       "Bad.json: A: FieldHolder.targets: entry 0: no object at path \"Missing/Thing\""},
      {R"({"objects":[{"name":"A","components":[{"type":"FieldHolder","probe":"."}]}]})", "has no such component"},
      {R"({"objects":[{"prefab":"Ghost"}]})", "no prefab \"Ghost\""},
      {R"({"objects":[{"name":"A","components":[{"type":"FieldHolder","self":"Old"}]}]})", "no object at path \"Old\""},
      {R"({"objects":[{"name":"A","components":[{"type":"FieldHolder","codeState":3}]}]})", "codeState is set by the game"},
  };
  for (auto& c : cases) {
    write("scenes/Good.json", R"({"objects":[{"name":"Old"}]})");
    write("scenes/Bad.json", c.json);
    TestWorld w;
    ASSERT_TRUE(w->scenes().loadNow("Good"));
    w.clearLog();
    EXPECT_FALSE(w->scenes().loadNow("Bad")) << c.json;
    EXPECT_TRUE(w.logged("Can't load scene: ")) << c.json;
    EXPECT_TRUE(w.logged(c.message)) << "expected: " << c.message;
    EXPECT_NE(w->find("Old"), nullptr) << "a failed load keeps the scene it had";
    EXPECT_EQ(w->find("A"), nullptr) << "nothing of the failed scene is left";
  }
}

}  // namespace
}  // namespace kd::test
