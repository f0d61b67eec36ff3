/*
 * Turns script text into a list of commands and a list of error texts, without running any of it.
 * The text is cut into lines, comments and outer blanks are removed, and each remaining line is
 * read word by word into one command, with its numbers, names and options checked on the way. A
 * malformed line raises an exception that the line loop turns into an error text, so one pass
 * reports the bad lines together and still keeps the good ones. An include line calls the file
 * parser again and merges the resulting commands and errors at that point, with a depth counter
 * ending runaway recursion. Component types, cultures and host modes are looked up during parsing,
 * so the component registry has to be filled beforehand.
 */
#include "app/script_parser.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/clock/culture.h"
#include "platform/clock/date_time.h"
#include "platform/core/component_registry.h"
#include "platform/host/simulated_host.h"
#include "platform/resources/file_reader.h"

namespace kd::app {
namespace {

// Counting '\r' as blank lets files with CRLF line ends parse like LF ones, since lines are split
// at '\n' only.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Returns a view into the caller's text, not a copy, so that text must outlive the result.
std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The line without its comment.
std::string_view stripComment(std::string_view line) {
  // A '#' between quotes is ordinary text, so the scan tracks whether it is inside a quoted word;
  // a quote after a backslash doesn't switch the state.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
    if (c != '#' || quoted) continue;
    bool atStart = trim(line.substr(0, i)).empty();
    // A '#' later in the line counts only when it stands as a word of its own. In "expect pixel 4
    // 5 #ff0000 # red" the colour survives and the cut comes at the second '#'.
    bool alone = (i == 0 || blank(line[i - 1])) && (i + 1 == line.size() || blank(line[i + 1]));
    if (atStart || alone) return line.substr(0, i);
  }
  return line;
}

// Carries the reason why one line can't be parsed. It is caught in parseScriptAt, which adds the
// file, line number and line text, so throwers give the reason alone.
struct BadLine : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Words of a line, one at a time; the rest of the line on demand.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}

  bool atEnd() {
    skip();
    return pos_ >= text_.size();
  }
  // Gives nullopt only at the end of the line; a quoted "" is a real, empty word. A quote is
  // special only as a word's first character, so a"b stays one word with its quote kept.
  std::optional<std::string> next() {
    skip();
    if (pos_ >= text_.size()) return std::nullopt;
    std::string out;
    if (text_[pos_] == '"') {
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) throw BadLine("a quoted word has no closing quote");
        char c = text_[pos_++];
        if (c == '"') break;
        if (c == '\\' && pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\\')) c = text_[pos_++];
        out += c;
      }
      return out;
    }
    while (pos_ < text_.size() && !blank(text_[pos_])) out += text_[pos_++];
    return out;
  }
  // The argument completes the message "missing ...", so it should read as a noun phrase.
  std::string need(const char* what) {
    auto w = next();
    if (!w) throw BadLine(std::string("missing ") + what);
    return *w;
  }
  std::vector<std::string> all() {
    std::vector<std::string> out;
    while (auto w = next()) out.push_back(*w);
    return out;
  }
  // The rest of the line as written (outer blanks removed).
  std::string rest() {
    std::string out(trim(text_.substr(std::min(pos_, text_.size()))));
    pos_ = text_.size();
    return out;
  }
  // Called after the last word a command takes, so that surplus text is an error and not silently
  // ignored.
  void end() {
    if (!atEnd()) throw BadLine("unexpected \"" + rest() + "\" at the end");
  }

 private:
  void skip() {
    while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
  }
  // A view of the caller's line, which has to stay alive while words are being read.
  std::string_view text_;
  size_t pos_ = 0;
};

