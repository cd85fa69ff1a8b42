/*
 * Finds the marked selection in the document tree and works out the font size and the block that
 * apply at an element. The selection functions search the text nodes for a mark and answer with
 * the parent element. The size functions climb from an element through its FONT ancestors and fall
 * back on the BODY rule of the style sheet, whose result the document caches. Block and wrapping
 * helpers rebuild HTML as escaped text.
 */
#include "html/editor/HtmlSelection.h"

#include <cstdlib>
#include <vector>

#include "html/editor/HtmlEditText.h"

namespace {
// FONT is left out so that a climb past these tags stops at it and GetFontSizeAt can read its
// size.
constexpr std::string_view kInlineFormatting = "<A><B><U><I><EM><STRONG><NOBR>";
constexpr std::string_view kInlineAndDiv = "<FONT><A><B><U><I><EM><STRONG><NOBR><DIV>";

htmldom::Node* FindText(htmldom::Node* root, std::string_view mark) {
    std::vector<htmldom::Node*> stack{root};
    while (!stack.empty()) {
        htmldom::Node* n = stack.back();
        stack.pop_back();
        if (!n) continue;
        if (n->kind == htmldom::NodeKind::Text && n->text.find(mark) != std::string::npos) return n;
        // Children are pushed last to first, so the first child is popped first and the search
        // returns the earliest match in document order.
        for (htmldom::Node* c = n->lastChild; c; c = c->prev) stack.push_back(c);
    }
    return nullptr;
}
}  // namespace

CHtmlElement GetSelectionElement(const CHtmlDocument& doc) {
    if (!doc.Doc()) return {};
    htmldom::Node* text = FindText(doc.Doc()->Root(), kSelectionStartUtf8);
    return text && text->parent ? CHtmlElement(doc.Doc(), text->parent) : CHtmlElement();
}

CHtmlElement GetSelectionEndElement(const CHtmlDocument& doc) {
    if (!doc.Doc()) return {};
    htmldom::Node* text = FindText(doc.Doc()->Root(), kSelectionEndUtf8);
    return text && text->parent ? CHtmlElement(doc.Doc(), text->parent) : CHtmlElement();
}

void RemoveSelectionMarks(const CHtmlDocument& doc) {
    if (!doc.Doc()) return;
    for (std::string_view mark : {std::string_view(kSelectionStartUtf8), std::string_view(kSelectionEndUtf8)}) {
        // Each round clears one text node completely, so the next search from the root moves on to
        // another and the loop ends when no text holds the mark.
        while (htmldom::Node* text = FindText(doc.Doc()->Root(), mark)) {
            for (size_t at = text->text.find(mark); at != std::string::npos; at = text->text.find(mark))
                text->text.erase(at, mark.size());
        }
    }
}

// The number is read as an integer and the arithmetic stays integer: "12pt" gives 12 * 4 / 3 = 16
// and "10mm" gives 380 / 10 = 38.
int CssLengthToPixels(std::string_view text) {
    const std::string s(text);
    const long n = std::atol(s.c_str());
    if (n == 0) return 0;
    auto after = [&s](const char* unit) { return s.find(unit, 1) != std::string::npos; };
    if (after("pt")) return static_cast<int>(n * 4 / 3);
    if (after("mm")) return static_cast<int>(n * 38 / 10);
    if (after("cm")) return static_cast<int>(n * 38);
    if (after("pc")) return static_cast<int>(n * 16);
    if (after("in")) return static_cast<int>(n * 96);
    return static_cast<int>(n);
}

int FontSizeToPixels(int size) {
    static const int kPixels[] = {10, 14, 16, 18, 24, 32, 48};
    return size >= 1 && size <= 7 ? kPixels[size - 1] : 0;
}

void ConvertFontSizes(const CHtmlElement& element, std::string_view px) {
    std::vector<CHtmlElement> stack{element};
    while (!stack.empty()) {
        CHtmlElement e = stack.back();
        stack.pop_back();
        if (!e.IsValid()) continue;
        if (e.GetTagName() == "FONT" && !e.GetAttribute("Size").empty()) {
            e.RemoveAttribute("Size");
            e.GetStyle().SetAttribute(kStyleFontSize, px);
        }
        for (int i = e.GetChildCount() - 1; i >= 0; --i) stack.push_back(e.GetChild(i));
    }
}

int GetDefaultFontSize(CHtmlDocument& doc) {
    // A cached size below 4 means not yet known. GetStyleSheet may add a STYLE element, so this
    // lookup can change the document.
    if (doc.GetBodyFontSize() < 4) {
        int size = 0;
        CHtmlStyleSheet sheet = doc.GetStyleSheet();
        if (sheet.IsValid()) {
            CHtmlStyle rule = sheet.FindRule("BODY");
            if (rule.IsValid()) size = CssLengthToPixels(rule.GetAttribute(kStyleFontSize));
        }
        doc.SetBodyFontSize(size < 4 ? 16 : size);
    }
    return doc.GetBodyFontSize();
}

int GetFontSizeAt(CHtmlDocument& doc, const CHtmlElement& element) {
    CHtmlElement e = element;
    for (;;) {
        // From a B inside a FONT of size 5, the climb passes the B and the FONT gives 24. Any
        // other tag outside the list, such as P, ends it with the default.
        CHtmlElement font = e.FindAncestorNotInList(kInlineFormatting);
        if (!font.IsValid() || font.GetTagName() != "FONT") return GetDefaultFontSize(doc);
        const int styled = CssLengthToPixels(font.GetStyle().GetAttribute(kStyleFontSize));
        if (styled != 0) return styled;
        const int sized = FontSizeToPixels(std::atoi(font.GetAttribute("Size").c_str()));
        if (sized != 0) return sized;
        e = font.GetParentElement();
    }
}

CHtmlElement EnsureBlockParagraph(const CHtmlElement& element) {
    CHtmlElement block = element.FindAncestorNotInList(kInlineAndDiv);
    if (!block.IsValid()) return {};
    const std::string tag = block.GetTagName();
    if (tag == "P") return block;
    block.SetInnerHtml("<P>" + block.GetInnerHtml() + "</P>");
    // BODY and TBODY are wrapped too, yet return an empty handle. For a TD the cell itself is
    // returned, not the new P.
    return tag == "BODY" || tag == "TBODY" ? CHtmlElement() : block;
}

std::string WrapSelectionHtml(std::string_view html, std::string_view open, std::string_view close) {
    const std::string escaped = BstrToEscapedText(htmledit::Utf8ToUtf16(htmledit::GbkToUtf8(html)));
    return std::string(open) + StripOuterTag(escaped, "Div") + std::string(close);
}
