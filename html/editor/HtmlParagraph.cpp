/*
 * Gives paragraph, rule and image elements typed access to their HTML attributes on top of the
 * general element handle. The constructors narrow a handle to one tag; the accessors then turn
 * numbers into attribute names or values through two small tables. Nothing is cached, so a read
 * shows the tree as it is now.
 */
#include "html/editor/HtmlParagraph.h"

#include "html/editor/HtmlEditText.h"
#include "platform/HtmlText.h"

namespace {
// Indexed by ParagraphAlign, so the order must match the enum.
constexpr const char* kAlignTexts[] = {"", "left", "right", "center", "justify"};
constexpr const char* kHrNames[] = {"color", "size", "width"};
}  // namespace

CHtmlParagraph::CHtmlParagraph(const CHtmlElement& element) : CHtmlElement(element) {
    // Inside the constructor IsValid resolves to this class's version, so a handle to any other
    // tag is emptied here.
    if (!IsValid()) m_node = nullptr;
}

BOOL CHtmlParagraph::SetAlign(int align) {
    if (!IsValid()) return FALSE;
    if (align < kAlignNone || align > kAlignJustify) align = kAlignNone;
    return CHtmlElement::SetAttribute("align", kAlignTexts[align]);
}

// An align attribute that is present but empty matches entry 0; a missing or unknown one gives -1.
int CHtmlParagraph::GetAlign() const {
    if (!IsValid() || !m_node->HasAttribute("align")) return -1;
    const std::string value = CHtmlElement::GetAttribute("align");
    for (int i = 0; i <= kAlignJustify; ++i)
        if (htmledit::EqualNoCase(value, kAlignTexts[i])) return i;
    return -1;
}

CHtmlHr::CHtmlHr(const CHtmlElement& element) : CHtmlElement(element) {
    if (!IsValid()) m_node = nullptr;
}

void CHtmlHr::SetAttribute(int attribute, std::string_view value) {
    if (IsValid() && attribute >= kHrColor && attribute <= kHrWidth) CHtmlElement::SetAttribute(kHrNames[attribute], value);
}

std::string CHtmlHr::GetAttribute(int attribute) const {
    if (!IsValid() || attribute < kHrColor || attribute > kHrWidth) return {};
    std::string value = CHtmlElement::GetAttribute(kHrNames[attribute]);
    if (value.empty() && attribute == kHrSize) value = "2";
    if (value.empty() && attribute == kHrWidth) value = "100%";
    return htmledit::ToUpper(value);
}

// The presence of noShade alone counts, so its empty value still means an unshaded rule.
BOOL CHtmlHr::IsShaded() const { return IsValid() && !m_node->HasAttribute("noShade"); }

void CHtmlHr::SetShaded(BOOL shaded) {
    if (!IsValid()) return;
    if (shaded)
        m_node->RemoveAttribute("noShade");
    else
        m_node->SetAttribute("noShade", "");
}

CHtmlImage::CHtmlImage(const CHtmlElement& element) : CHtmlElement(element) {
    if (!IsValid()) m_node = nullptr;
}

std::string CHtmlImage::GetHref(std::string_view documentUrl) const {
    if (!IsValid()) return {};
    const std::string src = CHtmlElement::GetAttribute("src");
    if (src.empty() || documentUrl.empty() || htmledit::EqualNoCase(documentUrl, "about:blank")) return src;
    return htmltext::ResolveLink(documentUrl, src);
}

BOOL CHtmlImage::SetSrc(std::string_view address) { return CHtmlElement::SetAttribute("src", address); }
