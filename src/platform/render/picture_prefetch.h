#pragma once
// Pictures decoded ahead on the worker threads: the pictures a scene shows are asked for before
// its first frame is drawn (while the window opens, or as the frame starts), and the texture
// cache takes each one as it meets it, waiting only for one still being decoded. A picture taken
// here is the same as one decoded on the spot (decodePictureFile either way).
//
// Pictures nobody took are let go once decoded and a drawn frame has passed (endFrame), so
// asking for a few too many costs a little time on another core and no memory for long.
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/decoded_picture.h"

namespace kd {

class Engine;

class PicturePrefetch {
 public:
  explicit PicturePrefetch(Engine& engine);
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  struct Wanted {
    std::filesystem::path file;
  };
  // Starts decoding these files (each at most once while it waits to be taken).
  void prefetch(const std::vector<Wanted>& pictures);
  // The decoded `file` when it was asked for (waiting for it if it is still being decoded); the
  // caller decodes it itself otherwise.
  std::optional<DecodedPicture> take(const std::filesystem::path& file);
  // After a drawn frame: forgets the pictures decoded and still not taken.
  void endFrame();

  size_t waiting() const { return pending_.size(); }
  int taken() const { return taken_; }  // pictures handed over so far (tests, diagnostics)

 private:
  std::map<std::string, std::future<DecodedPicture>> pending_;  // by normal file path
  int taken_ = 0;
};

}  // namespace kd
