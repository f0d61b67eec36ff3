#pragma once
// When SDL opens the display, the input method reads the compose table of the user's locale:
// half a megabyte, byte by byte, about 10 ms of every window start (a fifth of it), all for
// composing typed text, and the game takes no typed text. The game's process therefore asks for
// an empty table, unless the user named one (XCOMPOSEFILE, read by Xlib and by xkbcommon).
namespace kd::app {

// Call before any other thread runs: setenv beside a getenv on another thread is a race.
void skipComposeTable();

}  // namespace kd::app
