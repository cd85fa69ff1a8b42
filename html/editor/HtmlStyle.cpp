/*
 * Reads and writes CSS properties by id, either in an element's style attribute or in one rule of
 * a STYLE element. Both kinds share CHtmlStyle, where a rule index of -1 selects the inline form.
 * Nothing parsed is kept: a call parses the text, finds or changes a declaration, and a write puts
 * the whole text back into the tree. CHtmlDocument supplies the sheet, creating it when needed,
 * and CHtmlStyleSheet looks up or appends the rules in it.
 */
#include "html/editor/HtmlStyle.h"

#include <vector>

#include "html/editor/HtmlDocument.h"
#include "html/editor/HtmlEditText.h"

using htmldom::Document;

namespace {

// Indexed by HtmlStyleAttribute, so the order must match the enum. The empty entry holds place 10,
// kStyleBorderCollapse, and makes the callers refuse that id.
constexpr std::string_view kProperties[] = {
    "background-color", "color", "border", "border-width", "border-style", "font-size", "font-family", "width",
    "height", "text-decoration", "", "margin", "margin-top", "margin-left", "margin-bottom", "margin-right",
    "text-indent", "line-height", "letter-spacing", "text-align"};

std::string SheetText(const htmldom::Node* style) { return style ? Document::InnerHtml(style) : std::string(); }

// Replaces the whole content of the STYLE element, so the caller must pass the complete list of
// rules, not just the changed one.
void WriteSheet(htmldom::Node* style, const std::vector<htmldom::Rule>& rules) {
    style->owner->SetInnerHtml(style, htmldom::WriteRules(rules));
}

}  // namespace

std::string_view StylePropertyName(int id) {
    if (id < 0 || id >= static_cast<int>(std::size(kProperties))) return {};
    return kProperties[id];
}

// Defined here because HtmlElement.h only forward-declares CHtmlStyle.
CHtmlStyle CHtmlElement::GetStyle() const { return CHtmlStyle::Inline(*this); }

CHtmlStyle CHtmlStyle::Inline(const CHtmlElement& element) {
    CHtmlStyle style;
    // The test is narrower than the handle's own IsValid: a node that is element-like but no
    // element gets an empty style.
    if (!element.IsValid() || !element.Node()->IsElement()) return style;
    style.m_doc = element.Doc();
    style.m_node = element.Node();
    return style;
}

// Only a negative index is refused here, since it would turn the style into an inline one. The
// upper bound is checked on each use, against the rules as they are then.
CHtmlStyle CHtmlStyle::OfRule(const CHtmlElement& styleElement, int rule) {
    CHtmlStyle style;
    if (!styleElement.IsValid() || rule < 0) return style;
    style.m_doc = styleElement.Doc();
    style.m_node = styleElement.Node();
    style.m_rule = rule;
    return style;
}

std::string CHtmlStyle::GetAttribute(int id) const {
    const std::string_view property = StylePropertyName(id);
    // Rule styles serve ids 0 to 9 only. kStyleMargin (11) therefore works on an inline style but
    // reads empty on a rule.
    if (!m_node || property.empty() || (IsRuleStyle() && id > kStyleTextDecoration)) return {};
    std::string value;
    if (IsRuleStyle()) {
        const std::vector<htmldom::Rule> rules = htmldom::ParseRules(SheetText(m_node));
        if (m_rule >= static_cast<int>(rules.size())) return {};
        value = htmldom::FindDeclaration(rules[static_cast<size_t>(m_rule)].declarations, property);
    } else {
        value = htmldom::FindDeclaration(htmldom::ParseDeclarations(m_node->GetAttribute("style")), property);
    }
    return htmledit::Utf8ToGbk(value);
}

