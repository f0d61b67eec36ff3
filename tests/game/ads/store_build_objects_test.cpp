// The small components that fit a scene to the store build (plat, HideLoadingImage) and the one
// that tells the log a patient is fully treated (CheckLevel).
#include <gtest/gtest.h>

#include "game/ads/ad_empty.h"
#include "game/level/level_manager.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;
using Store = AdEmpty::platformName;

// The store build for one test, put back afterwards.
class StoreBuild {
 public:
  explicit StoreBuild(Store store) : before_(AdEmpty::platform) { AdEmpty::platform = store; }
  ~StoreBuild() { AdEmpty::platform = before_; }

 private:
  Store before_;
};

size_t linesSaying(const TestWorld& w, const std::string& text) {
  size_t n = 0;
  for (size_t at = w.logMark(); at < kd::Log::size(); ++at)
    if (const kd::LogEntry* e = kd::Log::at(at); e && e->text == text) ++n;
  return n;
}

TEST(StoreBuildObjects, TheHealthNoticeStaysOnlyOnOppoAndTheCurtainBackingIsBlackOnlyOnMi) {
  struct Case {
    Store store;
    bool noticeStays;
    float backing;  // the grey of the curtain's backing
  };
  for (const Case& c : {Case{Store::VIVO, false, 1}, Case{Store::MI, false, 0}, Case{Store::OPPO, true, 1}}) {
    SCOPED_TRACE(AdEmpty::PlatformText(c.store));
    TestWorld w;  // (a new world starts from the class-level defaults)
    StoreBuild store(c.store);
    w.load(R"({"objects":[
      {"name":"Curtain","components":[{"type":"Image","color":[0.5,0.5,0.5,0.8]},{"type":"HideLoadingImage"}]},
      {"name":"Notice","components":[{"type":"plat"}]}]})");
    const kd::Color backing = w->find("Curtain")->get<kd::Image>()->color;
    EXPECT_EQ(backing, (kd::Color{c.backing, c.backing, c.backing, 0.8f})) << "the alpha is the scene's";
    w.frame();
    EXPECT_EQ(w->find("Notice")->activeSelf(), c.noticeStays);
    EXPECT_EQ(linesSaying(w, "成功设置"), c.noticeStays ? 0u : 1u);
  }
}

TEST(StoreBuildObjects, AFullyTreatedPatientIsToldOnceEachTimeNotEveryFrame) {
  TestWorld w;
  LevelManager::ResetClassState();
  w.load(R"({"name":"Level","components":[{"type":"CheckLevel"}]})");
  w.frames(5);
  EXPECT_EQ(linesSaying(w, "全部完成"), 0u);
  LevelManager::allItemsDone = true;
  w.frames(120);
  EXPECT_EQ(linesSaying(w, "全部完成"), 1u);
  LevelManager::allItemsDone = false;
  w.frame();
  LevelManager::allItemsDone = true;
  w.frames(3);
  EXPECT_EQ(linesSaying(w, "全部完成"), 2u) << "the next patient treated is told again";
  LevelManager::ResetClassState();
}

}  // namespace
