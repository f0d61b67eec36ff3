/*
 * Checks how script text becomes a list of commands and a list of errors, without running
 * anything. Single lines go through `one`, which insists on exactly one command and no error;
 * whole texts and files go to the parser directly. Good lines are compared field by field, bad
 * ones by file, line number and message. The parser looks up component types and their fields
 * while reading, so a misspelt one is reported before a script starts. The last test writes
 * scripts to a temporary folder to follow includes.
 */
#include "app/script_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_world.h"

namespace kd::app {
namespace {

// Returns an empty command when nothing was parsed, because `front()` on an empty list is
// undefined. The expectations have already marked the test as failed by then.
ScriptCommand one(const std::string& line) {
  Script s = parseScript(line, "t.script");
  EXPECT_TRUE(s.ok()) << (s.errors.empty() ? "" : s.errors.front());
  EXPECT_EQ(s.commands.size(), 1u);
  return s.commands.empty() ? ScriptCommand{} : s.commands.front();
}

TEST(ScriptParser, ReadsPointerTargetsAsPathsOrPixels) {
  // `point` tells which half of the target counts: the pixel in `x` and `y` or the object in
  // `path`. Rows that leave out `dx` and `dy` expect no shift.
  struct Case {
    const char* line;
    CommandKind kind;
    const char* path;
    bool point;
    float x, y;
    double seconds;
    float dx = 0, dy = 0;
  };
  // After an object path, the count of numbers decides their meaning for `move`: one is the
  // seconds, two are a shift, three are a shift and then the seconds. So "move Canvas/Target 0.5"
  // takes half a second, while "move Canvas/Target 0 -40 0.5" also aims 40 pixels lower. After a
  // pixel, a third number is the seconds.
  const Case cases[] = {
      {"down Canvas/Item1", CommandKind::Down, "Canvas/Item1", false, 0, 0, 0},
      {"down 10 20.5", CommandKind::Down, "", true, 10, 20.5f, 0},
      {"tap \"Canvas/Item 1\"", CommandKind::Tap, "Canvas/Item 1", false, 0, 0, 0},
      {"move Canvas/Target", CommandKind::Move, "Canvas/Target", false, 0, 0, 0},
      {"move Canvas/Target 0.5", CommandKind::Move, "Canvas/Target", false, 0, 0, 0.5},
      {"move 100 -3", CommandKind::Move, "", true, 100, -3, 0},
      {"move 100 200 1.25", CommandKind::Move, "", true, 100, 200, 1.25},
      // An object's centre shifted by screen pixels, with or without the move's seconds.
      {"move Canvas/Tool#targetItems[1] -20 -40", CommandKind::Move, "Canvas/Tool#targetItems[1]", false, 0, 0, 0, -20, -40},
      {"move Canvas/Target 0 -40 0.5", CommandKind::Move, "Canvas/Target", false, 0, 0, 0.5, 0, -40},
      {"down Canvas/Target 5 6", CommandKind::Down, "Canvas/Target", false, 0, 0, 0, 5, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptCommand cmd = one(c.line);
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.target.path, c.path);
    // Has to be an assertion, since the lines below read the point and may do so only when there
    // is one.
    ASSERT_EQ(cmd.target.point.has_value(), c.point);
    if (c.point) {
      EXPECT_FLOAT_EQ(cmd.target.point->x, c.x);
      EXPECT_FLOAT_EQ(cmd.target.point->y, c.y);
    }
    EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds);
    EXPECT_FLOAT_EQ(cmd.target.offset.x, c.dx);
    EXPECT_FLOAT_EQ(cmd.target.offset.y, c.dy);
  }
}

TEST(ScriptParser, KeepsTheRestOfTheLineForTextsAndValues) {
  ScriptCommand host = one("host AdEmpty ReceiveRewardFromAndroid Reward and more");
  EXPECT_EQ(host.kind, CommandKind::Host);
  EXPECT_EQ(host.name, "AdEmpty");
  EXPECT_EQ(host.method, "ReceiveRewardFromAndroid");
  EXPECT_EQ(host.argument, "Reward and more");
  // A missing argument is kept apart from a text: the field is unset, not filled with an empty
  // string.
  EXPECT_FALSE(one("host AdEmpty SetAdTagToTrue").argument.has_value());

  // Quotes inside a log text are ordinary characters, unlike those around an object path, which
  // are taken off.
  ScriptCommand log = one("expect log Can't load scene: \"x\"");
  EXPECT_EQ(log.value, "Can't load scene: \"x\"");
  ScriptCommand setting = one("expect setting VremeQuit 1/5/2026 10:00:00 AM");
  EXPECT_EQ(setting.key, "VremeQuit");
  EXPECT_EQ(setting.value, "1/5/2026 10:00:00 AM");
  // The value may contain spaces, as the list does here, because only the path, type and field
  // name are split off before it.
  ScriptCommand field = one("expect field Canvas/Box FieldHolder offset [1, 2, 0]");
  EXPECT_EQ(field.path, "Canvas/Box");
  EXPECT_EQ(field.type, "FieldHolder");
  EXPECT_EQ(field.field, "offset");
  EXPECT_EQ(field.value, "[1, 2, 0]");
  ScriptCommand call = one("expect hostcall ADShowReward Reward");
  EXPECT_EQ(call.method, "ADShowReward");
  EXPECT_EQ(call.argument, "Reward");
}

TEST(ScriptParser, ReadsTheOtherCommands) {
  EXPECT_EQ(one("scene fixtures/a.json").name, "fixtures/a.json");
  EXPECT_EQ(one("frames 12").count, 12);
  EXPECT_DOUBLE_EQ(one("wait 1.5").seconds, 1.5);
  EXPECT_EQ(one("up").kind, CommandKind::Up);
  EXPECT_EQ(one("key back").kind, CommandKind::Key);
  EXPECT_EQ(one("pause").kind, CommandKind::Pause);
  EXPECT_EQ(one("resume").kind, CommandKind::Resume);
  EXPECT_EQ(one("quit").kind, CommandKind::Quit);
  // `flag` holds the choice of any command with two answers: reward or fail here, yes or no for
  // `expect active` below.
  EXPECT_TRUE(one("answer reward").flag);
  EXPECT_FALSE(one("answer fail").flag);
  EXPECT_EQ(one("expect scene Level").name, "Level");
  ScriptCommand active = one("expect active Canvas/PopUps/PopUpRate no");
  EXPECT_EQ(active.path, "Canvas/PopUps/PopUpRate");
  EXPECT_FALSE(active.flag);
  EXPECT_EQ(one("expect nosetting SoundOn").key, "SoundOn");
  EXPECT_EQ(one("expect sound ButtonClick").name, "ButtonClick");
  EXPECT_EQ(one("dump Canvas").path, "Canvas");
  EXPECT_EQ(one("screenshot shots/level.png").path, "shots/level.png");
  // Hex digits may be in either case: FF is 255, 80 is 128 and 00 is 0. A tolerance that is left
  // out becomes 8, while a written 0 is kept and asks for the exact colour.
  ScriptCommand pixel = one("expect pixel 10 20 #FF8000");
  EXPECT_EQ(pixel.rgb, (std::array<int, 3>{255, 128, 0}));
  EXPECT_EQ(pixel.tolerance, 8);
  EXPECT_EQ(one("expect pixel 10 20 #ff8000 0").tolerance, 0);
  EXPECT_TRUE(pixel.isCheck());
  EXPECT_FALSE(one("tap 1 2").isCheck());
  ScriptCommand restart = one("restart --culture de-DE --now 2026-01-06T09:30 --host manual");
  EXPECT_EQ(restart.host, "manual");
  EXPECT_EQ(restart.kind, CommandKind::Restart);
  EXPECT_EQ(restart.now, "2026-01-06T09:30");
  EXPECT_EQ(restart.culture, "de-DE");
  ScriptCommand plainRestart = one("restart");
  EXPECT_TRUE(plainRestart.now.empty() && plainRestart.culture.empty()) << "left out: kept as they were";
  ScriptCommand scale = one("expect timescale 0");
  EXPECT_TRUE(scale.isCheck());
  // The expected time scale is carried in `seconds`, the field that `wait` and `move` use for a
  // duration.
  EXPECT_DOUBLE_EQ(scale.seconds, 0);
  ScriptCommand none = one("expect nohostcall ADShowNative");
  EXPECT_EQ(none.kind, CommandKind::ExpectNoHostCall);
  EXPECT_EQ(none.method, "ADShowNative");
  EXPECT_FALSE(none.argument);
}

TEST(ScriptParser, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
  Script s = parseScript("# a script\n\n  frames 2   # settle\r\nexpect pixel 1 2 #00ff00 # green\n   \nexpect log a#b\n",
                         "t.script");
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[0].text, "frames 2");
  EXPECT_EQ(s.commands[1].line, 4);
  EXPECT_EQ(s.commands[1].rgb, (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(s.commands[2].value, "a#b");
}

TEST(ScriptParser, RejectsBadLinesWithTheirLineNumbers) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"frames", "missing a number of frames"},
      {"frames -2", "bad number of frames \"-2\""},
      {"frames 2 3", "unexpected \"3\" at the end"},
      {"wait soon", "bad seconds \"soon\""},
      {"down", "missing an object path or X Y"},
      {"tap Canvas/A 0.5", "unexpected \"0.5\" after the pointer target"},
      {"tap Canvas/A 1 2 3", "unexpected \"1\" after the pointer target"},
      {"move 1 2 -1", "bad seconds \"-1\""},
      {"tap \"Canvas/A", "a quoted word has no closing quote"},
      {"key home", "unknown key \"home\""},
      {"answer maybe", "expected reward or fail"},
      {"host AdEmpty", "missing a method name"},
      {"expect", "missing what to expect"},
      {"expect weather sunny", "unknown check \"expect weather\""},
      {"expect active Canvas maybe", "expected yes or no"},
      {"expect log", "missing the log text"},
      {"expect setting SoundOn", "missing the expected value"},
      {"expect field Canvas NoSuchType x 1", "unknown component type \"NoSuchType\""},
      {"expect field Canvas FieldHolder nofield 1", "FieldHolder has no field \"nofield\""},
      {"expect pixel 1 2 green", "bad colour \"green\""},
      {"expect pixel 1 2 #12345g", "bad colour \"#12345g\""},
      {"expect pixel 1 2 #123456 300", "bad tolerance \"300\""},
      {"restart --now tomorrow", "bad --now \"tomorrow\""},
      {"restart --now", "missing a value after --now"},
      {"restart --culture xx-YY", "unknown culture \"xx-YY\""},
      {"restart --seed 3", "unknown restart option \"--seed\""},
      {"restart --host maybe", "bad --host \"maybe\""},
      {"expect timescale slow", "bad time scale \"slow\""},
      {"expect timescale -1", "bad time scale \"-1\""},
      {"expect timescale 1 2", "unexpected \"2\" at the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Script s = parseScript(std::string("frames 1\n") + c.line + "\nframes 1\n", "dir/t.script");
    ASSERT_EQ(s.errors.size(), 1u);
    // The message begins with the file, the line number and the whole offending line. The reason
    // after that is only searched for, so the wording around it may vary.
    EXPECT_EQ(s.errors[0].rfind(std::string("dir/t.script:2: ") + c.line + ": ", 0), 0u) << s.errors[0];
    EXPECT_NE(s.errors[0].find(c.error), std::string::npos) << s.errors[0];
  }
  Script many = parseScript("jump\nframes 1\nfly\n", "t.script");
  EXPECT_EQ(many.errors.size(), 2u) << "every bad line is reported";
  EXPECT_FALSE(parseScriptFile("no/such/file.script").ok());
}

