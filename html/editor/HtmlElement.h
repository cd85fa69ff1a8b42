// The editor's handles on its document: small values that name one node of
// an htmldom::Document and keep the document alive. A handle made from no
// node, or from a node of the wrong kind, is empty; IsValid says which.
// Texts in and out are the editor's: GBK, with HTML read out escaped
// (every character above 126 as "&#x%04X;").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HtmlDom.h"
#include "platform/WinTypes.h"

class CWnd;
class CHtmlStyle;
class CHtmlTable;

namespace htmledit {

constexpr UINT kIconError = 0x10;
constexpr UINT kIconWarning = 0x30;

// Shows the editor's message boxes (parent may be null: the main window).
// Tests replace it; without one, messages are dropped.
using MessageBoxHandler = std::function<void(CWnd* parent, const std::string& text, const std::string& caption,
                                             UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
// What shows the messages when no handler is set (the editor's window side
// installs the message box).
void SetFallbackMessageBoxHandler(MessageBoxHandler handler);
void ShowMessage(CWnd* parent, const std::string& text, const std::string& caption, UINT type);

}  // namespace htmledit

class CHtmlNode {
public:
    CHtmlNode() = default;
    CHtmlNode(std::shared_ptr<htmldom::Document> doc, htmldom::Node* node) : m_doc(std::move(doc)), m_node(node) {}
    virtual ~CHtmlNode() = default;
    CHtmlNode(const CHtmlNode&) = default;
    CHtmlNode& operator=(const CHtmlNode&) = default;

    virtual BOOL IsValid() const { return m_node != nullptr; }
    // deep: the node and all it holds go; otherwise only the tag goes and
    // its content stays in place.
    BOOL RemoveNode(BOOL deep);
    class CHtmlElement GetNextSiblingElement() const;
    class CHtmlElement GetPreviousSiblingElement() const;
    class CHtmlElement AppendChild(const class CHtmlElement& child);

    htmldom::Node* Node() const { return m_node; }
    const std::shared_ptr<htmldom::Document>& Doc() const { return m_doc; }

protected:
    std::shared_ptr<htmldom::Document> m_doc;
    htmldom::Node* m_node = nullptr;
};

class CHtmlElement : public CHtmlNode {
public:
    CHtmlElement() = default;
    CHtmlElement(std::shared_ptr<htmldom::Document> doc, htmldom::Node* node);

    BOOL IsValid() const override { return m_node != nullptr && m_node->IsElementLike(); }
    std::string GetTagName() const;
    CHtmlStyle GetStyle() const;
    std::string GetAttribute(std::string_view name) const;
    BOOL SetAttribute(std::string_view name, std::string_view value);
    BOOL RemoveAttribute(std::string_view name);
    std::string GetInnerText() const;
    std::string GetInnerHtml() const;
    std::string GetOuterHtml() const;
    BOOL IsInnerHtmlBlank() const;
    BOOL SetInnerHtml(std::string_view html);
    BOOL SetOuterHtml(std::string_view html);
    CHtmlElement GetParentElement() const;
    int GetChildCount() const;
    // Child i of the element's children (comments count).
    CHtmlElement GetChild(int index) const;
    CHtmlElement FindAncestorByTag(std::string_view tag) const;
    // The first element from this one up whose "<TAG>" is not in the list.
    CHtmlElement FindAncestorNotInList(std::string_view tags) const;
    BOOL InsertAdjacentHtml(std::string_view html, BOOL atStart, BOOL inside);
    CHtmlElement AppendNewChild(std::string_view tag);
    CHtmlTable GetTable() const;
};
