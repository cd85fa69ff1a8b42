/*
 * Turns HTML text into a tree of linked nodes, lets callers edit that tree, and writes it back as
 * text. Parsed text comes in through ParseInto: gumbo builds its own tree in an Arena, which is
 * measured for depth and then copied into nodes the document owns. The functions that replace or
 * insert HTML parse first and change the tree only on success. Linking goes through InsertBefore
 * and Detach, which keep parent, sibling and child pointers in step. Walks use an explicit stack
 * and push children last to first, so they come off in document order.
 */
#include "platform/HtmlDom.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>

namespace htmldom {
namespace {

// Folds ASCII letters only, so the bytes of other UTF-8 characters must match exactly and the
// locale plays no part.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The result is a view into the same text as s and must not outlive it. Text made of blanks alone
// gives an empty view.
std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n\f";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

std::string_view AttributeAlias(std::string_view name) {
    return EqualNoCase(name, "className") ? std::string_view("class") : name;
}

// The comparison is exact, so the tag must be upper-case, as nodes store it. Serialise leaves out
// the end tag of these elements when they have no children, and SetInnerHtml refuses them.
bool IsVoid(std::string_view tag) {
    static const char* const kVoid[] = {"AREA", "BASE", "BASEFONT", "BGSOUND", "BR", "COL", "EMBED", "FRAME",
                                        "HR", "IMG", "INPUT", "KEYGEN", "LINK", "META", "PARAM", "SOURCE",
                                        "TRACK", "WBR"};
    for (const char* v : kVoid)
        if (tag == v) return true;
    return false;
}

// Text directly inside these elements is written without escaping, and SetInnerHtml stores their
// new content as one text node without parsing it.
bool IsRawText(std::string_view tag) {
    return tag == "SCRIPT" || tag == "STYLE" || tag == "XMP" || tag == "NOSCRIPT" || tag == "IFRAME" ||
           tag == "NOEMBED" || tag == "NOFRAMES" || tag == "PLAINTEXT";
}

// The parser's memory: large blocks handed out in order and released
// together, so the parse tree never needs the parser's recursive release.
class Arena {
public:
    ~Arena() {
        for (char* b : blocks_) ::operator delete(b);
    }
    void* Allocate(size_t size) {
        // Rounds up to a multiple of 16 so that the next piece starts aligned too: 20 gives 35
        // with the low four bits cleared, which is 32.
        size = (size + 15) & ~static_cast<size_t>(15);
        if (size > left_) {
            // A request larger than kBlock gets a block of exactly its own size. What was left of
            // the previous block is given up.
            const size_t blockSize = std::max<size_t>(size, kBlock);
            char* block = static_cast<char*>(::operator new(blockSize));
            blocks_.push_back(block);
            cursor_ = block;
            left_ = blockSize;
        }
        void* out = cursor_;
        cursor_ += size;
        left_ -= size;
        return out;
    }
    static void* AllocateHook(void* self, size_t size) { return static_cast<Arena*>(self)->Allocate(size); }
    // Single pieces cannot be handed back; the destructor frees the blocks as a whole.
    static void ReleaseHook(void*, void*) {}

private:
    static constexpr size_t kBlock = 1u << 20;
    std::vector<char*> blocks_;
    char* cursor_ = nullptr;
    size_t left_ = 0;
};

// A tag gumbo does not know has no normalized name, so its name is cut out of the source text,
// which must therefore still exist when this runs. An element without source text gets an empty
// name.
std::string GumboTagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return Upper(gumbo_normalized_tagname(element.tag));
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return Upper(std::string_view(piece.data ? piece.data : "", piece.data ? piece.length : 0));
}

// Text escapes the angle brackets and leaves double quotes alone; an attribute value does the
// reverse. The ampersand and U+00A0 are escaped in both.
void EscapeText(std::string& out, std::string_view text, bool attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<' && !attribute) {
            out += "&lt;";
        } else if (c == '>' && !attribute) {
            out += "&gt;";
        } else if (c == '"' && attribute) {
            out += "&quot;";
        } else if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            // U+00A0 is the two bytes C2 A0 in UTF-8, so the extra step skips the second one. The
            // casts in the test matter because plain char may be signed, and the byte C2 would
            // then compare as a negative number.
            out += "&nbsp;";
            ++i;
        } else {
            out += c;
        }
    }
}

