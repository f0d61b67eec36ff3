#pragma once
// Reading a picture shipped in the packaged assets folder (assets/packaged/), the way the game
// reads loose files delivered with the application: as a local request that finishes later.
//
//   auto req = ImageRequests::get(engine, "MainBG.png");
//   auto done = [req] { return req->isDone(); };  // named: see sequence.h
//   co_await wait::until(done);
//   if (!req->error().empty()) Log::error(req->error()); else show(req->texture());
//
// A request never finishes in the frame it was made: it completes at the end of a later frame
// (FrameStage::EndOfFrame), with either a texture or an error text ("File not found: X.png",
// "Can't decode image: ...", "Bad file name: ..."). Nothing is cached here; callers keep what
// they want to keep. The file is decoded on a worker thread while the request waits, to know
// that it is a picture and its size; the pixels are not kept (see FileTexture: the renderer
// decodes the file again when it draws it). The frame it completes in does not depend on that.
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/file_texture.h"

namespace kd {

class Engine;

class ImageRequest {
 public:
  struct Size {
    int width = 0;
    int height = 0;
  };
  const std::string& name() const { return name_; }
  bool isDone() const { return done_; }
  // Empty on success (and while running).
  const std::string& error() const { return error_; }
  // The picture once done without error; null otherwise.
  const std::shared_ptr<const FileTexture>& texture() const { return texture_; }

 private:
  friend class ImageRequests;
  std::string name_;
  std::uint64_t madeInFrame_ = 0;
  bool done_ = false;
  std::string error_;
  std::shared_ptr<const FileTexture> texture_;
  std::future<std::optional<Size>> ahead_;  // the file decoded on a worker thread meanwhile
};

class ImageRequests {
 public:
  explicit ImageRequests(Engine& engine);

  // Starts reading `name` (a file name in the packaged folder, sub-folders allowed, or the
  // address packagedAddress(name) gives). The request completes on a later frame.
  static std::shared_ptr<const ImageRequest> get(Engine& engine, const std::string& name);
  std::shared_ptr<const ImageRequest> request(const std::string& name);

  // AssetPaths::root() / "packaged".
  static std::filesystem::path packagedFolder();
  // "file://" + the packaged folder + "/" + name: the address form of a packaged file.
  static std::string packagedAddress(const std::string& name);

  size_t pendingCount() const { return pending_.size(); }

 private:
  void completeDue();
  static void complete(ImageRequest& request);

  Engine& engine_;
  std::vector<std::shared_ptr<ImageRequest>> pending_;
};

}  // namespace kd