TEST(ScriptParser, AnIncludedScriptPlaysHereAndItsSceneLinesOnlyCheckTheScene) {
  const auto dir = kd::test::uniqueTempDir("kiddoc-include");
  std::ofstream(dir / "steps.script") << "scene Level\nframes 2\n\ntap 10 20\ninclude deeper.script\n";
  std::ofstream(dir / "deeper.script") << "scene fixtures/other.json\nbogus line\n";
  std::ofstream(dir / "loop.script") << "include loop.script\n";
  // `main` includes `steps`, which includes `deeper`, so the commands come out in playing order:
  // frames, scene check, frames, tap, scene check, wait. That makes six, with `wait` after
  // everything included. The bad line in `deeper` adds an error but no command.
  std::ofstream(dir / "main.script") << "frames 1\ninclude steps.script\nwait 1\n";
  Script s = parseScriptFile(dir / "main.script");
  ASSERT_EQ(s.errors.size(), 1u);
  EXPECT_NE(s.errors[0].find("deeper.script:2: bogus line"), std::string::npos) << s.errors[0];
  ASSERT_EQ(s.commands.size(), 6u);
  EXPECT_EQ(s.commands[0].kind, CommandKind::Frames);
  EXPECT_TRUE(s.commands[0].source.empty());
  EXPECT_EQ(s.commands[1].kind, CommandKind::ExpectScene);
  EXPECT_EQ(s.commands[1].name, "Level");
  EXPECT_EQ(s.commands[1].source, dir / "steps.script");
  EXPECT_EQ(s.commands[1].line, 1);
  EXPECT_EQ(s.commands[3].kind, CommandKind::Tap);
  EXPECT_EQ(s.commands[3].line, 4);
  EXPECT_EQ(s.commands[4].kind, CommandKind::ExpectScene);
  // The check is for the scene's name, which is the file name without folder and ending.
  EXPECT_EQ(s.commands[4].name, "other");
  EXPECT_EQ(s.commands[5].kind, CommandKind::Wait);

  // A script that includes itself ends with an error once the nesting passes a limit, instead of
  // recursing without end.
  Script loop = parseScriptFile(dir / "loop.script");
  ASSERT_FALSE(loop.ok());
  EXPECT_NE(loop.errors.back().find("too deeply"), std::string::npos);
  Script missing = parseScript("include nowhere.script\n", dir / "x.script");
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].find("can't read the script"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kd::app
