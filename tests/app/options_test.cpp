/*
 * Checks how command-line arguments and environment variables turn into the app's options, and how
 * those options turn into the engine's configuration. The environment comes in as a lookup
 * function built from a map, so results do not depend on the variables of the machine that runs
 * the tests. A parse yields options or an error text, and the tests look at both sides: accepted
 * values, defaults that differ between window and headless runs, and the wording of refusals. The
 * data and picture folders are also asked for directly, to check the order in which their sources
 * are tried.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/app_runner.h"
#include "app/options.h"
#include "support/test_world.h"

namespace kd::app {
namespace {

// The returned lookup holds its own copy of the map, so it stays valid after the caller's
// temporary is gone. A name missing from the map gives nullopt, while a name mapped to "" gives an
// empty string; the folder and culture tests need both.
EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Only HOME is set, so the data folder has a known default and no locale variable can influence
// the culture.
ParsedOptions parse(std::vector<std::string> args) { return parseOptions(args, fakeEnv({{"HOME", "/home/kid"}})); }

TEST(Options, ReadsEveryOption) {
  // The seed is the largest 32-bit unsigned value, 2^32 - 1. The time is given in the joined
  // --name=value form, while the other values follow as separate arguments.
  auto p = parse({"--headless", "--scene", "Level", "--frames", "120", "--data-dir", "d", "--seed", "4294967295",
                  "--now=2026-02-28T23:59", "--culture", "de-de", "--log", "--screen", "1080x1920", "--screenshot",
                  "out.png", "--screenshot-dir", "shots", "--script", "play.script", "--platform", "OPPO", "--host",
                  "manual", "--enable-ad", "no"});
  ASSERT_TRUE(p.ok()) << p.error;
  const Options& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "Level");
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.now, "2026-02-28T23:59");
  // The culture was typed as de-de; it is matched without regard to case and stored in its
  // standard spelling.
  EXPECT_EQ(o.culture, "de-DE");
  EXPECT_TRUE(o.log);
  EXPECT_EQ(o.screenSize().width, 1080);
  EXPECT_EQ(o.screenSize().height, 1920);
  EXPECT_EQ(o.screenshot, "out.png");
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_EQ(o.script, "play.script");
  EXPECT_EQ(o.platform, "OPPO");
  EXPECT_EQ(o.host, SimulatedHostMode::Manual);
  EXPECT_FALSE(o.enableAd);
}

TEST(Options, DefaultsDependOnTheRunMode) {
  auto window = parse({});
  ASSERT_TRUE(window.ok());
  EXPECT_FALSE(window.options.runsHeadless());
  EXPECT_EQ(window.options.screenSize().width, 450);
  EXPECT_EQ(window.options.screenSize().height, 800);
  EXPECT_EQ(window.options.platform, "VIVO");
  EXPECT_EQ(window.options.host, SimulatedHostMode::Reward);
  EXPECT_TRUE(window.options.enableAd);
  // The script option alone switches to headless, and the default screen changes with it from
  // 450x800 to 720x1280.
  auto script = parse({"--script", "a.script"});
  EXPECT_TRUE(script.options.runsHeadless()) << "a script always runs headless";
  EXPECT_EQ(script.options.screenSize().width, 720);
  EXPECT_EQ(script.options.screenSize().height, 1280);

  EngineConfig headless = engineConfigFor(script.options);
  EXPECT_TRUE(headless.headless);
  EXPECT_TRUE(headless.seeded) << "headless runs never depend on chance";
  EXPECT_EQ(headless.now, "2026-01-05T10:00") << "nor on the wall clock";
  EngineConfig windowed = engineConfigFor(window.options);
  EXPECT_FALSE(windowed.seeded);
  EXPECT_TRUE(windowed.now.empty());
  // Explicit values reach the engine even in a window run, which otherwise leaves the seed and the
  // time unset.
  auto fixed = parse({"--seed", "7", "--now", "2026-03-01T08:30"});
  EXPECT_EQ(engineConfigFor(fixed.options).seed, 7u);
  EXPECT_EQ(engineConfigFor(fixed.options).now, "2026-03-01T08:30");
}

TEST(Options, DataFolderFollowsXdgThenHome) {
  EXPECT_EQ(defaultDataDir(fakeEnv({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}})), std::filesystem::path("/x/kiddoc"));
  // A variable that is set but empty counts as not set, so the folder falls back to HOME.
  EXPECT_EQ(defaultDataDir(fakeEnv({{"XDG_DATA_HOME", ""}, {"HOME", "/h"}})), std::filesystem::path("/h/.local/share/kiddoc"));
  // With neither variable there is no base folder, and the result is an empty path.
  EXPECT_TRUE(defaultDataDir(fakeEnv({})).empty());
  EXPECT_EQ(parse({}).options.dataDir, std::filesystem::path("/home/kid/.local/share/kiddoc"));
}

// A window speaks the user's language; headless runs stay en-US unless told otherwise, so
// scripts and recordings read the same on every machine.
TEST(Options, CultureFollowsTheLocaleInAWindowOnly) {
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* culture;
  };
  // LC_ALL goes before LC_MESSAGES, which goes before LANG, and an empty one is passed over. With
  // LC_ALL at en_GB.UTF-8 and LANG at de_DE.UTF-8 the result is en-US, not de-DE.
  const Case cases[] = {
      {{}, {{"LANG", "de_DE.UTF-8"}}, "de-DE"},
      {{}, {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, "zh-CN"},
      {{}, {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}}, "en-US"},
      {{}, {{"LC_ALL", ""}, {"LANG", "zh_CN"}}, "zh-CN"},
      {{}, {}, "en-US"},
      {{"--culture", "zh-cn"}, {{"LANG", "de_DE.UTF-8"}}, "zh-CN"},
      {{"--headless"}, {{"LANG", "de_DE.UTF-8"}}, "en-US"},
      {{"--script", "a.script"}, {{"LANG", "zh_CN.UTF-8"}}, "en-US"},
      {{"--headless", "--culture", "de-DE"}, {{"LANG", "zh_CN.UTF-8"}}, "de-DE"},
  };
  for (const auto& c : cases) {
    auto p = parseOptions(c.args, fakeEnv(c.env));
    ASSERT_TRUE(p.ok()) << p.error;
    // The message shows one value of the case's environment; an empty map has no first entry to
    // read, hence the check.
    EXPECT_EQ(p.options.culture, c.culture) << (c.env.empty() ? "" : c.env.begin()->second);
  }
}

// A saved picture goes where the user keeps pictures; a test names its own folder.
TEST(Options, PicturesFolderFollowsXdgThenTheUserDirsFileThenHome) {
  const auto dir = kd::test::uniqueTempDir("kiddoc-options");
  std::filesystem::create_directories(dir / "config");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the lookups below read it.
  std::ofstream(dir / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const std::string config = (dir / "config").string();
  EXPECT_EQ(defaultPicturesDir(fakeEnv({{"XDG_PICTURES_DIR", "/tmp/pics"}, {"HOME", "/h"}})), std::filesystem::path("/tmp/pics"));
  // The $HOME inside the file is filled in from the lookup, not from the real environment:
  // "$HOME/Bilder" with HOME at /h gives /h/Bilder.
  EXPECT_EQ(defaultPicturesDir(fakeEnv({{"XDG_CONFIG_HOME", config}, {"HOME", "/h"}})), std::filesystem::path("/h/Bilder"));
  EXPECT_EQ(defaultPicturesDir(fakeEnv({{"XDG_PICTURES_DIR", ""}, {"XDG_CONFIG_HOME", (dir / "none").string()}, {"HOME", "/h"}})),
            std::filesystem::path("/h/Pictures"));
  EXPECT_TRUE(defaultPicturesDir(fakeEnv({})).empty());
  EXPECT_EQ(parseOptions({"--headless"}, fakeEnv({{"XDG_PICTURES_DIR", "/p"}})).options.picturesDir, std::filesystem::path("/p"));
  EXPECT_EQ(engineConfigFor(parseOptions({}, fakeEnv({{"XDG_PICTURES_DIR", "/p"}})).options).picturesDir, std::filesystem::path("/p"));
  // The checks above are all EXPECT, which carry on after a failure, so this removal is still
  // reached; an ASSERT would return before it.
  std::filesystem::remove_all(dir);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Each text need only occur somewhere in the error. The seed is 2^32, one more than fits, and
  // February 30 has the right format but is no real day. Unlike the culture, the platform must
  // match in case.
  const Case cases[] = {
      {{"--fly"}, "unknown option --fly"},
      {{"scene.json"}, "unexpected argument \"scene.json\""},
      {{"--frames"}, "--frames needs a value (N)"},
      {{"--frames", "-1"}, "bad value \"-1\" for --frames"},
      {{"--frames", "1.5"}, "bad value \"1.5\" for --frames"},
      {{"--seed", "4294967296"}, "bad value \"4294967296\" for --seed"},
      {{"--now", "2026-02-30T10:00"}, "bad value \"2026-02-30T10:00\" for --now"},
      {{"--culture", "fr-FR"}, "expected en-US, de-DE or zh-CN"},
      {{"--screen", "720"}, "bad value \"720\" for --screen"},
      {{"--screen", "0x1280"}, "bad value \"0x1280\" for --screen"},
      {{"--platform", "vivo"}, "expected VIVO, MI or OPPO"},
      {{"--host", "always"}, "expected reward, fail, none or manual"},
      {{"--enable-ad", "true"}, "expected yes or no"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--digest-every", "0"}, "bad value \"0\" for --digest-every"},
      {{"--replay", "a.session", "--bot"}, "--replay plays a recorded session on its own"},
      {{"--replay", "a.session", "--record", "b.session"}, "--replay plays a recorded session on its own"},
      {{"--check"}, "--check needs a value (FILE)"},
      {{"--record", "a.session", "--script", "a.script"}, "--record records the bot"},
      {{"--replay-check"}, "--replay-check needs --replay FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    auto p = parse(c.args);
    EXPECT_FALSE(p.ok());
    EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error;
  }
}

TEST(Options, BotRecordAndReplay) {
  auto bot = parse({"--bot", "--record", "s.session", "--digest-every", "30"});
  ASSERT_TRUE(bot.ok()) << bot.error;
  EXPECT_TRUE(bot.options.runsHeadless()) << "the bot always runs headless";
  EXPECT_EQ(bot.options.record, "s.session");
  EXPECT_EQ(bot.options.digestEvery, 30);
  auto replay = parse({"--replay", "s.session", "--replay-check", "--seed", "2"});
  ASSERT_TRUE(replay.ok()) << replay.error;
  EXPECT_FALSE(replay.options.runsHeadless()) << "a replay shows its window unless --headless";
  EXPECT_TRUE(replay.options.replayCheck);
}

TEST(Options, HelpListsEveryOption) {
  const std::string text = usage();
  for (const char* name : {"--help", "--paths", "--headless", "--scene", "--frames", "--data-dir", "--seed", "--now", "--culture",
                           "--log", "--screen", "--screenshot", "--screenshot-dir", "--script", "--platform", "--host",
                           "--enable-ad", "--bot", "--record", "--replay", "--replay-check", "--digest-every", "--check"}) {
    // The spaces around the name keep a longer option from standing in for a shorter one:
    // "--replay-check" does not count as "--replay".
    EXPECT_NE(text.find(std::string("  ") + name + " "), std::string::npos) << name;
    // The extra "x" serves as a value or is refused as a stray argument; either outcome passes, as
    // long as the option itself is known.
    EXPECT_TRUE(parse({name, "x"}).error.find("unknown option") == std::string::npos) << name;
  }
}

}  // namespace
}  // namespace kd::app
