// A light XML element tree for documents read from files or the network:
// node kinds and names, children in document order and the text of an
// element with all its descendants (CDATA included), everything in GBK
// (characters GBK lacks become "?").
//
// Loading is careful with untrusted bytes: the document's declared encoding
// is honoured, external entities are never fetched, internal entities may
// expand only to a bounded amount of text, nesting deeper than kMaxDepth
// levels and input longer than the caller's limit fail the load. A failed
// load leaves an empty tree and says why.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

// The DOM node types' numbers.
enum class NodeKind { Element = 1, Text = 3, CData = 4, ProcessingInstruction = 7, Comment = 8, Document = 9 };

struct XmlNode {
    NodeKind kind = NodeKind::Element;
    // Element and processing-instruction names; "#text", "#cdata-section",
    // "#comment" and "#document" for the others.
    std::string name;
    // The characters of a text, CDATA or comment node.
    std::string value;
    std::vector<XmlNode> children;

    // The node's text: the value of a text or CDATA node, the text and CDATA
    // of an element's descendants joined in document order.
    std::string Text() const;
};

class XmlDocument {
public:
    static constexpr size_t kMaxDepth = 256;
    static constexpr size_t kDefaultMaxBytes = 16u << 20;

    // Parses the bytes into a fresh tree; false (and an empty tree) when
    // they are longer than maxBytes or not a well-formed document.
    bool Load(std::string_view bytes, size_t maxBytes = kDefaultMaxBytes);

    // The document node; its children are the top-level nodes.
    const XmlNode& Root() const { return m_root; }
    // Why the last load failed; empty after a good one.
    const std::string& Error() const { return m_error; }

private:
    bool Fail(std::string why);

    XmlNode m_root{NodeKind::Document, "#document", {}, {}};
    std::string m_error;
};

}  // namespace xml
