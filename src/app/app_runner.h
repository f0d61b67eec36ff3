#pragma once
// Starting and running the program: the engine set up from the options, the host simulation
// installed, the first scene loaded, then the window loop (real elapsed time per frame, at most
// 0.1 s) or the headless run (frames of exactly 1/60 s, an optional script and screenshot).
//
// Exit codes: 0 fine (and every script check held, every bot patient passed, a replay equal), 1 a
// failed check or a start-up failure (the scene can't be loaded, no window), 2 a bad command line,
// a bad script or a bad recording.
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/host/simulated_host.h"

namespace kd::app {

// Headless runs never read the wall clock: the clock is fixed (--now, else 2026-01-05T10:00) and
// the random numbers seeded (--seed, else 1). A window run uses the system clock and a fresh
// seed unless --now / --seed are given.
EngineConfig engineConfigFor(const Options& options);
SimulatedHost::Config hostConfigFor(const Options& options);

// How a window run ends once its engine is done. The program itself ends the process there:
// everything worth keeping is written by then (the settings as the game quits, a recording, a
// screenshot), and taking the scene and its pictures apart piece by piece took longer than
// starting it; the system takes the memory, the window and the sound device back at once.
enum class WindowEnd { Return, EndProcess };

// The whole program: parses `args` (without the program name) and runs.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, WindowEnd end = WindowEnd::Return);
int runHeadless(const Options& options, std::ostream& out, std::ostream& err);
int runWindow(const Options& options, std::ostream& out, std::ostream& err, WindowEnd end = WindowEnd::Return);
// Plays back --replay FILE (in a window unless --headless); with --replay-check the exit code is 1
// when a scene digest differs, and the first frame that differs is named.
int runReplay(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace kd::app
