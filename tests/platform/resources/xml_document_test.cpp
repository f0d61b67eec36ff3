/*
 * Checks the XML wrapper: selecting nodes by XPath, walking children, and what comes back when a
 * path, a text or a node is bad. Before a fixture test the "levels" text is loaded through
 * TextResources and parsed into doc_, so those tests read the same tree. Failed look-ups give
 * empty lists or invalid nodes rather than exceptions, and a failed parse fills an error string
 * with a byte offset. Nodes share ownership of the tree they came from, which lets them outlive a
 * new parse or the document itself.
 */
#include "platform/resources/xml_document.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/resources/asset_paths.h"
#include "platform/resources/text_resources.h"

namespace kd {
namespace {
namespace fs = std::filesystem;

class XmlDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    AssetPaths::setRoot(fs::path(KIDDOC_TESTS_DIR) / "platform" / "resources" / "fixtures");
    const auto text = TextResources::load("levels");
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on an
    // unparsed document.
    ASSERT_TRUE(text.has_value());
    std::string error;
    ASSERT_TRUE(doc_.parse(*text, error)) << error;
    EXPECT_TRUE(error.empty());
  }
  void TearDown() override { AssetPaths::setRoot({}); }
  XmlDocument doc_;
};

TEST_F(XmlDocumentTest, SelectsLevelsWithAttributesAndText) {
  const auto levels = doc_.selectNodes("/xml/level");
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].name(), "level");
  EXPECT_EQ(levels[0].attribute("id"), "1");
  EXPECT_EQ(levels[0].attribute("name"), "Teddy");
  // The inner text joins the text of nested elements: "throat" sits in the child b, yet it is part
  // of the level's text.
  EXPECT_EQ(levels[0].innerText(), "Sore throat");
  EXPECT_EQ(levels[1].attribute("name"), "小兔");
  EXPECT_EQ(levels[1].innerText(), "发烧 & <cough>");
  // A missing attribute is an empty optional, which keeps it apart from an attribute whose value
  // is the empty string.
  EXPECT_FALSE(levels[0].attribute("missing").has_value());
  EXPECT_EQ(levels[0].child("b").innerText(), "throat");
  EXPECT_FALSE(levels[0].child("missing").valid());
}

TEST_F(XmlDocumentTest, WalksChildrenAndRelativePaths) {
  const XmlNode root = doc_.root();
  ASSERT_TRUE(root.valid());
  EXPECT_EQ(root.name(), "xml");
  const auto all = root.children();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].name(), "other");
  EXPECT_EQ(root.children("level").size(), 2u);

  const auto second = root.selectNodes("level[@id='2']");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].attribute("name"), "小兔");
  EXPECT_EQ(root.selectSingleNode("level/b").innerText(), "throat");
  EXPECT_FALSE(root.selectSingleNode("nothing").valid());
  EXPECT_TRUE(root.selectNodes("level/@id").empty()) << "attributes are not nodes here";
}

TEST_F(XmlDocumentTest, BadXPathIsAnEmptyListAndAnError) {
  const size_t mark = Log::size();
  EXPECT_TRUE(doc_.selectNodes("/xml/[").empty());
  EXPECT_TRUE(Log::contains("/xml/[", mark));
  EXPECT_EQ(Log::entries().back().level, LogLevel::Error);
  EXPECT_TRUE(doc_.root().selectNodes("level[").empty());
}

TEST_F(XmlDocumentTest, NodesKeepTheirDocumentAlive) {
  std::vector<XmlNode> levels = doc_.selectNodes("/xml/level");
  std::string error;
  // This replaces the content of doc_ while levels still points into the tree of the first parse.
  ASSERT_TRUE(doc_.parse("<xml><level id=\"9\"/></xml>", error));
  EXPECT_EQ(levels[1].attribute("name"), "小兔") << "nodes of the old text stay readable";
  {
    // The document is destroyed at the end of this block, so the nodes taken from it are all that
    // can keep its tree.
    XmlDocument gone;
    ASSERT_TRUE(gone.parse("<a><b>kept</b></a>", error));
    levels = gone.selectNodes("//b");
  }
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].innerText(), "kept");
  EXPECT_EQ(doc_.selectNodes("/xml/level").size(), 1u);
}

TEST(XmlDocument, BrokenXmlReportsTheByteOffset) {
  struct Case {
    const char* text;
  };
  const Case cases[] = {{"<xml><level></xml>"}, {"<xml"}, {""}, {"just words"}, {"<xml a=\"1></xml>"}, {"<a/><b/>"}};
  for (const auto& c : cases) {
    XmlDocument doc;
    std::string error;
    EXPECT_FALSE(doc.parse(c.text, error)) << c.text;
    const std::string prefix = "XML error at byte ";
    ASSERT_EQ(error.rfind(prefix, 0), 0u) << c.text << ": " << error;
    size_t offset = 0;
    // The offset is the number between the prefix and the next colon.
    const size_t digits = error.find(':', prefix.size());
    ASSERT_NE(digits, std::string::npos) << error;
    offset = std::stoul(error.substr(prefix.size(), digits - prefix.size()));
    // Equality is allowed because an error can lie at the end of the text; for the empty text 0 is
    // the only offset that passes.
    EXPECT_LE(offset, std::string_view(c.text).size()) << c.text;
    EXPECT_FALSE(doc.root().valid()) << c.text;
    EXPECT_TRUE(doc.selectNodes("//*").empty()) << c.text;
  }
  XmlDocument doc;
  std::string error;
  EXPECT_FALSE(doc.parse("<xml><level></xml>", error));
  // Bytes 0 to 4 are the xml tag, 5 to 11 the level tag, and the closing tag starts at 12, so byte
  // 14 is the first letter of the name that doesn't match.
  EXPECT_NE(error.find("byte 14"), std::string::npos) << error;
  EXPECT_FALSE(doc.parse("<a/>\n<b/>", error));
  // The first root takes bytes 0 to 3 and the line break byte 4, so the second root, which is not
  // allowed, starts at 5.
  EXPECT_NE(error.find("byte 5"), std::string::npos) << error;
}

TEST(XmlNode, InvalidNodeAnswersEmpty) {
  const XmlNode none;
  EXPECT_FALSE(none.valid());
  EXPECT_EQ(none.name(), "");
  EXPECT_EQ(none.innerText(), "");
  EXPECT_FALSE(none.attribute("id").has_value());
  EXPECT_FALSE(none.child("x").valid());
  EXPECT_TRUE(none.children().empty());
  EXPECT_TRUE(none.selectNodes("//x").empty());
}

}  // namespace
}  // namespace kd
