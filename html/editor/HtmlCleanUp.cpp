/*
 * Walks an element tree with an explicit stack and rewrites it in place to a fixed set of tags.
 * Each element that survives its first visit is visited twice: CleanBefore drops it whole or
 * strips its attributes, then its children are cleaned, and CleanAfter converts, normalises,
 * removes or unwraps it. The second visit goes by the tag noted on the first one, even if the node
 * has been renamed in between. The caller's removed string collects the reported tags over the
 * whole walk.
 */
#include "html/editor/HtmlCleanUp.h"

#include <cstdio>
#include <vector>

#include "html/editor/HtmlEditText.h"
#include "html/editor/HtmlParagraph.h"
#include "html/editor/HtmlStyle.h"
#include "html/editor/HtmlTable.h"

namespace {

constexpr std::string_view kUnsupported =
    "<COLGROUP><SCRIPT><NOSCRIPT><FRAMESET><IFRAME><LAYER><SELECT><OBJECT><APPLET><CAPTION><MAP>";
constexpr std::string_view kInline = "<A><SPAN><FONT><EM><I><STRONG><B><U><NOBR><THEAD><TFOOT><TR><TITLE>";
constexpr std::string_view kStructural = "<HTML><BODY><HEAD><DIV><BR><TABLE><TBODY><TR><TD><OL><UL><LI><HR><IMG><WBR><P>";
constexpr std::string_view kHeadings = "<H1><H2><H3><H4><H5><H6>";
constexpr std::string_view kStyleKept = "<FONT><TABLE><IMG><P>";
constexpr const char* kDroppedAttributes[] = {"className", "onMousedown", "onMouseover", "onMouseout", "onClick",
                                              "onLoad"};

// The tag comes with its angle brackets, so a plain substring search is exact: "<B>" is not found
// in "<BODY>".
bool InList(std::string_view list, const std::string& tag) { return list.find(tag) != std::string_view::npos; }

// The same bracketed search keeps the list free of duplicates. Closing tags, whose second
// character is a slash, are not reported.
void Record(std::string& removed, const std::string& tag) {
    if (tag.size() > 1 && tag[1] != '/' && removed.find(tag) == std::string::npos) removed += " " + tag;
}

// What happens to an element before its children are cleaned. Returns true
// when the children and the element's own rewrite come next.
bool CleanBefore(CHtmlElement& e, const std::string& tag, std::string& removed) {
    if (InList(kUnsupported, tag)) {
        e.RemoveNode(TRUE);
        Record(removed, tag);
        return false;
    }
    // Style blocks go with their content but are not recorded, so the user gets no message about
    // them.
    if (tag == "<STYLE>") {
        e.RemoveNode(TRUE);
        return false;
    }
    // The search runs on the upper-case markup, so "refresh" in any case counts. Other META
    // elements stay, and FALSE here keeps CleanAfter from unwrapping them.
    if (tag == "<META>") {
        const std::string outer = htmledit::ToUpper(e.GetOuterHtml());
        const size_t at = outer.find("REFRESH");
        if (at != std::string::npos && at > 0) e.RemoveNode(TRUE);
        return false;
    }
    if (tag == "<TH>") {
        // A header cell stays as a cell: deleting its row would lose the
        // header of every pasted table.
        e.Node()->tag = "TD";
        // The local tag is still "<TH>" although the node is now a TD; CleanAfter relies on that
        // text to leave the cell in place.
        Record(removed, tag);
    }
    // The tag name is read afresh here, so a former header cell is judged as TD and loses its
    // inline style.
    if (!InList(kStyleKept, "<" + e.GetTagName() + ">")) e.RemoveAttribute("Style");
    for (const char* name : kDroppedAttributes) e.RemoveAttribute(name);
    return true;
}

// Runs when the children are already clean. The tests are in order of precedence: "<TR>" is in
// both the inline and the structural list, and since the inline test comes first, a blank row is
// removed.
void CleanAfter(CHtmlElement& e, const std::string& tag, std::string& removed) {
    if (InList(kHeadings, tag)) {
        ConvertHeading(e);
        return;
    }
    if (tag == "<P>") {
        NormaliseParagraph(e);
        return;
    }
    if (tag == "<TABLE>") {
        NormaliseTable(e);
        return;
    }
    if (InList(kInline, tag)) {
        // Blankness is judged after the children: a SPAN that held only a SCRIPT is empty by now
        // and goes too.
        if (e.IsInnerHtmlBlank()) e.RemoveNode(TRUE);
        return;
    }
    if (InList(kStructural, tag) || tag == "<TH>") return;
    // Only the tag goes. The children that move up have been cleaned, so they need no further
    // visit.
    e.RemoveNode(FALSE);
    Record(removed, tag);
}

}  // namespace