// The whole word must be a number: "12px" gives nullopt because from_chars stops before the 'p'. A
// leading '+' isn't accepted either.
std::optional<double> number(const std::string& s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// "3.0" is refused because parsing stops at the dot, and a value outside the range of int is
// refused through ec.
std::optional<int> wholeNumber(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

double seconds(const std::string& s) {
  auto v = number(s);
  // Both 0 and 86400 are accepted; a larger number is refused.
  if (!v || *v < 0 || *v > 86400) throw BadLine("bad seconds \"" + s + "\": expected a number, 0 or more");
  return *v;
}

bool yesNo(const std::string& s) {
  if (s == "yes") return true;
  if (s == "no") return false;
  throw BadLine("expected yes or no, found \"" + s + "\"");
}

// down/tap: PATH or X Y; move: the same with optional SECONDS.
void pointerTarget(Words& w, ScriptCommand& c, bool withSeconds) {
  // The words are collected first because the meaning of a number depends on how many numbers
  // follow it.
  auto words = w.all();
  auto isNum = [&](size_t i) { return i < words.size() && number(words[i]).has_value(); };
  if (words.empty()) throw BadLine("missing an object path or X Y");
  size_t used;
  // Two leading numbers are always taken as a pixel, so an object whose path is itself a number
  // can't be followed directly by another number.
  if (words.size() >= 2 && isNum(0) && isNum(1)) {
    c.target.point = Vec2{static_cast<float>(*number(words[0])), static_cast<float>(*number(words[1]))};
    used = 2;
  } else {
    c.target.path = words[0];
    used = 1;
    size_t numbers = 0;
    while (isNum(used + numbers)) ++numbers;
    // Two numbers after a path are an offset, and a third is the duration of a move. "move A 0.5"
    // has one number, so it falls through as seconds; "move A 5 -3" is an offset without a
    // duration; "move A 5 -3 0.5" has both. For a tap, three numbers match no form and the first
    // is reported as unexpected.
    if (numbers >= 2 && (numbers == 2 || withSeconds)) {
      c.target.offset = Vec2{static_cast<float>(*number(words[1])), static_cast<float>(*number(words[2]))};
      used = 3;
    }
  }
  if (withSeconds && words.size() == used + 1) {
    c.seconds = seconds(words[used]);
    ++used;
  }
  // used never exceeds the word count here, so a mismatch means a surplus word and words[used] is
  // a valid index.
  if (words.size() != used) throw BadLine("unexpected \"" + words[used] + "\" after the pointer target");
}

// Reads two hex digits per channel, in either case: "#ff8000" gives 255, 128, 0.
std::array<int, 3> colour(const std::string& s) {
  auto hex = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which non-ASCII bytes can have.
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
  };
  if (s.size() != 7 || s[0] != '#') throw BadLine("bad colour \"" + s + "\": expected #rrggbb");
  std::array<int, 3> out{};
  for (int i = 0; i < 3; ++i) {
    int hi = hex(s[static_cast<size_t>(1 + 2 * i)]), lo = hex(s[static_cast<size_t>(2 + 2 * i)]);
    if (hi < 0 || lo < 0) throw BadLine("bad colour \"" + s + "\": expected #rrggbb");
    out[static_cast<size_t>(i)] = hi * 16 + lo;
  }
  return out;
}

void expectCommand(Words& w, ScriptCommand& c) {
  std::string what = w.need("what to expect");
  if (what == "scene") {
    c.kind = CommandKind::ExpectScene;
    c.name = w.need("a scene name");
    w.end();
  } else if (what == "active") {
    c.kind = CommandKind::ExpectActive;
    c.path = w.need("an object path");
    c.flag = yesNo(w.need("yes or no"));
    w.end();
  } else if (what == "log" || what == "nolog") {
    c.kind = what == "log" ? CommandKind::ExpectLog : CommandKind::ExpectNoLog;
    // Taken as written, not as words: quotes and inner blanks become part of the expected text.
    // The same holds for the other values read with rest().
    c.value = w.rest();
    if (c.value.empty()) throw BadLine("missing the log text");
  } else if (what == "setting") {
    c.kind = CommandKind::ExpectSetting;
    c.key = w.need("a settings key");
    c.value = w.rest();
    if (c.value.empty()) throw BadLine("missing the expected value");
  } else if (what == "nosetting") {
    c.kind = CommandKind::ExpectNoSetting;
    c.key = w.need("a settings key");
    w.end();
  } else if (what == "field") {
    c.kind = CommandKind::ExpectField;
    c.path = w.need("an object path");
    c.type = w.need("a component type");
    c.field = w.need("a field name");
    c.value = w.rest();
    if (c.value.empty()) throw BadLine("missing the expected value");
    const ComponentType* type = ComponentRegistry::byName(c.type);
    if (!type) throw BadLine("unknown component type \"" + c.type + "\"");
    // "enabled" is let through by name even when the type's field lookup doesn't know it; any
    // other unknown name fails at parse time, before the script starts.
    if (!type->field(c.field) && c.field != "enabled") throw BadLine(c.type + " has no field \"" + c.field + "\"");
  } else if (what == "sound") {
    c.kind = CommandKind::ExpectSound;
    c.name = w.need("a sound name");
    w.end();
  } else if (what == "timescale") {
    c.kind = CommandKind::ExpectTimeScale;
    std::string v = w.need("a time scale");
    auto n = number(v);
    if (!n || *n < 0) throw BadLine("bad time scale \"" + v + "\": expected a number, 0 or more");
    // The expected scale is stored in seconds, the member that holds a duration for wait and move,
    // so its meaning depends on kind.
    c.seconds = *n;
    w.end();
  } else if (what == "hostcall" || what == "nohostcall") {
    c.kind = what == "hostcall" ? CommandKind::ExpectHostCall : CommandKind::ExpectNoHostCall;
    c.method = w.need("a host method");
    std::string arg = w.rest();
    if (!arg.empty()) c.argument = arg;
  } else if (what == "pixel") {
    c.kind = CommandKind::ExpectPixel;
    // The two declarators are evaluated in order, so X is read before Y; as arguments of one
    // function call the order wouldn't be guaranteed.
    auto x = number(w.need("X")), y = number(w.need("Y"));
    if (!x || !y) throw BadLine("expected pixel coordinates X Y");
    c.target.point = Vec2{static_cast<float>(*x), static_cast<float>(*y)};
    c.rgb = colour(w.need("a colour #rrggbb"));
    if (auto t = w.next()) {
      auto tol = wholeNumber(*t);
      if (!tol || *tol < 0 || *tol > 255) throw BadLine("bad tolerance \"" + *t + "\": expected 0 to 255");
      c.tolerance = *tol;
    }
    w.end();
  } else {
    throw BadLine("unknown check \"expect " + what + "\"");
  }
}

// Expects text already trimmed, free of comments and not empty: the first word is dereferenced
// without a check.
ScriptCommand parseLine(std::string_view text, int line) {
  ScriptCommand c;
  c.line = line;
  c.text = std::string(text);
  Words w(text);
  std::string word = *w.next();
  auto simple = [&](CommandKind kind) {
    c.kind = kind;
    w.end();
  };
  if (word == "scene") {
    c.kind = CommandKind::Scene;
    c.name = w.need("a scene name or file");
    w.end();
  } else if (word == "frames") {
    c.kind = CommandKind::Frames;
    std::string n = w.need("a number of frames");
    auto v = wholeNumber(n);
    if (!v || *v < 0) throw BadLine("bad number of frames \"" + n + "\"");
    c.count = *v;
    w.end();
  } else if (word == "wait") {
    c.kind = CommandKind::Wait;
    c.seconds = seconds(w.need("seconds"));
    w.end();
  } else if (word == "down" || word == "tap") {
    c.kind = word == "down" ? CommandKind::Down : CommandKind::Tap;
    pointerTarget(w, c, false);
  } else if (word == "move") {
    c.kind = CommandKind::Move;
    pointerTarget(w, c, true);
  } else if (word == "up") {
    simple(CommandKind::Up);
  } else if (word == "key") {
    c.kind = CommandKind::Key;
    c.name = w.need("a key name");
    if (c.name != "back") throw BadLine("unknown key \"" + c.name + "\" (known: back)");
    w.end();
  } else if (word == "pause") {
    simple(CommandKind::Pause);
  } else if (word == "resume") {
    simple(CommandKind::Resume);
  } else if (word == "quit") {
    simple(CommandKind::Quit);
  } else if (word == "host") {
    c.kind = CommandKind::Host;
    c.name = w.need("an object name");
    c.method = w.need("a method name");
    std::string arg = w.rest();
    if (!arg.empty()) c.argument = arg;
  } else if (word == "answer") {
    c.kind = CommandKind::Answer;
    std::string a = w.need("reward or fail");
    if (a != "reward" && a != "fail") throw BadLine("expected reward or fail, found \"" + a + "\"");
    c.flag = a == "reward";
    w.end();
  } else if (word == "restart") {
    c.kind = CommandKind::Restart;
    // Options may come in any order, and a repeated one keeps its last value. An option that isn't
    // given leaves its member untouched.
    while (auto option = w.next()) {
      std::string value = w.need(("a value after " + *option).c_str());
      if (*option == "--now") {
        if (!parseIsoMinute(value)) throw BadLine("bad --now \"" + value + "\": expected YYYY-MM-DDTHH:MM");
        c.now = value;
      } else if (*option == "--host") {
        if (!simulatedHostModeByName(value)) throw BadLine("bad --host \"" + value + "\": expected reward, fail, none or manual");
        c.host = value;
      } else if (*option == "--culture") {
        auto culture = Culture::byName(value);
        if (!culture) throw BadLine("unknown culture \"" + value + "\"");
        // Stores the name the culture itself reports, not the spelling in the script.
        c.culture = culture->name();
      } else {
        throw BadLine("unknown restart option \"" + *option + "\" (known: --now, --culture, --host)");
      }
    }
  } else if (word == "expect") {
    expectCommand(w, c);
  } else if (word == "dump") {
    c.kind = CommandKind::Dump;
    c.path = w.need("an object path");
    w.end();
  } else if (word == "screenshot") {
    c.kind = CommandKind::Screenshot;
    c.path = w.need("a file name");
    w.end();
  } else {
    throw BadLine("unknown command \"" + word + "\"");
  }
  return c;
}

}  // namespace