// A bare value is written without going through EscapeText, which is why an ampersand also calls
// for quotes. For example 50% stays bare, while "1px solid" is quoted for its blank.
bool NeedsQuotes(std::string_view value) {
    if (value.empty()) return true;
    for (char c : value)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '"' || c == '\'' || c == '=' ||
            c == '<' || c == '>' || c == '`' || c == '&' || c == '/')
            return true;
    return false;
}

// Attributes whose presence is their value: written bare when empty.
bool IsBooleanAttribute(std::string_view name) {
    static const char* const kNames[] = {"noshade", "nowrap", "checked", "disabled", "selected", "readonly",
                                         "multiple", "compact", "ismap", "defer", "noresize"};
    for (const char* b : kNames)
        if (EqualNoCase(name, b)) return true;
    return false;
}

void WriteStartTag(std::string& out, const Node* n) {
    out += '<';
    out += n->tag;
    for (const Attribute& a : n->attributes) {
        out += ' ';
        out += a.name;
        if (a.value.empty() && IsBooleanAttribute(a.name)) continue;
        out += '=';
        if (NeedsQuotes(a.value)) {
            out += '"';
            EscapeText(out, a.value, true);
            out += '"';
        } else {
            out += a.value;
        }
    }
    out += '>';
}

// Writes the node itself (outer) or only its content.
void Serialise(std::string& out, const Node* top, bool outer) {
    // One pending piece of output: a node still to be written, or, with closing set, just the end
    // tag of a node whose content is done.
    struct Step {
        const Node* node;
        bool closing;
    };
    std::vector<Step> stack;
    auto pushChildren = [&stack](const Node* n) {
        for (const Node* c = n->lastChild; c; c = c->prev) stack.push_back({c, false});
    };
    if (outer) {
        stack.push_back({top, false});
    } else {
        if (top->kind != NodeKind::Element) return;
        // The content of a raw text element is its text children joined as they are. Escaping it
        // would alter a script, because entities are not decoded there when it is read again.
        if (IsRawText(top->tag)) {
            for (const Node* c = top->firstChild; c; c = c->next)
                if (c->kind == NodeKind::Text) out += c->text;
            return;
        }
        pushChildren(top);
    }
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const Node* n = step.node;
        if (step.closing) {
            out += "</";
            out += n->tag;
            out += '>';
            continue;
        }
        switch (n->kind) {
        case NodeKind::Text: {
            // Rawness depends on the present parent, so the same text node is written as it is
            // under SCRIPT and escaped once it has been moved into a DIV.
            const bool raw = n->parent && n->parent->kind == NodeKind::Element && IsRawText(n->parent->tag);
            if (raw)
                out += n->text;
            else
                EscapeText(out, n->text, false);
            break;
        }
        case NodeKind::Comment:
            out += "<!--";
            out += n->text;
            out += "-->";
            break;
        case NodeKind::Element:
            WriteStartTag(out, n);
            // A void element that was given children all the same is written with them and with an
            // end tag, so that no content is dropped.
            if (IsVoid(n->tag) && !n->firstChild) break;
            // The end tag goes on the stack before the children and so comes off after them and
            // all their descendants. For a UL with two LI the stack holds, from the top, first LI,
            // second LI, end of UL.
            stack.push_back({n, true});
            pushChildren(n);
            break;
        }
    }
}

}  // namespace

// ---- Node -----------------------------------------------------------------

const Attribute* Node::FindAttribute(std::string_view name) const {
    // The pointer returned leads into the attributes vector, so adding or removing an attribute
    // can leave it dangling.
    name = AttributeAlias(name);
    for (const Attribute& a : attributes)
        if (EqualNoCase(a.name, name)) return &a;
    return nullptr;
}

// An absent attribute and an empty one both give an empty string; HasAttribute tells them apart.
std::string Node::GetAttribute(std::string_view name) const {
    const Attribute* a = FindAttribute(name);
    return a ? a->value : std::string();
}

