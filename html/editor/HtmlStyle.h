// Styles of the editor's document: an element's inline style or one rule of
// the document's own style sheet (a STYLE element), read and written by a
// small attribute id.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "html/editor/HtmlElement.h"

enum HtmlStyleAttribute : int {
    kStyleBackgroundColor = 0,
    kStyleColor = 1,
    kStyleBorder = 2,
    kStyleBorderWidth = 3,
    kStyleBorderStyle = 4,
    kStyleFontSize = 5,
    kStyleFontFamily = 6,
    kStyleWidth = 7,
    kStyleHeight = 8,
    kStyleTextDecoration = 9,
    kStyleBorderCollapse = 10,  // served by neither kind of style
    kStyleMargin = 11,
    kStyleMarginTop = 12,
    kStyleMarginLeft = 13,
    kStyleMarginBottom = 14,
    kStyleMarginRight = 15,
    kStyleTextIndent = 16,
    kStyleLineHeight = 17,
    kStyleLetterSpacing = 18,
    kStyleTextAlign = 19,
};

// The CSS property of an id; empty for ids no style serves.
std::string_view StylePropertyName(int id);

class CHtmlStyle {
public:
    CHtmlStyle() = default;
    // The inline style of an element.
    static CHtmlStyle Inline(const CHtmlElement& element);
    // Rule index of the sheet in a STYLE element.
    static CHtmlStyle OfRule(const CHtmlElement& styleElement, int rule);

    BOOL IsValid() const { return m_node != nullptr; }
    BOOL IsRuleStyle() const { return m_rule >= 0; }
    std::string GetAttribute(int id) const;
    BOOL SetAttribute(int id, std::string_view value);

private:
    std::shared_ptr<htmldom::Document> m_doc;
    htmldom::Node* m_node = nullptr;
    int m_rule = -1;
};

class CHtmlStyleSheet {
public:
    CHtmlStyleSheet() = default;
    explicit CHtmlStyleSheet(const CHtmlElement& styleElement);

    BOOL IsValid() const { return m_element.IsValid(); }
    CHtmlStyle FindRule(std::string_view selector) const;
    BOOL AddRule(std::string_view selector, int id, std::string_view value);
    BOOL SetRuleAttribute(std::string_view selector, int id, std::string_view value);
    // The sheet's text as the STYLE element holds it.
    std::string GetText() const;
    const CHtmlElement& Element() const { return m_element; }

private:
    CHtmlElement m_element;
};