// An empty tag in a step marks the first visit and a filled one the second. The explicit stack
// keeps deep nesting from using up the call stack.
void CleanUpElement(const CHtmlElement& element, std::string& removed) {
    struct Step {
        CHtmlElement element;
        std::string tag;  // "<TAG>" as first seen; empty before the first visit
    };
    std::vector<Step> stack;
    stack.push_back({element, {}});
    while (!stack.empty()) {
        Step step = std::move(stack.back());
        stack.pop_back();
        CHtmlElement& e = step.element;
        // A node without a tag name is passed over and stays as it is.
        if (!e.IsValid() || e.GetTagName().empty()) continue;
        if (!step.tag.empty()) {
            CleanAfter(e, step.tag, removed);
            continue;
        }
        const std::string tag = "<" + e.GetTagName() + ">";
        if (!CleanBefore(e, tag, removed)) continue;
        // The second visit is pushed below the children, so it is popped only after all of them
        // and their descendants are done.
        stack.push_back({e, tag});
        // Children from the first to the last onto the stack, so the last
        // is cleaned first and removals leave the ones still to come alone.
        const int count = e.GetChildCount();
        for (int i = 0; i < count; ++i) stack.push_back({e.GetChild(i), {}});
    }
}

// The font size runs against the heading level: H1 gives 7 - 1 = 6 and H6 gives 7 - 6 = 1.
BOOL ConvertHeading(CHtmlElement element) {
    const std::string tag = element.GetTagName();
    if (tag.size() != 2 || tag[0] != 'H' || tag[1] < '1' || tag[1] > '6') return FALSE;
    const int size = 7 - (tag[1] - '0');
    const std::string html = "<P><FONT size=" + std::to_string(size) + "><B>" + element.GetInnerHtml() + "</B></FONT></P>";
    // The replacement goes in before the heading is removed, so a failed insertion leaves the
    // heading and its content in the document.
    if (!element.InsertAdjacentHtml(html, FALSE, FALSE)) return FALSE;
    return element.RemoveNode(TRUE);
}

// Works on the paragraph that the ancestor search finds from the element; FALSE when there is
// none.
BOOL NormaliseParagraph(const CHtmlElement& element) {
    CHtmlParagraph paragraph(element.FindAncestorByTag("P"));
    if (!paragraph.IsValid()) return FALSE;
    CHtmlStyle style = paragraph.GetStyle();
    style.SetAttribute(kStyleMarginTop, "1");
    style.SetAttribute(kStyleMarginBottom, "1");
    style.SetAttribute(kStyleMarginLeft, "1");
    style.SetAttribute(kStyleMarginRight, "1");
    style.SetAttribute(kStyleTextIndent, "20");
    style.SetAttribute(kStyleLineHeight, "1");
    style.SetAttribute(kStyleLetterSpacing, "0");
    paragraph.SetAlign(kAlignLeft);
    return TRUE;
}

BOOL NormaliseTable(const CHtmlElement& element) {
    CHtmlTable table(element.FindAncestorByTag("TABLE"));
    if (!table.IsValid()) return FALSE;
    table.SetRules(kRulesAll);
    table.SetAttribute("bgColor", "#FFFFFF");
    table.SetBorderColor("#000000");
    table.SetCellSpacing("1");
    table.SetCellPadding("1");
    table.SetBorder("1");
    htmldom::Node* node = table.Node();
    // The inline style is parsed, changed in one declaration and written back, so the other
    // declarations survive.
    std::vector<htmldom::Declaration> style = htmldom::ParseDeclarations(node->GetAttribute("style"));
    htmldom::SetDeclaration(style, "border-collapse", "collapse");
    node->SetAttribute("style", htmldom::WriteDeclarations(style));
    return TRUE;
}
