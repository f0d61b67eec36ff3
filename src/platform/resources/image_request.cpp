#include "platform/resources/image_request.h"

#include "platform/core/engine.h"
#include "platform/core/worker_pool.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/file_reader.h"
#include "platform/resources/png_decoder.h"
#include "platform/resources/png_codec.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileScheme = "file://";

// The file a request names inside the packaged folder, or an empty path for a name that would
// leave it (absolute paths, "..", an address outside the folder).
fs::path resolvePackaged(std::string name) {
  const fs::path folder = ImageRequests::packagedFolder().lexically_normal();
  if (name.rfind(kFileScheme, 0) == 0) {
    fs::path full = fs::path(name.substr(kFileScheme.size())).lexically_normal();
    fs::path rel = full.lexically_relative(folder);
    // With the folder /a/packaged, "/a/other/x.png" gives "../other/x.png" and is refused, and "."
    // would be the folder itself. The emptiness test must come before rel.begin() is read.
    if (!full.is_absolute() || rel.empty() || *rel.begin() == ".." || rel == ".") return {};
    return full;
  }
  for (char& c : name)
    if (c == '\\') c = '/';
  fs::path p(name);
  if (name.empty() || p.is_absolute() || p.has_root_name()) return {};
  // Refuses ".." anywhere, even in "a/../b.png", which would stay inside.
  for (const auto& part : p)
    if (part == "..") return {};
  fs::path full = (folder / p).lexically_normal();
  // A name such as "sub/" or "." ends in a separator once joined and normalized, so it names no
  // file.
  if (!full.has_filename()) return {};
  return full;
}

}  // namespace

ImageRequests::ImageRequests(Engine& engine) : engine_(engine) {
  engine_.addStage(FrameStage::EndOfFrame, [this] { completeDue(); });
}

std::shared_ptr<const ImageRequest> ImageRequests::get(Engine& engine, const std::string& name) {
  return engine.service<ImageRequests>().request(name);
}

std::shared_ptr<const ImageRequest> ImageRequests::request(const std::string& name) {
  auto req = std::make_shared<ImageRequest>();
  req->name_ = name;
  req->madeInFrame_ = engine_.time().frameCount;
  // The usual PNG is decoded on a worker thread meanwhile; anything else, and every error, is
  // left to the completion, which reads the file again on this thread.
  if (fs::path file = resolvePackaged(name); !file.empty())
    req->ahead_ = WorkerPool::shared().submit([file]() -> std::optional<ImageRequest::Size> {
      std::string error;
      auto read = readContentFile(file, error);
      PixelImage image;
      if (!read || !decodePng(std::span(reinterpret_cast<const std::uint8_t*>(read->data()), read->size()), image)) return std::nullopt;
      return ImageRequest::Size{image.width, image.height};
    });
  pending_.push_back(req);
  return req;
}

fs::path ImageRequests::packagedFolder() { return AssetPaths::resolve("packaged"); }

std::string ImageRequests::packagedAddress(const std::string& name) {
  return std::string(kFileScheme) + (packagedFolder() / name).generic_string();
}

void ImageRequests::completeDue() {
  const std::uint64_t now = engine_.time().frameCount;
  std::vector<std::shared_ptr<ImageRequest>> due;
  std::vector<std::shared_ptr<ImageRequest>> waiting;
  // A request made in frame 10 is not due at the end of frame 10 (10 < 10 fails) but is at the end
  // of frame 11.
  for (auto& r : pending_) (r->madeInFrame_ < now ? due : waiting).push_back(std::move(r));
  pending_ = std::move(waiting);
  for (auto& r : due) complete(*r);
}

void ImageRequests::complete(ImageRequest& request) {
  request.done_ = true;
  const fs::path file = resolvePackaged(request.name_);
  if (request.ahead_.valid()) {
    if (std::optional<ImageRequest::Size> size = request.ahead_.get()) {
      request.texture_ = std::make_shared<const FileTexture>(FileTexture{file, size->width, size->height});
      return;
    }
  }
  if (file.empty()) {
    request.error_ = "Bad file name: " + request.name_;
    return;
  }
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    request.error_ = "File not found: " + request.name_;
    return;
  }
  try {
    // A form the game's own decoder leaves out: the codec (SDL2_image) reads it, and so will
    // the renderer.
    const PixelImage image = PngCodec::readFile(file);
    request.texture_ = std::make_shared<const FileTexture>(FileTexture{file, image.width, image.height});
  } catch (const ImageCodecError& e) {
    request.error_ = e.what();
  }
}

}  // namespace kd
