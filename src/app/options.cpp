/*
 * Turns the argument list into one settled Options value or an error text. A single option table
 * serves both the parser, which learns from it whether a name exists and takes a value, and the
 * help text. Environment reads go through a lookup passed in by the caller, so folders and locale
 * can be worked out without the real process environment. Values are checked one by one as they
 * are read, then the rules on combinations, and defaults that depend on the whole command line
 * come last.
 */
#include "app/options.h"

#include <charconv>
#include <fstream>
#include <cstdlib>

#include "platform/clock/culture.h"
#include "platform/clock/date_time.h"

namespace kd::app {
namespace {

// The whole text must be the number: "12x" stops at the x, so end falls short and the result is
// nullopt. A minus sign parses for int but not for an unsigned T, so int callers check the lower
// bound themselves. Values too large for T are refused, not wrapped.
template <class T>
std::optional<T> wholeNumber(const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Splits at the first lowercase x, so "720x1280" gives 720 and 1280, while "1x2x3" leaves "2x3" as
// the height, which wholeNumber refuses. Each side must be 1 to 16384.
std::optional<ScreenSize> screenSize(const std::string& text) {
  size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto w = wholeNumber<int>(text.substr(0, x));
  auto h = wholeNumber<int>(text.substr(x + 1));
  if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384) return std::nullopt;
  return ScreenSize{*w, *h};
}

struct OptionInfo {
  const char* name;
  const char* value;  // nullptr: a flag without a value
  const char* help;
};

// Row order is the order of the help text. A row only makes the name known: without a matching
// branch in parseOptions the option would be accepted and do nothing.
constexpr OptionInfo kOptions[] = {
    {"--help", nullptr, "show this text and exit"},
    {"--paths", nullptr, "print the folders of the assets, the baked pictures and the settings, and exit"},
    {"--headless", nullptr, "run without a window (frames of exactly 1/60 s)"},
    {"--scene", "NAME|FILE", "start in this scene instead of the first one of the build list"},
    {"--frames", "N", "run N frames, then exit (headless: frames of 1/60 s, default 1; a window stops by itself)"},
    {"--data-dir", "DIR", "the settings folder (default: $XDG_DATA_HOME/kiddoc or ~/.local/share/kiddoc)"},
    {"--seed", "N", "seed of the random numbers (headless default: 1)"},
    {"--now", "YYYY-MM-DDTHH:MM", "fix the clock at this local time (headless default: 2026-01-05T10:00)"},
    {"--culture", "en-US|de-DE|zh-CN",
     "the player's language and how dates and numbers are written (default: the system's locale in a window, en-US headless)"},
    {"--log", nullptr, "show every log text, also while the game has switched the log off"},
    {"--screen", "WxH", "screen size in pixels (headless default: 720x1280, window: 450x800)"},
    {"--screenshot", "OUT.png", "headless: write the last frame to this file"},
    {"--screenshot-dir", "DIR", "folder for the relative screenshot paths of a script (created)"},
    {"--script", "FILE", "play a script of input, time and check commands (runs headless)"},
    {"--check", "FILE", "judge the expect and dump lines of FILE on the scene after the last frame (exit 1 if one fails)"},
    {"--platform", "VIVO|MI|OPPO", "the store build the host reports (default: VIVO)"},
    {"--host", "reward|fail|none|manual", "how the simulated host answers rewarded videos (default: reward)"},
    {"--enable-ad", "yes|no", "the host's EnableAD value (default: yes)"},
    {"--bot", nullptr, "play the whole game from the first scene, every patient (runs headless)"},
    {"--record", "FILE", "write every input event, the run's settings and scene digests to FILE"},
    {"--replay", "FILE", "play a recorded session back frame for frame (in a window unless --headless)"},
    {"--replay-check", nullptr, "with --replay: compare the scene digests and name the first frame that differs"},
    {"--digest-every", "N", "with --record: a scene digest every N frames (default: 1)"},
};

// Matches the exact name, with no abbreviations. The pointer leads into the static table, so it
// stays valid; nullptr means unknown.
const OptionInfo* findOption(const std::string& name) {
  for (const auto& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

}  // namespace

ScreenSize Options::screenSize() const {
  if (screen) return *screen;
  return runsHeadless() ? ScreenSize{720, 1280} : ScreenSize{450, 800};
}

// The value is copied because a later change to the environment may invalidate getenv's pointer. A
// variable set to nothing comes back as an empty string, not nullopt, which is why callers test
// for both.
EnvLookup processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

std::filesystem::path defaultDataDir(const EnvLookup& env) {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty()) return std::filesystem::path(*xdg) / "kiddoc";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".local" / "share" / "kiddoc";
  return {};
}

namespace {

// XDG_PICTURES_DIR="$HOME/Pictures" from the user-dirs file, with $HOME filled in.
std::optional<std::string> picturesDirFromUserDirs(const std::filesystem::path& file, const std::string& home) {
  // A file that cannot be opened yields no lines, so the result is nullopt and the caller falls
  // back to its own default.
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    // Keeps only lines that start with the key, which also passes over commented-out ones. The
    // first such line decides, even when its value is refused below.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Drops the five characters of $HOME: with home /home/kid, "$HOME/Pictures" becomes
    // /home/kid/Pictures.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (value.empty() || value.front() != '/') return std::nullopt;  // the file allows only these two forms
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path defaultPicturesDir(const EnvLookup& env) {
  // Tried before HOME is looked at, so it works without a home too.
  if (auto dir = env("XDG_PICTURES_DIR"); dir && !dir->empty()) return *dir;
  const auto home = env("HOME");
  if (!home || home->empty()) return {};
  const auto config = env("XDG_CONFIG_HOME");
  const std::filesystem::path configDir = config && !config->empty() ? std::filesystem::path(*config) : std::filesystem::path(*home) / ".config";
  if (auto dir = picturesDirFromUserDirs(configDir / "user-dirs.dirs", *home)) return *dir;
  return std::filesystem::path(*home) / "Pictures";
}

std::string usage() {
  std::string out = "Usage: kiddoc [options]\n\nOptions:\n";
  for (const auto& o : kOptions) {
    std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    // Pads the left column to 34 characters: "  --seed N" has 10 and gets 24 blanks. A longer
    // entry gets two blanks instead, so it never runs into its help text.
    if (left.size() < 34) left.resize(34, ' ');
    else left += "  ";
    out += left + o.help + "\n";
  }
  return out;
}

Culture systemCulture(const EnvLookup& env) {
  // The POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto value = env(name); value && !value->empty()) return Culture::forLocale(*value);
  return Culture::defaultCulture();
}

// Stops at the first error; the options then hold only what was read so far, without the final
// defaults, so check ok() before using them. When an option is repeated, the last value wins.
ParsedOptions parseOptions(const std::vector<std::string>& args, const EnvLookup& env) {
  ParsedOptions result;
  Options& o = result.options;
  bool dataDirGiven = false;
  bool cultureGiven = false;
  auto fail = [&](std::string text) {
    result.error = std::move(text);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Splits "--seed=7" at the first equals sign, so a value may contain more of them. "--scene="
    // counts as an empty value, not a missing one.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const OptionInfo* info = findOption(name);
    if (!info) return fail(name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument \"" + name + "\"");
    std::string value;
    if (info->value) {
      if (inlineValue) {
        value = *inlineValue;
      } else {
        if (i + 1 >= args.size()) return fail(name + " needs a value (" + info->value + ")");
        // Takes the next argument whatever it looks like and steps past it, so "--frames -1"
        // reaches the range check below instead of being read as an unknown option.
        value = args[++i];
      }
    } else if (inlineValue) {
      return fail(name + " takes no value");
    }
    auto bad = [&](const char* expected) { return fail("bad value \"" + value + "\" for " + name + ": expected " + expected); };

    if (name == "--help") o.help = true;
    else if (name == "--paths") o.paths = true;
    else if (name == "--headless") o.headless = true;
    else if (name == "--log") o.log = true;
    else if (name == "--bot") o.bot = true;
    else if (name == "--replay-check") o.replayCheck = true;
    else if (name == "--record" || name == "--replay") {
      // An empty path stands for "not given" in Options, so an empty value has to be refused here.
      if (value.empty()) return bad("a file");
      (name == "--record" ? o.record : o.replay) = value;
    } else if (name == "--digest-every") {
      auto n = wholeNumber<int>(value);
      if (!n || *n < 1) return bad("a whole number of frames, 1 or more");
      o.digestEvery = *n;
    }
    else if (name == "--scene") {
      if (value.empty()) return bad("a scene name or file");
      o.scene = value;
    } else if (name == "--frames") {
      auto n = wholeNumber<int>(value);
      if (!n || *n < 0) return bad("a whole number of frames, 0 or more");
      o.frames = *n;
    } else if (name == "--data-dir") {
      if (value.empty()) return bad("a folder");
      o.dataDir = value;
      dataDirGiven = true;
    } else if (name == "--seed") {
      auto n = wholeNumber<std::uint32_t>(value);
      if (!n) return bad("a whole number from 0 to 4294967295");
      o.seed = *n;
    } else if (name == "--now") {
      // Only checks the form; Options keeps the text itself.
      if (!parseIsoMinute(value)) return bad("a local time YYYY-MM-DDTHH:MM");
      o.now = value;
    } else if (name == "--culture") {
      auto c = Culture::byName(value);
      if (!c) return bad("en-US, de-DE or zh-CN");
      // Stores the name the culture reports, not the text as typed.
      o.culture = c->name();
      cultureGiven = true;
    } else if (name == "--screen") {
      auto s = screenSize(value);
      if (!s) return bad("WIDTHxHEIGHT in pixels, e.g. 720x1280");
      o.screen = *s;
    } else if (name == "--screenshot") {
      if (value.empty()) return bad("a PNG file");
      o.screenshot = value;
    } else if (name == "--screenshot-dir") {
      if (value.empty()) return bad("a folder");
      o.screenshotDir = value;
    } else if (name == "--script") {
      if (value.empty()) return bad("a script file");
      o.script = value;
    } else if (name == "--check") {
      if (value.empty()) return bad("a check file");
      o.check = value;
    } else if (name == "--platform") {
      if (value != "VIVO" && value != "MI" && value != "OPPO") return bad("VIVO, MI or OPPO");
      o.platform = value;
    } else if (name == "--host") {
      auto mode = simulatedHostModeByName(value);
      if (!mode) return bad("reward, fail, none or manual");
      o.host = *mode;
    } else if (name == "--enable-ad") {
      if (value != "yes" && value != "no") return bad("yes or no");
      o.enableAd = value == "yes";
    }
  }
  // Combinations are checked after the loop, so the order of the arguments does not matter.
  if (!o.replay.empty() && (!o.record.empty() || !o.script.empty() || o.bot))
    return fail("--replay plays a recorded session on its own: no --record, --script or --bot with it");
  if (!o.record.empty() && !o.script.empty())
    return fail("--record records the bot, a window run or a plain headless run, not a script");
  if (o.replayCheck && o.replay.empty()) return fail("--replay-check needs --replay FILE");
  if (!dataDirGiven) o.dataDir = defaultDataDir(env);
  o.picturesDir = defaultPicturesDir(env);
  // runsHeadless() is only settled once every argument is read, since --bot or --script may come
  // last. Headless runs keep en-US, so their output does not vary with the machine's locale.
  if (!cultureGiven && !o.runsHeadless()) o.culture = systemCulture(env).name();
  return result;
}

}  // namespace kd::app