// An attribute that exists keeps its spelling: setting BORDER where border is stored changes the
// value alone. A new one is stored under the name given, except that className becomes class.
void Node::SetAttribute(std::string_view name, std::string_view value) {
    name = AttributeAlias(name);
    for (Attribute& a : attributes)
        if (EqualNoCase(a.name, name)) {
            a.value.assign(value);
            return;
        }
    attributes.push_back({std::string(name), std::string(value)});
}

bool Node::RemoveAttribute(std::string_view name) {
    name = AttributeAlias(name);
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        if (EqualNoCase(it->name, name)) {
            attributes.erase(it);
            return true;
        }
    return false;
}

// ---- Declarations and rules -----------------------------------------------

std::vector<Declaration> ParseDeclarations(std::string_view text) {
    std::vector<Declaration> out;
    size_t pos = 0;
    // Items end at a semicolon and split at their first colon, so later colons stay in the value.
    // The last item needs no semicolon: end becomes text.size(), and pos then steps beyond it and
    // ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = text.substr(pos, end - pos);
        const size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view name = Trim(item.substr(0, colon));
            const std::string_view value = Trim(item.substr(colon + 1));
            // Going through SetDeclaration makes a later duplicate win while keeping the first
            // one's place: "color:red; width:1px; color:blue" gives color blue, then width. A
            // later duplicate with an empty value removes the property.
            if (!name.empty()) SetDeclaration(out, name, value);
        }
        pos = end + 1;
    }
    return out;
}

// Upper-casing happens only in this output; the stored names do not change, and WriteRules writes
// them as stored.
std::string WriteDeclarations(const std::vector<Declaration>& declarations) {
    std::string out;
    for (const Declaration& d : declarations) {
        if (!out.empty()) out += "; ";
        out += Upper(d.first);
        out += ": ";
        out += d.second;
    }
    return out;
}

std::string FindDeclaration(const std::vector<Declaration>& declarations, std::string_view name) {
    for (const Declaration& d : declarations)
        if (EqualNoCase(d.first, name)) return d.second;
    return {};
}

// A new property is stored under its lower-case name, while an existing one keeps its stored name
// and its position. An empty value for an absent property does nothing. The return right after the
// change matters, since erase invalidates the iterator.
void SetDeclaration(std::vector<Declaration>& declarations, std::string_view name, std::string_view value) {
    for (auto it = declarations.begin(); it != declarations.end(); ++it)
        if (EqualNoCase(it->first, name)) {
            if (value.empty())
                declarations.erase(it);
            else
                it->second.assign(value);
            return;
        }
    if (!value.empty()) declarations.emplace_back(Lower(name), std::string(value));
}

std::vector<Rule> ParseRules(std::string_view text) {
    std::vector<Rule> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string_view::npos) break;
        const size_t close = text.find('}', open + 1);
        // A rule without its closing brace ends the parse; the complete rules before it are kept.
        if (close == std::string_view::npos) break;
        std::string_view selector = Trim(text.substr(pos, open - pos));
        // Comment markers that hide a sheet from old browsers are no part of it.
        for (std::string_view marker : {std::string_view("<!--"), std::string_view("-->")})
            while (selector.substr(0, marker.size()) == marker) selector = Trim(selector.substr(marker.size()));
        // A rule without a selector is dropped, but one with a selector and no declarations is
        // kept.
        if (!selector.empty())
            out.push_back({std::string(selector), ParseDeclarations(text.substr(open + 1, close - open - 1))});
        pos = close + 1;
    }
    return out;
}

std::string WriteRules(const std::vector<Rule>& rules) {
    std::string out;
    for (const Rule& r : rules) {
        out += "\r\n";
        out += r.selector;
        out += " { ";
        for (size_t i = 0; i < r.declarations.size(); ++i) {
            if (i) out += "; ";
            out += r.declarations[i].first;
            out += ':';
            out += r.declarations[i].second;
        }
        out += " }";
    }
    // The closing line break is added only when there are rules, so an empty list gives an empty
    // string.
    if (!out.empty()) out += "\r\n";
    return out;
}

// ---- Document -------------------------------------------------------------

std::shared_ptr<Document> Document::Create() {
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<Document> doc(new Document());
    // The parser supplies HTML, HEAD and BODY even for empty input, so a new document has a root
    // from the start.
    doc->Load("");
    return doc;
}

Document::~Document() = default;

