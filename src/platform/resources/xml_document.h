#pragma once
// Parsed XML (level lists, scene data) with XPath selection. Game code sees only XmlDocument and
// XmlNode; the parser behind them stays in the engine.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace kd {

struct XmlDocumentData;

// A node of a parsed document. It keeps its document alive, so it stays usable after the
// XmlDocument is gone or has parsed other text. A default node is not valid; asking an invalid
// node gives empty answers.
class XmlNode {
 public:
  XmlNode() = default;

  bool valid() const { return node_ != nullptr; }
  // The element name ("" for text nodes and invalid nodes).
  std::string name() const;
  std::optional<std::string> attribute(std::string_view name) const;
  // All text below this node joined in document order (CDATA included).
  std::string innerText() const;
  // The first child element called `name`; an invalid node when there is none.
  XmlNode child(std::string_view name) const;
  // The child elements in order; only those called `name` when it is given.
  std::vector<XmlNode> children(std::string_view name = {}) const;
  // XPath relative to this node. Attribute results are skipped. A bad expression gives an empty
  // list and a logged error.
  std::vector<XmlNode> selectNodes(std::string_view xpath) const;
  XmlNode selectSingleNode(std::string_view xpath) const;

 private:
  friend class XmlDocument;
  XmlNode(std::shared_ptr<const XmlDocumentData> doc, pugi::xml_node_struct* node);

  std::shared_ptr<const XmlDocumentData> doc_;
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  XmlDocument(XmlDocument&&) noexcept = default;
  XmlDocument& operator=(XmlDocument&&) noexcept = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  ~XmlDocument();

  // Replaces the document with `text`. On failure the document is empty and `error` tells what
  // went wrong and at which byte offset.
  bool parse(std::string_view text, std::string& error);
  // The top element; invalid when nothing was parsed.
  XmlNode root() const;
  // XPath from the document ("/xml/level"). A bad expression gives an empty list and a logged error.
  std::vector<XmlNode> selectNodes(std::string_view xpath) const;
  XmlNode selectSingleNode(std::string_view xpath) const;

 private:
  XmlNode documentNode() const;

  std::shared_ptr<XmlDocumentData> data_;
};

}  // namespace kd
