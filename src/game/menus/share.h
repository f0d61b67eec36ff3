#pragma once
// The platform's photo gallery. On the desktop it is the user's pictures folder, named by the
// program at start (the engine's picturesDir); a run without one has no gallery. Refreshing and
// sharing do nothing here: a file in the pictures folder is already there for the user.
#include <string>

#include "platform/core/engine.h"

class Share {
 public:
  // The gallery folder, ending in a separator, or empty when there is none.
  static std::string ReturnGalleryFolder() {
    const kd::Engine* engine = kd::Engine::currentOrNull();
    if (!engine || engine->config().picturesDir.empty()) return {};
    std::string folder = engine->config().picturesDir.generic_string();
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  // Makes a newly written file at `path` visible in the gallery.
  static void RefreshGalleryFolder(const std::string& /*path*/) {}
  // Offers the picture at `destination` to other applications.
  static void ShareScreenshot(const std::string& /*destination*/) {}
};
