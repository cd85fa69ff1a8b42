// An HTML document model for the editor: HTML5 parsing as browsers do it
// (gumbo), a tree the program edits, and serialisation the way the editor's
// browser wrote it.
//
// Rules it keeps:
// - Texts are UTF-8. Element tag names are upper-case ("TABLE"); a comment
//   is a node whose tag name is "!" and whose text is the comment's data.
// - Attributes keep the name they were written or first set with; every
//   lookup ignores case, and "className" means "class".
// - Every walk is iterative, so nesting depth costs no stack. A parse input
//   over kMaxInputBytes, or a tree nested deeper than kMaxDepth levels, is
//   refused and the document stays as it was.
// - gumbo allocates into an arena that is released whole after a parse (its
//   own tree release recurses through the tree).
// - Nodes belong to their document until it goes: a removed node is only
//   detached, so a handle to it stays usable (and points at nothing in the
//   document).
// - Serialisation: upper-case tags, attributes as stored, a value without
//   blanks, quotes or slashes written bare (border=1), else in double quotes; "&",
//   "<", ">" and U+00A0 ("&nbsp;") escaped in text; SCRIPT and STYLE text
//   written as it is; comments as "<!--data-->".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace htmldom {

constexpr size_t kMaxInputBytes = 8u << 20;
constexpr int kMaxDepth = 2000;

class Document;

enum class NodeKind { Element, Text, Comment };

struct Attribute {
    std::string name;
    std::string value;
};

class Node {
public:
    NodeKind kind = NodeKind::Element;
    std::string tag;   // upper-case; "!" for a comment, empty for text
    std::string text;  // text or comment data
    std::vector<Attribute> attributes;
    Node* parent = nullptr;
    Node* firstChild = nullptr;
    Node* lastChild = nullptr;
    Node* next = nullptr;
    Node* prev = nullptr;
    Document* owner = nullptr;

    bool IsElement() const { return kind == NodeKind::Element; }
    bool Is(std::string_view upperTag) const { return kind == NodeKind::Element && tag == upperTag; }
    // An element or a comment: what the editor's browser counts as an element.
    bool IsElementLike() const { return kind != NodeKind::Text; }

    const Attribute* FindAttribute(std::string_view name) const;
    bool HasAttribute(std::string_view name) const { return FindAttribute(name) != nullptr; }
    std::string GetAttribute(std::string_view name) const;
    void SetAttribute(std::string_view name, std::string_view value);
    bool RemoveAttribute(std::string_view name);
};

// One declaration of an inline style or a rule: name as written, value.
using Declaration = std::pair<std::string, std::string>;

// "width: 50%; COLOR:red" -> {"width","50%"}, {"COLOR","red"}.
std::vector<Declaration> ParseDeclarations(std::string_view text);
// Written as the browser writes a style: "WIDTH: 50%; COLOR: red".
std::string WriteDeclarations(const std::vector<Declaration>& declarations);
// The value of a property (case ignored); empty when absent.
std::string FindDeclaration(const std::vector<Declaration>& declarations, std::string_view name);
// Sets or replaces a property (an empty value removes it).
void SetDeclaration(std::vector<Declaration>& declarations, std::string_view name, std::string_view value);

// A style sheet's rules as written in a STYLE element; each rule is written
// on a line of its own as "SELECTOR { name:value; name:value }".
struct Rule {
    std::string selector;
    std::vector<Declaration> declarations;
};
std::vector<Rule> ParseRules(std::string_view text);
std::string WriteRules(const std::vector<Rule>& rules);

class Document {
public:
    // An empty document: HTML with HEAD and an empty BODY.
    static std::shared_ptr<Document> Create();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    // Replaces the whole document. False (document unchanged) when the text
    // is too big or nests too deep.
    bool Load(std::string_view utf8);

    Node* Root() const { return root_; }
    Node* CreateElement(std::string_view tag);
    Node* CreateText(std::string_view utf8);
    Node* CreateComment(std::string_view utf8);

    static void AppendChild(Node* parent, Node* child);
    // Inserts before ref (appends when ref is null); child is detached first.
    static void InsertBefore(Node* parent, Node* child, Node* ref);
    static void Detach(Node* node);
    // Moves the node's children into its place and detaches the node.
    static void Unwrap(Node* node);

    // Parses a fragment as the content of an element with the context's tag.
    // False when the text is too big or would nest too deep below context.
    bool ParseFragment(const Node* context, std::string_view utf8, std::vector<Node*>& nodes);
    bool SetInnerHtml(Node* element, std::string_view utf8);
    bool SetOuterHtml(Node* element, std::string_view utf8);
    // where: "beforeBegin", "afterBegin", "beforeEnd" or "afterEnd".
    bool InsertAdjacentHtml(Node* element, std::string_view where, std::string_view utf8);

    static std::string InnerHtml(const Node* node);
    static std::string OuterHtml(const Node* node);
    static std::string InnerText(const Node* node);
    // Levels from the root down to the node (the root is 1).
    static int Depth(const Node* node);

    // Elements with the tag in document order ("*" for all).
    std::vector<Node*> ElementsByTag(std::string_view upperTag) const;
    // The element children (comments included) of a node.
    static std::vector<Node*> Children(const Node* node);

    // Tables: the rows of a table (head, bodies, foot), the cells of a row,
    // a row's index among its table's rows (-1 outside one).
    static std::vector<Node*> TableRows(const Node* table);
    static std::vector<Node*> RowCells(const Node* row);
    static Node* TableOf(const Node* node);
    static int RowIndex(const Node* row);
    // A span attribute as the browser reads it: 1 when absent or invalid.
    static int Span(const Node* cell, std::string_view name);
    // Inserts an empty row at index (-1 or the row count appends); null when
    // the index is outside.
    Node* InsertRow(Node* table, int index);
    bool DeleteRow(Node* table, int index);
    Node* InsertCell(Node* row, int index);

private:
    Document() = default;
    Node* NewNode(NodeKind kind);
    bool ParseInto(std::string_view utf8, const Node* context, std::vector<Node*>& nodes, Node** root,
                   int depthBelow);

    std::vector<std::unique_ptr<Node>> nodes_;
    Node* root_ = nullptr;
};

}  // namespace htmldom
