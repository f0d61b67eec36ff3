/*
 * Runs a script of commands against an engine, one after the other. execute turns a command into
 * input followed by frames, or into a look at the engine's state; check and failCommand count the
 * outcome and print what went wrong. Marks into the log and the host calls let an expectation see
 * just what happened since the last one that matched against them. A restart swaps the engine, so
 * code here has to go through engine_ rather than keep references across commands.
 */
#include "app/script_driver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "app/script_paths.h"
#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/object_dump.h"
#include "platform/host/host_messages.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/resources/png_codec.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/settings_store.h"

namespace kd::app {
namespace {

// A bare text, where "*" stands for any run of characters: state names carry the name of the
// spot a seed chose ("Ice2Active"), so a script checks "Ice*Active".
bool textMatches(std::string_view text, std::string_view pattern) {
  // "Ice2Active" against "Ice*Active": the star is at 3, both start with "Ice", and the rest
  // "Active" is tried on "2Active", then on "Active", which matches. The star may also stand for
  // nothing. What follows the last star must match up to the end of the text.
  size_t star = pattern.find('*');
  if (star == std::string_view::npos) return text == pattern;
  if (text.substr(0, star) != pattern.substr(0, star)) return false;
  std::string_view rest = pattern.substr(star + 1);
  for (size_t from = star; from <= text.size(); ++from)
    if (textMatches(text.substr(from), rest)) return true;
  return false;
}

constexpr double kFrame = 1.0 / 60.0;

// Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.005 s gives 0.
int framesFor(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

// Compares values with a tolerance of 0.001 on numbers at any depth, so 1 equals 1.0 and a script
// need not spell out a float's last digits. Arrays must have the same length and objects the same
// keys.
bool jsonNear(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-3;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!jsonNear(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !jsonNear(it.value(), b[it.key()])) return false;
    // Equal key counts plus every key of a found in b means that b has no extra keys.
    return true;
  }
  return a == b;
}

std::string hexColour(const std::uint8_t* p) {
  // Room for "#", six digits and the closing zero: 255, 0, 16 gives "#ff0010".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p[0], p[1], p[2]);
  return buf;
}

}  // namespace

ScriptDriver::ScriptDriver(Engine& engine, std::ostream& out, ScriptDriverOptions options)
    : engine_(&engine), out_(out), options_(std::move(options)) {
  logMark_ = options_.logStart;
  // Starts from where the engine's pointer already is, since a Move glides from this position and
  // an Up is fed at it.
  pointer_ = engine_->service<Input>().pointerPosition();
  held_ = engine_->service<Input>().pointerHeld();
}

ScriptResult ScriptDriver::run(const Script& script) {
  // check, failCommand and resolveSceneFile read the script through this pointer, so they work
  // only while run is under way; it is cleared at the end.
  script_ = &script;
  result_ = {};
  for (const auto& c : script.commands) {
    execute(c);
    // The quit flag is set by a failed restart, which ends the run whatever the options say; a
    // quit of the game itself ends it only when the option asks for that.
    if (result_.quit || (options_.stopWhenTheGameQuits && engine_->quitRequested())) {
      result_.quit = true;
      break;
    }
  }
  out_ << result_.passed << " passed, " << result_.failed << " failed" << std::endl;
  script_ = nullptr;
  return result_;
}

void ScriptDriver::frame() { engine_->frame(kFrame); }

void ScriptDriver::frames(int count) {
  // Stops early once the game has asked to quit, so a long wait does not keep running frames after
  // that.
  for (int i = 0; i < count && !engine_->quitRequested(); ++i) frame();
}

void ScriptDriver::check(const ScriptCommand& c, bool held, const std::string& found) {
  if (held) {
    ++result_.passed;
    return;
  }
  ++result_.failed;
  // A command may carry its own source file; without one the script's file is named.
  out_ << (c.source.empty() ? script_->file : c.source).string() << ":" << c.line << ": " << c.text << ": found " << found << std::endl;
}

// For a command that could not be carried out. Commands that merely act add nothing to the passed
// count when they succeed, so that count covers expectations alone.
void ScriptDriver::failCommand(const ScriptCommand& c, const std::string& why) {
  ++result_.failed;
  out_ << (c.source.empty() ? script_->file : c.source).string() << ":" << c.line << ": " << c.text << ": " << why << std::endl;
}

bool ScriptDriver::pointerAt(const ScriptCommand& c, Vec2& screen) {
  if (c.target.point) {
    screen = *c.target.point;
    return true;
  }
  // An inactive object is refused like a missing one. On false the position is not set, and the
  // callers leave before feeding input or running a frame.
  GameObject* o = findScriptObject(*engine_, c.target.path);
  if (!o || !o->activeInHierarchy()) {
    failCommand(c, "no active object " + c.target.path);
    return false;
  }
  // The offset is added after the projection, so it is in screen units and not in world units.
  screen = engine_->service<Camera>().worldToScreen(o->worldCenter()).xy() + c.target.offset;
  return true;
}

std::filesystem::path ScriptDriver::resolveSceneFile(const std::string& nameOrFile) const {
  std::filesystem::path p(nameOrFile);
  // A name with neither a ".json" ending nor a slash is a scene name and goes on unchanged. A
  // relative file is looked for beside the script first, so a script can be run from any folder.
  bool isFile = p.extension() == ".json" || nameOrFile.find('/') != std::string::npos;
  if (!isFile || p.is_absolute()) return p;
  auto beside = script_->file.parent_path() / p;
  if (std::filesystem::exists(beside)) return beside;
  return p;  // the scene manager looks in assets/scenes
}

std::filesystem::path ScriptDriver::screenshotPath(const std::string& file) const {
  std::filesystem::path p(file);
  if (options_.screenshotDir.empty()) return p;
  // With a screenshot folder every shot stays inside it: no absolute names, no "..", no link out.
  if (p.is_absolute() || p.empty()) return {};
  std::error_code ec;
  const auto dir = std::filesystem::weakly_canonical(std::filesystem::absolute(options_.screenshotDir, ec), ec);
  const auto full = std::filesystem::weakly_canonical(dir / p, ec);
  // Both paths are resolved before they are compared: "a/../b.png" stays inside and is accepted,
  // while "../b.png" gives a relative path starting with ".." and yields the empty path, which the
  // Screenshot command reports as a failure.
  const auto rel = full.lexically_relative(dir);
  if (ec || rel.empty() || *rel.begin() == ".." || !full.has_filename()) return {};
  return full;
}

void ScriptDriver::execute(const ScriptCommand& c) {
  Input& input = engine_->service<Input>();
  switch (c.kind) {
    case CommandKind::Scene: {
      // Remembers the log's end, so that only messages from this load are searched below.
      size_t mark = Log::size();
      // At once, between frames: the scene that was running gets no further frame, so nothing it
      // starts (the first scene loads the splash) can replace the scene asked for.
      engine_->scenes().loadNow(resolveSceneFile(c.name).string());
      // One frame runs in the new scene before the log is searched, so a load error logged during
      // it is found too.
      frame();
      for (size_t i = mark; i < Log::size(); ++i)
        if (const LogEntry* e = Log::at(i); e && e->text.rfind("Can't load scene", 0) == 0) {
          // Stops at the first message, so one failed load counts as one failure.
          failCommand(c, e->text);
          break;
        }
      break;
    }
    case CommandKind::Frames: frames(c.count); break;
    case CommandKind::Wait: frames(framesFor(c.seconds)); break;
    case CommandKind::Down: {
      Vec2 p;
      if (!pointerAt(c, p)) break;
      pointer_ = p;
      held_ = true;
      // Input is fed before the frame that is to read it; the other input commands keep the same
      // order.
      input.feedPointerDown(p);
      frame();
      break;
    }
    case CommandKind::Move: {
      Vec2 to;
      if (!pointerAt(c, to)) break;
      Vec2 from = pointer_;
      // At least one step, so a move of zero seconds still arrives. 0.1 s gives 6 steps, one frame
      // each.
      int steps = std::max(1, framesFor(c.seconds));
      for (int i = 1; i <= steps && !engine_->quitRequested(); ++i) {
        // The last step uses the target itself, so rounding in the interpolation can't leave the
        // pointer slightly off.
        pointer_ = i == steps ? to : lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
        input.feedPointerMove(pointer_);
        frame();
      }
      break;
    }
    case CommandKind::Up:
      held_ = false;
      // Has no target of its own: the release happens where the last Down, Move or Tap left the
      // pointer.
      input.feedPointerUp(pointer_);
      frame();
      break;
    case CommandKind::Tap: {
      Vec2 p;
      if (!pointerAt(c, p)) break;
      pointer_ = p;
      input.feedPointerDown(p);
      // Press and release get a frame each, so the game sees the pointer down for one frame before
      // it goes up.
      frame();
      input.feedPointerUp(p);
      frame();
      held_ = false;
      break;
    }
    case CommandKind::Key:
      input.feedBackKey();
      frame();
      break;
    case CommandKind::Pause:
    case CommandKind::Resume:
      input.feedPause(c.kind == CommandKind::Pause);
      frame();
      break;
    case CommandKind::Quit:
      input.feedQuit();
      frame();
      break;
    case CommandKind::Host:
      // Runs no frame; effects that need one show after a later command that runs frames.
      engine_->service<HostMessages>().deliver(c.name, c.method, c.argument.value_or(""));
      break;
    case CommandKind::Restart: {
      if (!options_.restart) {
        failCommand(c, "this run can't start the program again");
        break;
      }
      // The callback supplies the engine to go on with. The input reference taken at the top
      // belongs to the old engine, so the lines below ask engine_ again.
      Engine* fresh = options_.restart(c);
      if (!fresh) {
        failCommand(c, "the program did not start again");
        // Without an engine to continue on, the remaining commands are given up.
        result_.quit = true;
        break;
      }
      engine_ = fresh;
      pointer_ = engine_->service<Input>().pointerPosition();
      held_ = engine_->service<Input>().pointerHeld();
      // The new engine has its own list of calls, counted from zero. The last shot is forgotten as
      // well, because the new frame count could equal the old one and make expectPixel reuse a
      // stale picture.
      hostCallMark_ = 0;
      lastShot_.clear();
      break;
    }
    case CommandKind::Answer: {
      SimulatedHost* host = engine_->service<HostService>().simulated();
      if (!host) failCommand(c, "the host is not the simulated one");
      else if (!host->answer(c.flag)) failCommand(c, "no rewarded video is waiting for an answer");
      break;
    }
    case CommandKind::ExpectScene: {
      const std::string& name = engine_->scenes().activeSceneName();
      check(c, name == c.name, name.empty() ? "no scene" : name);
      break;
    }
    case CommandKind::ExpectActive: {
      GameObject* o = findScriptObject(*engine_, c.path);
      if (!o) {
        // A missing object satisfies an expectation of "not active" and fails one of "active".
        check(c, !c.flag, "no object " + c.path);
        break;
      }
      bool active = o->activeInHierarchy();
      check(c, active == c.flag, active ? "yes" : "no");
      break;
    }
    case CommandKind::ExpectLog: {
      bool held = Log::contains(c.value, std::min(logMark_, Log::size()));
      // Moved on even when the text was not found, so a second expectation of the same text needs
      // a new log line.
      logMark_ = Log::size();
      check(c, held, "no such log text");
      break;
    }
    case CommandKind::ExpectNoLog: {
      std::string found;
      // Leaves logMark_ where it is: the same lines stay open to a later ExpectLog.
      for (size_t i = logMark_; i < Log::size(); ++i)
        if (const LogEntry* e = Log::at(i); e && e->text.find(c.value) != std::string::npos) {
          found = "\"" + e->text + "\"";
          break;
        }
      check(c, found.empty(), found);
      break;
    }
    case CommandKind::ExpectSetting:
    case CommandKind::ExpectNoSetting: {
      SettingsStore& s = engine_->settings();
      std::string found = "no setting";
      if (s.hasKey(c.key)) {
        // An integer reads the same whatever the default; a text falls back to it.
        int a = s.getInt(c.key, INT_MIN), b = s.getInt(c.key, INT_MAX);
        found = a == b ? std::to_string(a) : s.getString(c.key);
      }
      if (c.kind == CommandKind::ExpectSetting)
        check(c, s.hasKey(c.key) && found == c.value, found);
      else
        check(c, !s.hasKey(c.key), found);
      break;
    }
    case CommandKind::ExpectField: {
      GameObject* o = findScriptObject(*engine_, c.path);
      if (!o) {
        check(c, false, "no object " + c.path);
        break;
      }
      const Component* comp = nullptr;
      for (auto& each : o->components())
        if (each->type() && each->type()->name == c.type) {
          comp = each.get();
          break;
        }
      if (!comp) {
        check(c, false, "no " + c.type + " on " + c.path);
        break;
      }
      const FieldInfo* field = comp->type()->field(c.field);
      // A field name the type does not declare reads the component's enabled flag instead.
      nlohmann::json actual = field ? field->write(*comp) : nlohmann::json(comp->enabled());
      check(c, fieldMatches(actual, c.value), actual.dump());
      break;
    }
    case CommandKind::ExpectSound: {
      if (!options_.takeStartedSounds) {
        check(c, false, "no sound tracking");
        break;
      }
      std::vector<std::string> started = options_.takeStartedSounds();
      bool held = false;
      std::string list;
      for (auto& s : started) {
        std::string stem = std::filesystem::path(s).stem().string();
        // A sound matches by its full name or by its file name without folder and extension:
        // "sfx/ding.ogg" answers to "ding". The loop goes on after a match to complete the list
        // for the message.
        if (stem == c.name || s == c.name) held = true;
        list += (list.empty() ? "" : ", ") + stem;
      }
      check(c, held, list.empty() ? "no sound started" : list);
      break;
    }
    case CommandKind::ExpectHostCall: {
      SimulatedHost* host = engine_->service<HostService>().simulated();
      if (!host) {
        check(c, false, "no simulated host");
        break;
      }
      const auto& calls = host->calls();
      bool held = false;
      std::string list;
      for (size_t i = std::min(hostCallMark_, calls.size()); i < calls.size(); ++i) {
        // Without an argument in the script, the method name alone decides. With one, a call that
        // carried none counts as having an empty argument.
        if (calls[i].method == c.method && (!c.argument || calls[i].argument.value_or("") == *c.argument)) held = true;
        list += (list.empty() ? "" : ", ") + calls[i].text();
      }
      // Calls up to here are used up for later expectations, whether or not one matched.
      hostCallMark_ = calls.size();
      check(c, held, list.empty() ? "no host calls" : list);
      break;
    }
    case CommandKind::ExpectNoHostCall: {
      SimulatedHost* host = engine_->service<HostService>().simulated();
      if (!host) {
        check(c, false, "no simulated host");
        break;
      }
      const auto& calls = host->calls();
      std::string found;
      // Looks at the calls since the last ExpectHostCall without moving the mark, so several of
      // these can follow one another over the same calls.
      for (size_t i = std::min(hostCallMark_, calls.size()); i < calls.size() && found.empty(); ++i)
        if (calls[i].method == c.method && (!c.argument || calls[i].argument.value_or("") == *c.argument)) found = calls[i].text();
      check(c, found.empty(), found);
      break;
    }
    case CommandKind::ExpectTimeScale: {
      const float scale = engine_->time().timeScale;
      char text[32];
      std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
      // The expected scale travels in the command's seconds field; a difference of up to 0.001
      // passes.
      check(c, std::fabs(static_cast<double>(scale) - c.seconds) <= 1e-3, text);
      break;
    }
    case CommandKind::ExpectPixel: expectPixel(c); break;
    case CommandKind::Dump: {
      GameObject* o = findScriptObject(*engine_, c.path);
      if (!o) {
        failCommand(c, "no object " + c.path);
        break;
      }
      out_ << dumpWithScreen(*engine_, *o).dump() << std::endl;
      break;
    }
    case CommandKind::Screenshot: {
      if (!options_.saveScreenshot) {
        failCommand(c, "no renderer to take a screenshot");
        break;
      }
      auto file = screenshotPath(c.path);
      if (file.empty()) {
        failCommand(c, "the screenshot " + c.path + " would leave the screenshot folder " + options_.screenshotDir.string());
        break;
      }
      std::error_code ec;
      // A failure to create the folder is not reported here; it shows when the save below fails.
      if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
      if (!options_.saveScreenshot(file)) {
        failCommand(c, "could not write " + file.string());
        break;
      }
      lastShot_ = file;
      // Lets expectPixel use this picture again as long as no further frame has run.
      lastShotFrame_ = engine_->time().frameCount;
      break;
    }
  }
}

void ScriptDriver::expectPixel(const ScriptCommand& c) {
  std::filesystem::path shot = lastShot_;
  // A shot is taken only if none exists for the current frame, so several pixel checks in a row
  // share one picture.
  if (shot.empty() || lastShotFrame_ != engine_->time().frameCount) {
    if (!options_.saveScreenshot) {
      check(c, false, "no renderer");
      return;
    }
    std::filesystem::path dir = options_.screenshotDir.empty() ? std::filesystem::temp_directory_path() : options_.screenshotDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A fixed name, so each new shot replaces the one before instead of filling the folder.
    shot = dir / "expect-pixel.png";
    if (!options_.saveScreenshot(shot)) {
      check(c, false, "no frame (the screenshot failed)");
      return;
    }
    lastShot_ = shot;
    lastShotFrame_ = engine_->time().frameCount;
  }
  PixelImage image;
  try {
    image = PngCodec::readFile(shot);
  } catch (const std::exception& e) {
    check(c, false, std::string("no readable frame: ") + e.what());
    return;
  }
  // floor rather than a plain cast: -0.5 becomes -1 and is refused below, where a cast would give
  // 0 and read the edge pixel. The command must carry a point; an object path is not resolved
  // here.
  int x = static_cast<int>(std::floor(c.target.point->x));
  int y = static_cast<int>(std::floor(c.target.point->y));
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
    check(c, false, "a point outside the " + std::to_string(image.width) + "x" + std::to_string(image.height) + " frame");
    return;
  }
  // Script points count y from the bottom: in a picture 1280 high, y 0 is row 1279 and y 1279 is
  // row 0.
  int row = image.height - 1 - y;  // the image's rows start at the top
  // Four bytes a pixel: at width 720, row 2 and x 10 start at (2 * 720 + 10) * 4 = 5800. The
  // bounds check above keeps this inside the image.
  const std::uint8_t* p = &image.rgba[(static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
  bool held = true;
  // Red, green and blue must each lie within the tolerance; alpha is not compared.
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(static_cast<int>(p[i]) - c.rgb[i]) > c.tolerance) held = false;
  check(c, held, hexColour(p));
}

bool ScriptDriver::fieldMatches(const nlohmann::json& actual, const std::string& expected) {
  // Text is tried as a bare pattern first, so a script can write Open without quotes. If that
  // fails, the expected value is parsed as JSON, which is how numbers, arrays and quoted texts are
  // compared.
  if (actual.is_string() && textMatches(actual.get<std::string>(), expected)) return true;
  nlohmann::json wanted = nlohmann::json::parse(expected, nullptr, false);
  // Parsing is told not to throw, so a value that is not JSON simply does not match.
  if (wanted.is_discarded()) return false;
  return jsonNear(actual, wanted);
}

nlohmann::json ScriptDriver::dumpWithScreen(Engine& engine, const GameObject& object) {
  nlohmann::json out = dumpObject(object, true);
  Camera& camera = engine.service<Camera>();
  // The dump lists children in order, so both trees are walked side by side.
  std::function<void(const GameObject&, nlohmann::json&)> add = [&](const GameObject& o, nlohmann::json& j) {
    Vec2 s = camera.worldToScreen(o.worldCenter()).xy();
    j["screen"] = {s.x, s.y};
    if (!j.contains("children")) return;
    auto& kids = j["children"];
    // Bounded by both counts, so neither the object's children nor the dumped list is read past
    // its end.
    for (size_t i = 0; i < o.childCount() && i < kids.size(); ++i) add(*o.child(i), kids[i]);
  };
  add(object, out);
  return out;
}

}  // namespace kd::app
