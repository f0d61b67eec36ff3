/*
 * Parses XML with pugixml and hands out nodes that can be searched by name or XPath. Each XmlNode
 * pairs a raw pugixml pointer with a share of the XmlDocumentData that owns it, and passes that
 * share on to the nodes it finds. parse puts a new XmlDocumentData in place instead of changing
 * the old one, so nodes handed out earlier don't dangle.
 */
#include "platform/resources/xml_document.h"

#include <exception>
#include <pugixml.hpp>

#include "platform/log/log.h"

namespace kd {

// Wraps the pugixml document so that the header can declare it without including pugixml. The
// nodes are freed with it, when the last share goes.
struct XmlDocumentData {
  pugi::xml_document doc;
};

namespace {

bool isText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

// Walks the subtree without recursion, so a deeply nested file cannot overflow the stack.
void appendText(const pugi::xml_node& top, std::string& out) {
  if (isText(top)) {
    out += top.value();
    return;
  }
  // Visits a node, then goes down if it can, else climbs until there is a next sibling. For the
  // top node of <a>x<b>y</b>z</a> this gives "xyz".
  pugi::xml_node cur = top.first_child();
  while (cur) {
    if (isText(cur)) out += cur.value();
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur != top && !cur.next_sibling()) cur = cur.parent();
    // Back at the top the walk ends; the top's own siblings are not part of its text.
    if (cur == top) break;
    cur = cur.next_sibling();
  }
}

std::vector<pugi::xml_node> select(const pugi::xml_node& from, std::string_view xpath) {
  std::vector<pugi::xml_node> out;
  if (!from) return out;
  // The view need not end in a zero, which pugixml's query needs.
  const std::string query(xpath);
  try {
    pugi::xpath_query q(query.c_str());
    // Depending on how pugixml is built, a bad expression throws or leaves the query false; both
    // ways are covered. The catch below also gets a valid expression that yields no nodes, such as
    // count(x).
    if (!q) {
      Log::error("xml: bad XPath \"" + query + "\": " + q.result().description());
      return out;
    }
    for (const pugi::xpath_node& n : q.evaluate_node_set(from))
      if (!n.attribute() && n.node()) out.push_back(n.node());
  } catch (const std::exception& e) {
    Log::error("xml: bad XPath \"" + query + "\": " + e.what());
    out.clear();
  }
  return out;
}

}  // namespace

XmlNode::XmlNode(std::shared_ptr<const XmlDocumentData> doc, pugi::xml_node_struct* node)
    : doc_(std::move(doc)), node_(node) {}

std::string XmlNode::name() const { return pugi::xml_node(node_).name(); }

// Compares the names itself because `name` may not be zero-terminated. An attribute that is there
// but empty gives "", a missing one nullopt.
std::optional<std::string> XmlNode::attribute(std::string_view name) const {
  for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return std::string(a.value());
  return std::nullopt;
}

std::string XmlNode::innerText() const {
  std::string out;
  if (node_) appendText(pugi::xml_node(node_), out);
  return out;
}

XmlNode XmlNode::child(std::string_view name) const {
  for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && name == c.name()) return XmlNode(doc_, c.internal_object());
  return {};
}

std::vector<XmlNode> XmlNode::children(std::string_view name) const {
  std::vector<XmlNode> out;
  for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && (name.empty() || name == c.name()))
      out.push_back(XmlNode(doc_, c.internal_object()));
  return out;
}

std::vector<XmlNode> XmlNode::selectNodes(std::string_view xpath) const {
  std::vector<XmlNode> out;
  for (const pugi::xml_node& n : select(pugi::xml_node(node_), xpath)) out.push_back(XmlNode(doc_, n.internal_object()));
  return out;
}

// Runs the whole query and keeps its first result, so it costs as much as selectNodes.
XmlNode XmlNode::selectSingleNode(std::string_view xpath) const {
  auto all = selectNodes(xpath);
  return all.empty() ? XmlNode() : all.front();
}

XmlDocument::XmlDocument() : data_(std::make_shared<XmlDocumentData>()) {}
XmlDocument::~XmlDocument() = default;

bool XmlDocument::parse(std::string_view text, std::string& error) {
  // A fresh document, so nodes taken from the old one keep pointing at the old one.
  auto fresh = std::make_shared<XmlDocumentData>();
  // load_buffer works on its own copy, so `text` may go away after the call. The encoding is fixed
  // as UTF-8, not guessed from the bytes.
  pugi::xml_parse_result result = fresh->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    error = std::string("XML error at byte ") + std::to_string(result.offset) + ": " + result.description();
    data_ = std::make_shared<XmlDocumentData>();
    return false;
  }
  // A document has exactly one top element (the parser alone would also take a list of them).
  pugi::xml_node top = fresh->doc.document_element();
  // Comments and processing instructions may follow the top element, so the search goes on to the
  // next element.
  pugi::xml_node extra = top ? top.next_sibling() : pugi::xml_node();
  while (extra && extra.type() != pugi::node_element) extra = extra.next_sibling();
  if (!top || extra) {
    // Points at the second top element, or at the end of the text when there is none at all.
    // pugixml gives the place of the name: for <a/><b/> that is 5, and the step back over '<'
    // makes it 4.
    std::ptrdiff_t at = extra ? extra.offset_debug() : static_cast<std::ptrdiff_t>(text.size());
    if (at > 0 && static_cast<size_t>(at) <= text.size() && text[static_cast<size_t>(at) - 1] == '<') --at;  // the tag, not its name
    error = "XML error at byte " + std::to_string(at < 0 ? 0 : at) + (top ? ": more than one root element" : ": no root element");
    data_ = std::make_shared<XmlDocumentData>();
    return false;
  }
  error.clear();
  data_ = std::move(fresh);
  return true;
}

// The node above the top element, so a relative path such as "xml/level" begins with the top
// element's own name.
XmlNode XmlDocument::documentNode() const {
  // Null only after this document was moved from; the constructor and parse both set it.
  if (!data_) return {};
  return XmlNode(data_, data_->doc.internal_object());
}

XmlNode XmlDocument::root() const {
  if (!data_) return {};
  pugi::xml_node top = data_->doc.document_element();
  return top ? XmlNode(data_, top.internal_object()) : XmlNode();
}

std::vector<XmlNode> XmlDocument::selectNodes(std::string_view xpath) const { return documentNode().selectNodes(xpath); }

XmlNode XmlDocument::selectSingleNode(std::string_view xpath) const { return documentNode().selectSingleNode(xpath); }

}  // namespace kd
