/*
 * Checks how scenes are loaded from JSON files: what a load builds, what it replaces, what it
 * reports on failure and how often it reads a file. The tests write scenes and prefabs into a
 * temporary assets root, load them through the scene manager or a SceneLoader, and then look
 * objects up by path, search the log or compare counts. Several failure tests load a good scene
 * first, because a failed load must leave its object Old in place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/core/content_error.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/content_json_cache.h"
#include "platform/resources/file_reader.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

// Gives each test its own assets root, so files written by one test can't be found by another.
// TearDown takes the root back before the folder is deleted.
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
  // The order of this list gives the indices: First is 0 and Second is 1, which loadScene(1) uses
  // below.
  write("scenes/build_list.json", R"({"scenes":["First","Second"]})");
  write("scenes/First.json", R"({"objects":[{"name":"A","components":[{"type":"Probe","label":"a"}]},{"name":"Keeper","components":[{"type":"Probe","label":"k"}]}]})");
  write("scenes/Second.json", R"({"objects":[{"name":"B"}]})");
  TestWorld w;
  ASSERT_TRUE(w->scenes().loadBuildList());
  ASSERT_TRUE(w->scenes().loadNow("First"));
  EXPECT_EQ(w->scenes().activeSceneIndex(), 0);
  w->find("Keeper")->markPersistent();
  // A handle turns false once its object is destroyed, so it can be tested after the scene change,
  // when a plain pointer would dangle.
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
  // Keeper outlives the change, and its Probe is told the index and name of the new scene.
  EXPECT_NE(std::find(j.begin(), j.end(), "k:loaded 1 Second"), j.end());

  auto op = w->scenes().loadSceneAsync("First");
  w.frame();
  // An asynchronous load isn't done after the first frame and must be after the second, unlike
  // loadScene above, which took effect within one.
  EXPECT_FALSE(op->isDone);
  w.frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(w->scenes().activeSceneName(), "First");
}

// Item1 takes its components from Tool and overrides part of them: count goes from 1 to 7 and
// targets is added, while self isn't mentioned and keeps the prefab's value.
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
  // The prefab's "." means the object that holds the component, so in an instance it is the
  // instance itself.
  EXPECT_EQ(h->self.get(), item);
  // Spot comes after Item1 in the file, so references can't be resolved until the objects have
  // been made.
  EXPECT_EQ(h->targets.at(0).get(), w->find("Canvas/Spot"));
  EXPECT_FALSE(item->find("Graphic")->activeSelf());
  EXPECT_EQ(item->localPosition(), (Vec3{1, 2, 0}));
}

TEST_F(Scenes, BadFilesFailCleanlyNamingFileObjectAndField) {
  struct Case {
    std::string json;
    std::string message;
  };
  // Messages name the file, the object's path and the field. Places are counted from 1: in A's
  // children, B is child 1 and the one named 5 is child 2. The case with "self":"Old" fails
  // although Old is in the running scene, since a path is looked up among the new scene's objects.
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
      // An object whose name is no text is named by its place, in the file it sits in.
      {R"({"objects":[{"name":"A","children":[{"name":"B"},{"name":5}]}]})", "Bad.json: A: child 2: \"name\" must be a text, found 5"},
      {R"({"objects":[{"name":"A"},{"name":[1]}]})", "Bad.json: object 2: \"name\" must be a text, found [1]"},
      {R"({"objects":[{"prefab":"Ghost","name":7}]})", "Bad.json: Ghost: no prefab \"Ghost\""},
  };
  for (auto& c : cases) {
    write("scenes/Good.json", R"({"objects":[{"name":"Old"}]})");
    write("scenes/Bad.json", c.json);
    TestWorld w;
    ASSERT_TRUE(w->scenes().loadNow("Good"));
    // Cleared after the good load, so the messages found below come from the bad one.
    w.clearLog();
    EXPECT_FALSE(w->scenes().loadNow("Bad")) << c.json;
    EXPECT_TRUE(w.logged("Can't load scene: ")) << c.json;
    EXPECT_TRUE(w.logged(c.message)) << "expected: " << c.message;
    EXPECT_NE(w->find("Old"), nullptr) << "a failed load keeps the scene it had";
    EXPECT_EQ(w->find("A"), nullptr) << "nothing of the failed scene is left";
  }
}

// No prefab here contains itself, so looking for cycles would not stop this load. The objects have
// to be counted while they are built, because the full tree would be far too large to finish.
TEST_F(Scenes, APrefabThatInstancesAnotherTwiceOverAndOverStopsAtTheObjectCap) {
  // Level k holds two instances of level k+1: 2^31 objects at 31 levels.
  for (int k = 0; k < 31; ++k)
    write("prefabs/L" + std::to_string(k) + ".json", R"({"name":"L)" + std::to_string(k) + R"(","children":[{"prefab":"L)" +
                                                         std::to_string(k + 1) + R"("},{"prefab":"L)" + std::to_string(k + 1) + R"("}]})");
  write("prefabs/L31.json", R"({"name":"Leaf"})");
  write("scenes/Good.json", R"({"objects":[{"name":"Old"}]})");
  write("scenes/Bomb.json", R"({"objects":[{"name":"A","children":[{"prefab":"L0"}]}]})");
  TestWorld w;
  ASSERT_TRUE(w->scenes().loadNow("Good"));
  EXPECT_FALSE(w->scenes().loadNow("Bomb"));
  EXPECT_TRUE(w.logged("more than " + std::to_string(SceneLoader::kMaxObjectsPerLoad) + " objects in one load"));
  EXPECT_NE(w->find("Old"), nullptr);
  EXPECT_EQ(w->find("A"), nullptr);
}

// Twenty Pairs with two Spots each make 40 uses of Spot and 20 of Pair, yet only two files are
// read.
TEST_F(Scenes, APrefabIsReadOncePerLoad) {
  write("prefabs/Spot.json", R"({"name":"Spot"})");
  write("prefabs/Pair.json", R"({"name":"Pair","children":[{"prefab":"Spot"},{"prefab":"Spot"}]})");
  std::string children;
  for (int i = 0; i < 20; ++i) children += std::string(i ? "," : "") + R"({"prefab":"Pair","name":"P)" + std::to_string(i) + R"("})";
  TestWorld w;
  // The loader is used directly because the scene is given as JSON and has no file, so just the
  // prefabs count as files read.
  SceneLoader loader(w.engine());
  auto built = loader.buildSceneJson(nlohmann::json::parse(R"({"objects":[{"name":"A","children":[)" + children + "]}]}"), "Many.json", 1);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0]->childCount(), 20u);
  EXPECT_EQ(built[0]->find("P19/Spot") != nullptr, true);
  EXPECT_EQ(loader.prefabFilesRead(), 2u);
}

TEST_F(Scenes, AReloadedSceneIsParsedAgainOnlyWhenItsFilesChanged) {
  write("prefabs/Spot.json", R"({"name":"Spot"})");
  write("scenes/Room.json", R"({"objects":[{"name":"A","children":[{"prefab":"Spot"}]}]})");
  TestWorld w;
  auto& cache = w->service<ContentJsonCache>();
  ASSERT_TRUE(w->scenes().loadNow("Room"));
  // One parse for the scene and one for its prefab.
  EXPECT_EQ(cache.parses(), 2u);
  ASSERT_TRUE(w->scenes().loadNow("Room"));
  EXPECT_EQ(cache.parses(), 2u) << "unchanged files are not parsed again";
  ASSERT_NE(w->find("A/Spot"), nullptr);

  // An edit of the same size still counts: the modification time differs.
  const auto scene = assets_ / "scenes" / "Room.json";
  const auto before = std::filesystem::last_write_time(scene);
  write("scenes/Room.json", R"({"objects":[{"name":"B","children":[{"prefab":"Spot"}]}]})");
  // Two writes close together can get the same time stamp where the clock is coarse, so the time
  // is moved on by a full second to make the edit certain to show.
  std::filesystem::last_write_time(scene, before + std::chrono::seconds(1));
  ASSERT_TRUE(w->scenes().loadNow("Room"));
  EXPECT_EQ(cache.parses(), 3u);
  EXPECT_EQ(w->find("A"), nullptr);
  EXPECT_NE(w->find("B/Spot"), nullptr);

  write("prefabs/Spot.json", R"({"name":"Spot","children":[{"name":"Dot"}]})");
  ASSERT_TRUE(w->scenes().loadNow("Room"));
  // The scene file is unchanged, so only the prefab adds a parse: 3 + 1 = 4. The longer text also
  // changes the prefab's size, and its time isn't set by hand.
  EXPECT_EQ(cache.parses(), 4u);
  EXPECT_NE(w->find("B/Spot/Dot"), nullptr);

  // A file broken after it was cached is reported, not served from the cache.
  write("scenes/Room.json", R"({"objects":[)");
  w.clearLog();
  EXPECT_FALSE(w->scenes().loadNow("Room"));
  EXPECT_TRUE(w.logged("Room.json: bad JSON"));
}

// Prefabs named by prefabs are found, and an edit of a prefab between two loads counts.
TEST_F(Scenes, PrefabsInPrefabsLoadAndABrokenOneIsNamed) {
  write("prefabs/Outer.json", R"({"name":"Outer","children":[{"prefab":"Inner"}]})");
  write("prefabs/Inner.json", R"({"name":"Inner"})");
  write("prefabs/Broken.json", R"({"name":)");
  write("scenes/Nest.json", R"({"objects":[{"name":"A","children":[{"prefab":"Outer"}]}]})");
  write("scenes/Bad.json", R"({"objects":[{"prefab":"Broken"}]})");
  TestWorld w;
  ASSERT_TRUE(w->scenes().loadNow("Nest"));
  EXPECT_NE(w->find("A/Outer/Inner"), nullptr);
  const auto inner = assets_ / "prefabs" / "Inner.json";
  const auto before = std::filesystem::last_write_time(inner);
  write("prefabs/Inner.json", R"({"name":"Edited"})");
  std::filesystem::last_write_time(inner, before + std::chrono::seconds(1));
  ASSERT_TRUE(w->scenes().loadNow("Nest"));
  EXPECT_NE(w->find("A/Outer/Edited"), nullptr);
  // Nest, Outer and Inner make three parses in the first load, and the edited Inner is the fourth.
  EXPECT_EQ(w->service<ContentJsonCache>().parses(), 4u) << "only the edited prefab is parsed again";
  w.clearLog();
  EXPECT_FALSE(w->scenes().loadNow("Bad"));
  EXPECT_TRUE(w.logged("Broken.json: bad JSON")) << "a prefab's error names its file";
}

TEST_F(Scenes, FilesOverTheSizeCapAreRefused) {
  write("scenes/Good.json", R"({"objects":[{"name":"Old"}]})");
  {
    // The block closes the stream before the load, so the whole file is on disk.
    std::ofstream big(assets_ / "scenes" / "Huge.json");
    big << R"({"objects":[{"name":"A","comment":")";
    // The filler alone is as long as the cap, and the JSON around it takes the file just over. The
    // text is otherwise valid JSON, so size is the reason to refuse it.
    big << std::string(kMaxContentFileBytes, 'x');
    big << R"("}]})";
  }
  TestWorld w;
  ASSERT_TRUE(w->scenes().loadNow("Good"));
  // Here a full path is given in place of a scene's name.
  EXPECT_FALSE(w->scenes().loadNow((assets_ / "scenes" / "Huge.json").string()));
  EXPECT_TRUE(w.logged("Huge.json: is larger than 16 MiB"));
  // A device without end is refused the same way, after reading 16 MiB.
  EXPECT_FALSE(w->scenes().loadNow("/dev/zero"));
  // This device reports no size that would give it away beforehand, so the cap must also hold
  // while reading.
  EXPECT_TRUE(w.logged("zero: is larger than 16 MiB"));
  EXPECT_NE(w->find("Old"), nullptr);
}

}  // namespace
}  // namespace kd::test
