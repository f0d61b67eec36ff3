#pragma once
// Scripts that play the game headless: one command a line, blank lines ignored. A comment starts
// with '#' at the beginning of a line, or with a '#' that stands alone as a word (" # note");
// "#rrggbb" colours are words, not comments. A word may be written in double quotes to hold
// spaces ("Canvas/Item 1"). The commands (see script_driver.h for what they do):
//
//   scene NAME|FILE            frames N                    wait SECONDS
//   down PATH [DX DY] | down X Y                 move PATH [DX DY] [SECONDS] | move X Y [SECONDS]
//   tap PATH [DX DY] | tap X Y                   up
//   key back                   pause    resume    quit
//   host OBJECT METHOD [ARG]   answer reward|fail
//   restart [--now YYYY-MM-DDTHH:MM] [--culture NAME] [--host reward|fail|none|manual]
//   expect scene NAME          expect active PATH yes|no
//   expect log TEXT            expect nolog TEXT
//   expect setting KEY VALUE   expect nosetting KEY
//   expect field PATH TYPE FIELD VALUE
//   expect sound NAME          expect hostcall METHOD [ARG]
//   expect nohostcall METHOD [ARG]                 expect timescale VALUE
//   expect pixel X Y #rrggbb [TOLERANCE]
//   dump PATH                  screenshot FILE
//   include FILE               (the commands of the script FILE beside this one, played here;
//                               its scene lines only check that the game is in that scene)
//
// A PATH may go through a list of objects a component keeps: "TOOL#targetItems[1]/Picture" is the
// Picture child of the second spot the tool chose (the index may itself be such an entry holding a
// number, "PANEL#potionObjects[usedIndices[0]]"), so a script plays alike whatever the seed chose.
// DX DY shift the pointer from the object's centre by screen pixels.
// ARG, TEXT and VALUE are the rest of the line as written; a VALUE compared with a text may use "*"
// for any run of characters ("Ice*Active"). Parsing checks every command (and that
// TYPE and FIELD name a registered component type and one of its declared fields, or "enabled":
// whether that component is switched on); a script with
// any bad line is rejected as a whole.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace kd::app {

enum class CommandKind {
  Scene, Frames, Wait, Down, Move, Up, Tap, Key, Pause, Resume, Quit, Host, Answer, Restart,
  ExpectScene, ExpectActive, ExpectLog, ExpectNoLog, ExpectSetting, ExpectNoSetting, ExpectField,
  ExpectSound, ExpectHostCall, ExpectNoHostCall, ExpectTimeScale, ExpectPixel, Dump, Screenshot,
};

// Where the pointer goes: an object's centre on screen, or a screen pixel (origin bottom left).
// An object's centre can be shifted by a number of screen pixels (a held tool sits above the
// finger, so the finger goes below the spot the tool should cover).
struct PointerTarget {
  std::string path;
  std::optional<Vec2> point;
  Vec2 offset;
};

struct ScriptCommand {
  CommandKind kind = CommandKind::Frames;
  int line = 0;
  std::string text;  // the line as written, comment and outer blanks removed
  std::filesystem::path source;  // the included script the line is from; empty: the script itself

  PointerTarget target;     // down, move, tap; expect pixel (point)
  std::string path;         // expect active, expect field, dump, screenshot (the file)
  std::string name;         // scene, key, host (object), expect scene, expect sound
  std::string method;       // host, expect hostcall
  std::string key;          // expect setting, expect nosetting
  std::string type;         // expect field
  std::string field;        // expect field
  std::string value;        // expect log/nolog (text), expect setting, expect field
  std::optional<std::string> argument;  // host, expect hostcall, expect nohostcall
  int count = 0;            // frames
  double seconds = 0;       // wait, move; expect timescale (the value)
  std::string now;          // restart: the new --now (empty: keep it)
  std::string culture;      // restart: the new --culture (empty: keep it)
  std::string host;         // restart: the new --host (empty: keep it)
  bool flag = false;        // expect active (yes), answer (reward)
  std::array<int, 3> rgb{}; // expect pixel
  int tolerance = 8;        // expect pixel, per channel

  bool isCheck() const;
};

struct Script {
  std::filesystem::path file;  // as given; used in messages
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;  // "FILE:LINE: what"
  bool ok() const { return errors.empty(); }
};

Script parseScript(std::string_view text, const std::filesystem::path& file);
// Reads and parses a file; an unreadable file is one error.
Script parseScriptFile(const std::filesystem::path& file);

}  // namespace kd::app
