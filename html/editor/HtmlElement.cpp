/*
 * Carries out reading, editing and climbing the document tree for the editor's handles, and passes
 * message boxes on to whichever handler is installed. A handle pairs a shared document with a raw
 * node pointer, and htmldom::Document does the work on that node. Text going in passes through
 * GbkToUtf8 and HTML read out through EscapedFromUtf8, so the tree itself holds UTF-8. Lookups
 * that find nothing return an empty handle, which the caller tests with IsValid.
 */
#include "html/editor/HtmlElement.h"

#include "html/editor/HtmlEditText.h"
#include "html/editor/HtmlStyle.h"
#include "html/editor/HtmlTable.h"

using htmldom::Document;

namespace htmledit {
namespace {
// The handler sits in a function-local static, so it exists from the first call on, even one made
// while other globals are still being constructed.
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
MessageBoxHandler& Fallback();
}  // namespace

namespace {
MessageBoxHandler& Fallback() {
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }
void SetFallbackMessageBoxHandler(MessageBoxHandler handler) { Fallback() = std::move(handler); }

// The replaceable handler wins over the fallback. Both are tested before the call because calling
// an empty std::function throws.
void ShowMessage(CWnd* parent, const std::string& text, const std::string& caption, UINT type) {
    if (Handler())
        Handler()(parent, text, caption, type);
    else if (Fallback())
        Fallback()(parent, text, caption, type);
}

}  // namespace htmledit

// A node without a parent gives FALSE. The handle is not cleared on success and keeps its pointer
// to the removed node.
BOOL CHtmlNode::RemoveNode(BOOL deep) {
    if (!m_node || !m_node->parent) return FALSE;
    if (deep)
        Document::Detach(m_node);
    else
        Document::Unwrap(m_node);
    return TRUE;
}

CHtmlElement CHtmlNode::GetNextSiblingElement() const {
    for (htmldom::Node* n = m_node ? m_node->next : nullptr; n; n = n->next)
        if (n->IsElement()) return CHtmlElement(m_doc, n);
    return {};
}

CHtmlElement CHtmlNode::GetPreviousSiblingElement() const {
    for (htmldom::Node* n = m_node ? m_node->prev : nullptr; n; n = n->prev)
        if (n->IsElement()) return CHtmlElement(m_doc, n);
    return {};
}

// Both nodes must belong to the same document. A refused append leaves the tree as it was and
// returns an empty handle.
CHtmlElement CHtmlNode::AppendChild(const CHtmlElement& child) {
    if (!m_node || !m_node->IsElement() || !child.Node() || child.Node()->owner != m_node->owner) return {};
    // A node never goes below itself.
    for (const htmldom::Node* p = m_node; p; p = p->parent)
        if (p == child.Node()) return {};
    if (Document::Depth(m_node) + 1 > htmldom::kMaxDepth) return {};
    Document::AppendChild(m_node, child.Node());
    return CHtmlElement(m_doc, child.Node());
}

// A node of the wrong kind is stored as null, so the methods need to test only m_node; the
// document is kept even then.
CHtmlElement::CHtmlElement(std::shared_ptr<htmldom::Document> doc, htmldom::Node* node)
    : CHtmlNode(std::move(doc), node && node->IsElementLike() ? node : nullptr) {}

std::string CHtmlElement::GetTagName() const { return m_node ? m_node->tag : std::string(); }

// A missing attribute and an empty one both read as an empty string. The value comes back as GBK,
// not escaped as the HTML getters do it.
std::string CHtmlElement::GetAttribute(std::string_view name) const {
    if (!m_node) return {};
    const htmldom::Attribute* a = m_node->FindAttribute(name);
    return a ? htmledit::Utf8ToGbk(a->value) : std::string();
}

BOOL CHtmlElement::SetAttribute(std::string_view name, std::string_view value) {
    if (!m_node || name.empty()) return FALSE;
    m_node->SetAttribute(name, htmledit::GbkToUtf8(value));
    return TRUE;
}

BOOL CHtmlElement::RemoveAttribute(std::string_view name) { return m_node && m_node->RemoveAttribute(name); }

std::string CHtmlElement::GetInnerText() const {
    return m_node ? htmledit::EscapedFromUtf8(Document::InnerText(m_node)) : std::string();
}

std::string CHtmlElement::GetInnerHtml() const {
    return m_node ? htmledit::EscapedFromUtf8(Document::InnerHtml(m_node)) : std::string();
}

std::string CHtmlElement::GetOuterHtml() const {
    return m_node ? htmledit::EscapedFromUtf8(Document::OuterHtml(m_node)) : std::string();
}

BOOL CHtmlElement::IsInnerHtmlBlank() const {
    // The view from TrimBlanks points into the temporary string, which lives only to the end of
    // this expression, so it must not be stored.
    return m_node && htmledit::TrimBlanks(Document::InnerHtml(m_node)).empty();
}

BOOL CHtmlElement::SetInnerHtml(std::string_view html) {
    return m_node && m_node->owner->SetInnerHtml(m_node, htmledit::GbkToUtf8(html));
}

BOOL CHtmlElement::SetOuterHtml(std::string_view html) {
    return m_node && m_node->owner->SetOuterHtml(m_node, htmledit::GbkToUtf8(html));
}

CHtmlElement CHtmlElement::GetParentElement() const {
    return m_node && m_node->parent ? CHtmlElement(m_doc, m_node->parent) : CHtmlElement();
}

int CHtmlElement::GetChildCount() const { return static_cast<int>(Document::Children(m_node).size()); }

CHtmlElement CHtmlElement::GetChild(int index) const {
    const std::vector<htmldom::Node*> children = Document::Children(m_node);
    if (index < 0 || index >= static_cast<int>(children.size())) return {};
    return CHtmlElement(m_doc, children[static_cast<size_t>(index)]);
}

// The search starts with the element itself. The tag is compared case for case, so it must be
// spelled as the tree stores it, as GetTable does with "TABLE".
CHtmlElement CHtmlElement::FindAncestorByTag(std::string_view tag) const {
    for (htmldom::Node* n = m_node; n; n = n->parent)
        if (n->IsElementLike() && n->tag == tag) return CHtmlElement(m_doc, n);
    return {};
}

CHtmlElement CHtmlElement::FindAncestorNotInList(std::string_view tags) const {
    for (htmldom::Node* n = m_node; n; n = n->parent) {
        if (!n->IsElementLike()) continue;
        // The brackets make the match a whole name: without them a B element would be found inside
        // NOBR.
        if (tags.find("<" + n->tag + ">") == std::string_view::npos) return CHtmlElement(m_doc, n);
    }
    return {};
}

BOOL CHtmlElement::InsertAdjacentHtml(std::string_view html, BOOL atStart, BOOL inside) {
    if (!m_node) return FALSE;
    const char* where = inside ? (atStart ? "afterBegin" : "beforeEnd") : (atStart ? "beforeBegin" : "afterEnd");
    return m_node->owner->InsertAdjacentHtml(m_node, where, htmledit::GbkToUtf8(html));
}

// If AppendChild refuses the new element, it stays unattached and the caller gets an empty handle.
CHtmlElement CHtmlElement::AppendNewChild(std::string_view tag) {
    if (!m_node || !m_doc) return {};
    return AppendChild(CHtmlElement(m_doc, m_doc->CreateElement(tag)));
}

CHtmlTable CHtmlElement::GetTable() const { return CHtmlTable(FindAncestorByTag("TABLE")); }
