#pragma once
// The platform's photo gallery. The desktop (and this build on every platform) has none: the
// folder is empty, refreshing and sharing do nothing. A platform with a gallery fills these in.
#include <string>

class Share {
 public:
  // The gallery folder, ending in a separator, or empty when there is none.
  static std::string ReturnGalleryFolder() { return {}; }
  // Makes a newly written file at `path` visible in the gallery.
  static void RefreshGalleryFolder(const std::string& /*path*/) {}
  // Offers the picture at `destination` to other applications.
  static void ShareScreenshot(const std::string& /*destination*/) {}
};