// The Create functions and ParseInto all get their nodes here. Each node is allocated on its own,
// so its address holds while nodes_ grows. Nothing is taken out of nodes_, so detached nodes use
// memory until the document is destroyed.
Node* Document::NewNode(NodeKind kind) {
    nodes_.push_back(std::make_unique<Node>());
    Node* n = nodes_.back().get();
    n->kind = kind;
    n->owner = this;
    return n;
}

Node* Document::CreateElement(std::string_view tag) {
    Node* n = NewNode(NodeKind::Element);
    n->tag = Upper(tag);
    return n;
}

Node* Document::CreateText(std::string_view utf8) {
    Node* n = NewNode(NodeKind::Text);
    n->text.assign(utf8);
    return n;
}

Node* Document::CreateComment(std::string_view utf8) {
    Node* n = NewNode(NodeKind::Comment);
    n->tag = "!";
    n->text.assign(utf8);
    return n;
}

// Unlinks the node from its parent and siblings but leaves its own children attached, so a whole
// subtree can be moved. A node without a parent is left as it is, which makes a second call do
// nothing.
void Document::Detach(Node* node) {
    Node* p = node->parent;
    if (!p) return;
    if (node->prev)
        node->prev->next = node->next;
    else
        p->firstChild = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        p->lastChild = node->prev;
    node->parent = node->prev = node->next = nullptr;
}

// Callers must pass a ref that is null or a child of parent, and a child that is neither ref,
// parent nor an ancestor of parent; otherwise the links would no longer form a tree.
void Document::InsertBefore(Node* parent, Node* child, Node* ref) {
    // Besides unlinking the child from its old place, this leaves its next pointer null, which the
    // append branch relies on.
    Detach(child);
    child->parent = parent;
    if (!ref) {
        child->prev = parent->lastChild;
        if (parent->lastChild)
            parent->lastChild->next = child;
        else
            parent->firstChild = child;
        parent->lastChild = child;
        return;
    }
    child->next = ref;
    child->prev = ref->prev;
    if (ref->prev)
        ref->prev->next = child;
    else
        parent->firstChild = child;
    ref->prev = child;
}

void Document::AppendChild(Node* parent, Node* child) { InsertBefore(parent, child, nullptr); }

// Each InsertBefore takes the first child away from the node, which is what ends the loop, and
// puts it directly before the node, so the order is kept. A node without a parent keeps its
// children.
void Document::Unwrap(Node* node) {
    Node* p = node->parent;
    if (!p) return;
    while (Node* c = node->firstChild) InsertBefore(p, c, node);
    Detach(node);
}