BOOL CHtmlStyle::SetAttribute(int id, std::string_view value) {
    const std::string_view property = StylePropertyName(id);
    if (!m_node || property.empty() || (IsRuleStyle() && id > kStyleTextDecoration)) return FALSE;
    const std::string utf8 = htmledit::GbkToUtf8(value);
    if (IsRuleStyle()) {
        std::vector<htmldom::Rule> rules = htmldom::ParseRules(SheetText(m_node));
        if (m_rule >= static_cast<int>(rules.size())) return FALSE;
        htmldom::SetDeclaration(rules[static_cast<size_t>(m_rule)].declarations, property, utf8);
        WriteSheet(m_node, rules);
        return TRUE;
    }
    std::vector<htmldom::Declaration> declarations = htmldom::ParseDeclarations(m_node->GetAttribute("style"));
    htmldom::SetDeclaration(declarations, property, utf8);
    // When no declaration remains, the attribute is dropped instead of being left behind empty.
    if (declarations.empty())
        m_node->RemoveAttribute("style");
    else
        m_node->SetAttribute("style", htmldom::WriteDeclarations(declarations));
    return TRUE;
}

CHtmlStyleSheet::CHtmlStyleSheet(const CHtmlElement& styleElement)
    : m_element(styleElement.IsValid() && styleElement.Node()->Is("STYLE") ? styleElement : CHtmlElement()) {}

CHtmlStyle CHtmlStyleSheet::FindRule(std::string_view selector) const {
    if (!IsValid()) return {};
    const std::vector<htmldom::Rule> rules = htmldom::ParseRules(SheetText(m_element.Node()));
    // The first rule with this selector wins, and its position becomes the style's index. AddRule
    // appends at the end, so it does not shift indexes already handed out.
    for (size_t i = 0; i < rules.size(); ++i)
        if (htmledit::EqualNoCase(rules[i].selector, selector)) return CHtmlStyle::OfRule(m_element, static_cast<int>(i));
    return {};
}

// Does not look for an existing rule with the same selector; SetRuleAttribute does that first and
// comes here only when FindRule finds none.
BOOL CHtmlStyleSheet::AddRule(std::string_view selector, int id, std::string_view value) {
    if (!IsValid() || id < 0 || id > kStyleTextDecoration || htmledit::TrimBlanks(selector).empty()) return FALSE;
    std::vector<htmldom::Rule> rules = htmldom::ParseRules(SheetText(m_element.Node()));
    htmldom::Rule rule;
    rule.selector = std::string(htmledit::TrimBlanks(selector));
    // The declaration as the rule text writes it: "font-size:16".
    rule.declarations.emplace_back(std::string(StylePropertyName(id)), htmledit::GbkToUtf8(value));
    rules.push_back(std::move(rule));
    WriteSheet(m_element.Node(), rules);
    return TRUE;
}

BOOL CHtmlStyleSheet::SetRuleAttribute(std::string_view selector, int id, std::string_view value) {
    if (!IsValid() || id < 0 || id > kStyleTextDecoration) return FALSE;
    CHtmlStyle style = FindRule(selector);
    if (style.IsValid()) return style.SetAttribute(id, value);
    return AddRule(selector, id, value);
}

std::string CHtmlStyleSheet::GetText() const { return IsValid() ? SheetText(m_element.Node()) : std::string(); }

CHtmlStyleSheet CHtmlDocument::GetStyleSheet() {
    if (!IsValid()) return {};
    // The first pass may find no STYLE element and add one to the head; the second pass then picks
    // it up. If it still is not there, the loop ends with an empty sheet instead of trying
    // forever.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<htmldom::Node*> sheets = m_doc->ElementsByTag("STYLE");
        if (!sheets.empty()) return CHtmlStyleSheet(CHtmlElement(m_doc, sheets.front()));
        CHtmlElement head = GetHeadElement();
        if (!head.IsValid()) return {};
        head.AppendNewChild("STYLE");
    }
    return {};
}

BOOL CHtmlDocument::SetDocumentRule(std::string_view selector, int id, std::string_view value) {
    // The rule may change the BODY font size, so the cached value is dropped and
    // GetDefaultFontSize works it out again. This happens even if the write below fails.
    m_bodyFontSize = -1;
    CHtmlStyleSheet sheet = GetStyleSheet();
    return sheet.IsValid() && sheet.SetRuleAttribute(selector, id, value);
}