// A new kind of check must be added to this list, since the default case reports it as not a
// check.
bool ScriptCommand::isCheck() const {
  switch (kind) {
    case CommandKind::ExpectScene:
    case CommandKind::ExpectActive:
    case CommandKind::ExpectLog:
    case CommandKind::ExpectNoLog:
    case CommandKind::ExpectSetting:
    case CommandKind::ExpectNoSetting:
    case CommandKind::ExpectField:
    case CommandKind::ExpectSound:
    case CommandKind::ExpectHostCall:
    case CommandKind::ExpectNoHostCall:
    case CommandKind::ExpectTimeScale:
    case CommandKind::ExpectPixel: return true;
    default: return false;
  }
}

namespace {

// The top script has depth 0, so files down to depth 4 are read and an include inside a depth 4
// file is an error. This also stops a script that includes itself.
constexpr int kMaxIncludeDepth = 4;

// Declared ahead because the functions call each other in a circle: an include reads a file, whose
// text may hold further includes.
Script parseScriptFileAt(const std::filesystem::path& file, int depth);

// "include FILE": the commands of another script (FILE beside this one) are played here. The
// including script has brought the game to the scene, so the other script's scene lines only
// check that this is the scene it names.
void includeScript(Script& script, std::string_view line, const std::filesystem::path& file, int depth) {
  Words w(line);
  w.next();
  const std::string other = w.need("a script file");
  w.end();
  if (depth >= kMaxIncludeDepth) throw BadLine("scripts include each other too deeply");
  // The path is relative to the including file's folder; an absolute one replaces that folder.
  // Nothing has been added to script before this call, so an include line that throws leaves no
  // partial result.
  Script included = parseScriptFileAt(file.parent_path() / other, depth + 1);
  // These texts already name their own file, so they are passed up unchanged.
  for (auto& e : included.errors) script.errors.push_back(e);
  for (auto& c : included.commands) {
    // Line numbers in these commands refer to the included file, so its name must go along. Only
    // an empty source is filled: if A includes B and B includes C, commands from C were marked
    // when B merged them and keep that mark in A.
    if (c.source.empty()) c.source = included.file;
    if (c.kind == CommandKind::Scene) {
      c.kind = CommandKind::ExpectScene;
      // A scene may be given as a file, but the check needs a name: "levels/Menu.json" becomes
      // "Menu".
      c.name = std::filesystem::path(c.name).stem().string();
    }
    script.commands.push_back(std::move(c));
  }
}

Script parseScriptAt(std::string_view text, const std::filesystem::path& file, int depth) {
  Script script;
  script.file = file;
  int lineNo = 0;
  size_t start = 0;
  // With <= a start equal to the size still gives one last, empty line, which is skipped below.
  // After the last line start is size + 1, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNo;
    std::string_view line = trim(stripComment(text.substr(start, end - start)));
    start = end + 1;
    if (line.empty()) continue;
    try {
      // The bare word is matched too, so that it reports a missing script file and not an unknown
      // command.
      if (line.substr(0, 8) == "include " || line == "include") includeScript(script, line, file, depth);
      else script.commands.push_back(parseLine(line, lineNo));
    } catch (const BadLine& e) {
      script.errors.push_back(file.string() + ":" + std::to_string(lineNo) + ": " + std::string(line) + ": " + e.what());
    }
  }
  return script;
}

Script parseScriptFileAt(const std::filesystem::path& file, int depth) {
  std::string error;
  auto text = kd::readContentFile(file, error);
  if (!text) {
    Script script;
    script.file = file;
    // An unreadable file gives a script with one error and no commands, not an exception; for an
    // include that error ends up in the including script's list.
    script.errors.push_back(file.string() + ": can't read the script: " + error);
    return script;
  }
  return parseScriptAt(*text, file, depth);
}

}  // namespace

// The file isn't opened here; its path labels the errors and gives the folder for includes.
Script parseScript(std::string_view text, const std::filesystem::path& file) { return parseScriptAt(text, file, 0); }

Script parseScriptFile(const std::filesystem::path& file) { return parseScriptFileAt(file, 0); }

}  // namespace kd::app