// Parses the text and builds nodes that are not yet linked into the document's tree. With a
// context the top-level nodes go to nodes in source order; without one the HTML element goes to
// root. depthBelow is the number of levels the new nodes may take. Each failure returns before the
// first node is made.
bool Document::ParseInto(std::string_view utf8, const Node* context, std::vector<Node*>& nodes, Node** root,
                         int depthBelow) {
    if (utf8.size() > kMaxInputBytes) return false;
    // Holds gumbo's whole tree, so it must live through both passes. Its destructor frees that
    // tree on every return path, which is why gumbo's own destroy function is not called.
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::AllocateHook;
    options.deallocator = &Arena::ReleaseHook;
    options.userdata = &arena;
    options.max_errors = 0;
    if (context) {
        const std::string lower = Lower(context->tag);
        GumboTag tag = gumbo_tag_enum(lower.c_str());
        // Content of a comment or of an unknown element parses as in a DIV;
        // the HTML element's content as a BODY's.
        if (tag == GUMBO_TAG_UNKNOWN || tag == GUMBO_TAG_HTML) tag = GUMBO_TAG_BODY;
        options.fragment_context = tag;
    }
    // The parser reads until the length given, nulls included.
    const std::string buffer(utf8);
    // Gumbo's tree refers back to the source text, and GumboTagName reads it there during the
    // second pass, so buffer must not go away before the end of the function.
    GumboOutput* output = gumbo_parse_with_options(&options, buffer.data(), buffer.size());
    if (!output || !output->root) return false;

    // First pass: the depth, before anything is made.
    struct Pending {
        const GumboNode* node;
        int depth;
    };
    std::vector<Pending> stack;
    const GumboVector& top = output->root->v.element.children;
    // For a fragment, gumbo's root is only a wrapper around the result. Its children are the real
    // top-level nodes and count as level 1.
    if (context) {
        for (unsigned i = 0; i < top.length; ++i) stack.push_back({static_cast<const GumboNode*>(top.data[i]), 1});
    } else {
        stack.push_back({output->root, 1});
    }
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        if (p.depth > depthBelow) return false;
        // Only these two types use the element member of gumbo's union; the others hold text there
        // and have no children.
        if (p.node->type == GUMBO_NODE_ELEMENT || p.node->type == GUMBO_NODE_TEMPLATE) {
            const GumboVector& children = p.node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i)
                stack.push_back({static_cast<const GumboNode*>(children.data[i]), p.depth + 1});
        }
    }

    // Second pass: our nodes.
    struct Making {
        const GumboNode* node;
        Node* parent;
    };
    std::vector<Making> work;
    if (context) {
        for (unsigned i = top.length; i-- > 0;) work.push_back({static_cast<const GumboNode*>(top.data[i]), nullptr});
    } else {
        work.push_back({output->root, nullptr});
    }
    while (!work.empty()) {
        const Making m = work.back();
        work.pop_back();
        Node* made = nullptr;
        switch (m.node->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& e = m.node->v.element;
            made = NewNode(NodeKind::Element);
            made->tag = GumboTagName(e);
            for (unsigned i = 0; i < e.attributes.length; ++i) {
                const GumboAttribute* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
                // The first of several attributes with the same name wins, as in HTML parsing.
                if (!made->HasAttribute(a->name)) made->attributes.push_back({a->name, a->value});
            }
            for (unsigned i = e.children.length; i-- > 0;)
                work.push_back({static_cast<const GumboNode*>(e.children.data[i]), made});
            break;
        }
        case GUMBO_NODE_COMMENT:
            made = CreateComment(m.node->v.text.text);
            break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            // CreateText and CreateComment copy the characters, so the new node does not depend on
            // the arena.
            made = CreateText(m.node->v.text.text);
            break;
        case GUMBO_NODE_DOCUMENT:
            break;
        }
        if (!made) continue;
        // A parent comes off the stack before its children are pushed, so it exists by the time
        // they are appended to it.
        if (m.parent)
            AppendChild(m.parent, made);
        else if (context)
            nodes.push_back(made);
        else if (root)
            *root = made;
    }
    return true;
}

bool Document::Load(std::string_view utf8) {
    Node* root = nullptr;
    std::vector<Node*> unused;
    if (!ParseInto(utf8, nullptr, unused, &root, kMaxDepth) || !root) return false;
    // The root changes only after a successful parse. The nodes of the old tree stay in nodes_, so
    // pointers to them remain valid although they can no longer be reached from Root().
    root_ = root;
    return true;
}

bool Document::ParseFragment(const Node* context, std::string_view utf8, std::vector<Node*>& nodes) {
    // The limit applies to the finished tree, so the context's own level is taken off first. A
    // context on level 1998 leaves room for 2 levels, and one on level 2000 leaves none and is
    // refused.
    const int room = kMaxDepth - Depth(context);
    if (room < 1) return false;
    return ParseInto(utf8, context, nodes, nullptr, room);
}

bool Document::SetInnerHtml(Node* element, std::string_view utf8) {
    if (!element || element->kind != NodeKind::Element || IsVoid(element->tag)) return false;
    std::vector<Node*> nodes;
    if (IsRawText(element->tag)) {
        if (utf8.size() > kMaxInputBytes) return false;
        nodes.push_back(CreateText(utf8));
    } else if (!ParseFragment(element, utf8, nodes)) {
        return false;
    }
    while (element->firstChild) Detach(element->firstChild);
    // By now the old children have been detached, which happens only once the new content is
    // ready. They are not destroyed and can be inserted again.
    for (Node* n : nodes) AppendChild(element, n);
    return true;
}

