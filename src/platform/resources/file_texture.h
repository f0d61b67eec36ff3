#pragma once
// A picture that is drawn straight from its file (a full-screen picture from the packaged
// folder). Holding one costs nothing but its name: the renderer decodes the file when it first
// draws it, keeps only the texture it made (the decoded pixels go at once), and lets the texture
// go once the picture is no longer shown after a scene change, decoding it again if it comes
// back. A 720 x 1280 picture is 3.5 MiB decoded; kept decoded for the whole run, the three
// packaged ones were a fifth of the game's memory.
#include <filesystem>

namespace kd {

struct FileTexture {
  std::filesystem::path file;
  int width = 0;  // pixels, as read when the file was checked
  int height = 0;
};

}  // namespace kd
