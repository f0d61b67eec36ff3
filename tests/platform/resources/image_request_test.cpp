/*
 * Checks that a packaged picture asked for by name is answered on a later frame, with either a
 * texture or an error text. The fixture sets up a temporary assets root with good, nested and
 * broken pictures under packaged and one file outside it. Tests call ImageRequests::get, run
 * frames of a TestWorld and then read the shared request, looking at isDone before anything else.
 * The last test works on the game's real pictures instead.
 */
#include "platform/resources/image_request.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/resources/asset_paths.h"
#include "platform/resources/png_codec.h"
#include "support/test_world.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

// Asks for a picture from inside a frame hook, as a loading component does.
class Asker : public Component {
 public:
  std::string name;
  std::shared_ptr<const ImageRequest> request;
  void onFrame() override {
    // The request is kept, so later frames read the same one and don't ask again.
    if (!request) request = ImageRequests::get(engine(), name);
  }
};
KD_REGISTER_COMPONENT(Asker, "ImageRequestTestAsker");

class ImageRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::uniqueTempDir("kiddoc-packaged");
    fs::create_directories(root_ / "packaged" / "sub");
    PixelImage img;
    img.width = 6;
    img.height = 3;
    // Six by three pixels of four bytes make 72 bytes, all 200.
    img.rgba.assign(6 * 3 * 4, 200);
    PngCodec::writeFile(img, root_ / "packaged" / "Pic.png");
    PngCodec::writeFile(img, root_ / "packaged" / "sub" / "Deep.png");
    std::ofstream(root_ / "packaged" / "Broken.png") << "garbage";
    // This is no picture either, so a name that slipped past the name check would give a decoding
    // error and not the expected "Bad file name".
    std::ofstream(root_ / "secret.png") << "outside";
    AssetPaths::setRoot(root_);
  }
  void TearDown() override {
    AssetPaths::setRoot({});
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(ImageRequestTest, CompletesOnALaterFrameWithThePicture) {
  test::TestWorld w;
  auto* asker = w.object("Loader")->addComponent<Asker>();
  asker->name = "Pic.png";
  w.frame();
  ASSERT_TRUE(asker->request);
  EXPECT_FALSE(asker->request->isDone()) << "never in the frame it was asked for";
  // The request was made inside the first frame, so the second is the earliest that may complete
  // it.
  w.frame();
  ASSERT_TRUE(asker->request->isDone());
  EXPECT_EQ(asker->request->error(), "");
  ASSERT_TRUE(asker->request->texture());
  EXPECT_EQ(asker->request->texture()->width, 6);
  EXPECT_EQ(asker->request->texture()->height, 3);
  EXPECT_EQ(asker->request->texture()->file, (root_ / "packaged" / "Pic.png").lexically_normal())
      << "the picture is drawn from its file, not kept decoded";
  EXPECT_EQ(w->service<ImageRequests>().pendingCount(), 0u);
}

TEST_F(ImageRequestTest, NamesAndAddresses) {
  struct Case {
    std::string name;
    std::string error;  // empty: loads
  };
  // The refused names try to leave packaged by parent steps, backslashes, an absolute path or a
  // file address. The form packagedAddress returns is accepted, and a folder such as sub counts as
  // a missing file.
  const Case cases[] = {
      {"Pic.png", ""},
      {"sub/Deep.png", ""},
      {ImageRequests::packagedAddress("Pic.png"), ""},
      {"Missing.png", "File not found: Missing.png"},
      {"sub", "File not found: sub"},
      {"Broken.png", "Can't decode image"},
      {"../secret.png", "Bad file name: ../secret.png"},
      {"sub/../../secret.png", "Bad file name"},
      {"..\\secret.png", "Bad file name"},
      {(root_ / "secret.png").string(), "Bad file name"},
      {"file://" + (root_ / "secret.png").string(), "Bad file name"},
      {"", "Bad file name"},
  };
  test::TestWorld w;
  std::vector<std::shared_ptr<const ImageRequest>> requests;
  for (const auto& c : cases) requests.push_back(ImageRequests::get(w.engine(), c.name));
  for (const auto& r : requests) EXPECT_FALSE(r->isDone()) << "even errors arrive later: " << r->name();
  // These requests were made before the frame began, so one frame is enough to finish them all.
  w.frame();
  for (size_t i = 0; i < requests.size(); ++i) {
    const auto& r = *requests[i];
    ASSERT_TRUE(r.isDone()) << cases[i].name;
    if (cases[i].error.empty()) {
      EXPECT_EQ(r.error(), "") << cases[i].name;
      EXPECT_TRUE(r.texture()) << cases[i].name;
    } else {
      // rfind with position 0 matches only at the start, so a case may give just the beginning of
      // a longer message.
      EXPECT_EQ(r.error().rfind(cases[i].error, 0), 0u) << cases[i].name << " gave: " << r.error();
      EXPECT_FALSE(r.texture()) << cases[i].name;
    }
  }
}

// This test doesn't use the fixture and sets no root, so it depends on the fixture's TearDown
// having cleared the temporary one.
TEST(PackagedImages, MainBackgroundAndLoadingPanelsFillTheScreen) {
  test::TestWorld w;
  std::vector<std::shared_ptr<const ImageRequest>> requests;
  for (const char* name : {"MainBG.png", "Loading1.png", "Loading2.png"}) requests.push_back(ImageRequests::get(w.engine(), name));
  w.frame();
  for (const auto& r : requests) {
    ASSERT_TRUE(r->isDone());
    ASSERT_EQ(r->error(), "") << r->name();
    EXPECT_EQ(r->texture()->width, 720) << r->name();
    EXPECT_EQ(r->texture()->height, 1280) << r->name();
  }
}

}  // namespace
}  // namespace kd