// The text is parsed as content of the parent, since that is where it will stand. The root and
// elements without a parent are refused. Empty text simply removes the element.
bool Document::SetOuterHtml(Node* element, std::string_view utf8) {
    if (!element || !element->parent || element == root_) return false;
    Node* parent = element->parent;
    std::vector<Node*> nodes;
    if (!ParseFragment(parent, utf8, nodes)) return false;
    // The element marks the place while the new nodes go in before it one by one, so it is
    // detached last.
    for (Node* n : nodes) InsertBefore(parent, n, element);
    Detach(element);
    return true;
}

bool Document::InsertAdjacentHtml(Node* element, std::string_view where, std::string_view utf8) {
    if (!element) return false;
    const bool outside = EqualNoCase(where, "beforeBegin") || EqualNoCase(where, "afterEnd");
    const bool inside = EqualNoCase(where, "afterBegin") || EqualNoCase(where, "beforeEnd");
    if (!outside && !inside) return false;
    Node* parent = outside ? element->parent : element;
    if (!parent || (inside && (element->kind != NodeKind::Element || IsVoid(element->tag)))) return false;
    if (outside && element == root_) return false;
    std::vector<Node*> nodes;
    if (!ParseFragment(parent, utf8, nodes)) return false;
    // The position is fixed before anything is inserted, and every new node goes before that same
    // ref, so their order is kept. Null appends, which serves beforeEnd as well as afterEnd on a
    // last child.
    Node* ref = nullptr;
    if (EqualNoCase(where, "beforeBegin"))
        ref = element;
    else if (EqualNoCase(where, "afterEnd"))
        ref = element->next;
    else if (EqualNoCase(where, "afterBegin"))
        ref = element->firstChild;
    for (Node* n : nodes) InsertBefore(parent, n, ref);
    return true;
}

std::string Document::InnerHtml(const Node* node) {
    std::string out;
    if (node) Serialise(out, node, false);
    return out;
}

std::string Document::OuterHtml(const Node* node) {
    std::string out;
    if (node) Serialise(out, node, true);
    return out;
}

// The text of SCRIPT and STYLE is skipped among descendants only; called on a SCRIPT element
// itself, this returns the script's text.
std::string Document::InnerText(const Node* node) {
    std::string out;
    if (!node) return out;
    if (node->kind == NodeKind::Text) return node->text;
    if (node->kind == NodeKind::Comment) return out;
    std::vector<const Node*> stack;
    for (const Node* c = node->lastChild; c; c = c->prev) stack.push_back(c);
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (n->kind == NodeKind::Text) {
            out += n->text;
        } else if (n->kind == NodeKind::Element) {
            // BR is the only element that adds characters of its own, so the texts of two
            // neighbouring paragraphs run together without a break.
            if (n->tag == "BR") out += "\r\n";
            if (n->tag == "SCRIPT" || n->tag == "STYLE") continue;
            for (const Node* c = n->lastChild; c; c = c->prev) stack.push_back(c);
        }
    }
    return out;
}

// Counts the node itself, so null gives 0. In a detached subtree the count starts at that
// subtree's top.
int Document::Depth(const Node* node) {
    int depth = 0;
    for (; node; node = node->parent) ++depth;
    return depth;
}

// The tag is compared exactly, so it must be upper-case: "table" finds nothing. Comments are left
// out even for "*", unlike in Children.
std::vector<Node*> Document::ElementsByTag(std::string_view upperTag) const {
    std::vector<Node*> out;
    if (!root_) return out;
    const bool all = upperTag == "*";
    std::vector<Node*> stack{root_};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->kind != NodeKind::Element) continue;
        if (all || n->tag == upperTag) out.push_back(n);
        for (Node* c = n->lastChild; c; c = c->prev) stack.push_back(c);
    }
    return out;
}

std::vector<Node*> Document::Children(const Node* node) {
    std::vector<Node*> out;
    if (!node) return out;
    for (Node* c = node->firstChild; c; c = c->next)
        if (c->IsElementLike()) out.push_back(c);
    return out;
}

