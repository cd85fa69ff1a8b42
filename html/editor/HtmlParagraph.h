// Paragraph, horizontal-rule and image elements of the editor's document:
// an alignment number for paragraphs; colour, size, width and shading for
// rules; the address of an image.
#pragma once

#include <string>
#include <string_view>

#include "html/editor/HtmlElement.h"

enum ParagraphAlign : int { kAlignNone = 0, kAlignLeft = 1, kAlignRight = 2, kAlignCenter = 3, kAlignJustify = 4 };
enum HrAttribute : int { kHrColor = 0, kHrSize = 1, kHrWidth = 2 };

class CHtmlParagraph : public CHtmlElement {
public:
    CHtmlParagraph() = default;
    explicit CHtmlParagraph(const CHtmlElement& element);
    BOOL IsValid() const override { return m_node && m_node->Is("P"); }
    // A value outside 0 to 4 clears the alignment.
    BOOL SetAlign(int align);
    // 0 to 4; -1 for no value or an unknown one.
    int GetAlign() const;
};

class CHtmlHr : public CHtmlElement {
public:
    CHtmlHr() = default;
    explicit CHtmlHr(const CHtmlElement& element);
    BOOL IsValid() const override { return m_node && m_node->Is("HR"); }
    void SetAttribute(int attribute, std::string_view value);
    // Upper-cased; a missing size reads "2", a missing width "100%".
    std::string GetAttribute(int attribute) const;
    BOOL IsShaded() const;
    void SetShaded(BOOL shaded);
};

class CHtmlImage : public CHtmlElement {
public:
    CHtmlImage() = default;
    explicit CHtmlImage(const CHtmlElement& element);
    BOOL IsValid() const override { return m_node && m_node->Is("IMG"); }
    // The source resolved against the document's address (a blank page
    // keeps it as written).
    std::string GetHref(std::string_view documentUrl) const;
    BOOL SetSrc(std::string_view address);
};