// Rows are grouped by section whatever the source order, so a TFOOT written before the TBODY still
// comes last. Rows of a nested table are not included, because only the table's children and its
// sections' children are looked at. RowIndex, InsertRow and DeleteRow all count in this order.
std::vector<Node*> Document::TableRows(const Node* table) {
    std::vector<Node*> head, body, foot;
    if (!table || !table->Is("TABLE")) return body;
    for (Node* c = table->firstChild; c; c = c->next) {
        if (c->Is("TR")) {
            body.push_back(c);
        } else if (c->Is("THEAD") || c->Is("TBODY") || c->Is("TFOOT")) {
            // Rows standing directly in the table and those of every TBODY share one list, in
            // source order.
            auto& into = c->Is("THEAD") ? head : c->Is("TFOOT") ? foot : body;
            for (Node* r = c->firstChild; r; r = r->next)
                if (r->Is("TR")) into.push_back(r);
        }
    }
    head.insert(head.end(), body.begin(), body.end());
    head.insert(head.end(), foot.begin(), foot.end());
    return head;
}

std::vector<Node*> Document::RowCells(const Node* row) {
    std::vector<Node*> out;
    if (!row || !row->Is("TR")) return out;
    for (Node* c = row->firstChild; c; c = c->next)
        if (c->Is("TD") || c->Is("TH")) out.push_back(c);
    return out;
}

// The search starts at the parent, so a table given as node yields the table around it, not
// itself.
Node* Document::TableOf(const Node* node) {
    for (Node* p = node ? node->parent : nullptr; p; p = p->parent)
        if (p->Is("TABLE")) return p;
    return nullptr;
}

int Document::RowIndex(const Node* row) {
    // A row outside any table gives a null table, for which TableRows returns an empty list, and
    // the result is -1.
    const std::vector<Node*> rows = TableRows(TableOf(row));
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == row) return static_cast<int>(i);
    return -1;
}

// Skips leading blanks, reads digits and ignores whatever follows: "3x" gives 3, while "x3", "-2"
// and "0" give 1.
int Document::Span(const Node* cell, std::string_view name) {
    if (!cell) return 1;
    const std::string text = cell->GetAttribute(name);
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    long value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        // Capping inside the loop keeps value from overflowing however many digits follow: 5000
        // goes 5, 50, 500, 1000.
        if (value > 1000) value = 1000;
    }
    return digits && value > 0 ? static_cast<int>(value) : 1;
}

Node* Document::InsertRow(Node* table, int index) {
    if (!table || !table->Is("TABLE")) return nullptr;
    const std::vector<Node*> rows = TableRows(table);
    const int count = static_cast<int>(rows.size());
    if (index < -1 || index > count) return nullptr;
    Node* row = CreateElement("TR");
    if (index == -1 || index == count) {
        // Appended to the last body, else beside rows kept directly in the
        // table, else into a new body.
        Node* body = nullptr;
        for (Node* c = table->lastChild; c && !body; c = c->prev)
            if (c->Is("TBODY")) body = c;
        bool direct = false;
        for (Node* c = table->firstChild; c && !direct; c = c->next) direct = c->Is("TR");
        if (!body && !direct) {
            body = CreateElement("TBODY");
            AppendChild(table, body);
        }
        AppendChild(body ? body : table, row);
    } else {
        // The new row goes into the section of the row now at that index, so the index of the
        // first foot row puts it into the TFOOT.
        InsertBefore(rows[static_cast<size_t>(index)]->parent, row, rows[static_cast<size_t>(index)]);
    }
    return row;
}

bool Document::DeleteRow(Node* table, int index) {
    const std::vector<Node*> rows = TableRows(table);
    if (rows.empty()) return false;
    // The last row in TableRows order is meant, which is a foot row if the table has any.
    if (index == -1) index = static_cast<int>(rows.size()) - 1;
    if (index < 0 || index >= static_cast<int>(rows.size())) return false;
    Detach(rows[static_cast<size_t>(index)]);
    return true;
}

Node* Document::InsertCell(Node* row, int index) {
    if (!row || !row->Is("TR")) return nullptr;
    const std::vector<Node*> cells = RowCells(row);
    const int count = static_cast<int>(cells.size());
    if (index < -1 || index > count) return nullptr;
    Node* cell = CreateElement("TD");
    // The index counts TD and TH cells only, not other children of the row. The conditional comes
    // before the array access, so -1 and the cell count are not used as subscripts.
    InsertBefore(row, cell, index == -1 || index == count ? nullptr : cells[static_cast<size_t>(index)]);
    return cell;
}

}  // namespace htmldom
