/*
 * Connects the editor view to a shared DOM document and converts text at the border: GBK outside,
 * UTF-8 inside. Attach comes first; without a document the lookups give empty results. A load only
 * schedules the clean-up through the owner, and CleanUpUnsupportedTags does the work when it is
 * called.
 */
#include "html/editor/HtmlDocument.h"

#include "html/editor/HtmlCleanUp.h"
#include "html/editor/HtmlEditText.h"

// The document is shared, but the owner is a plain pointer that must outlive its use here. The
// body font size goes back to -1 with each new document.
void CHtmlDocument::Attach(std::shared_ptr<htmldom::Document> doc, IHtmlDocumentOwner* owner) {
    m_owner = owner;
    m_doc = std::move(doc);
    m_node = m_doc ? m_doc->Root() : nullptr;
    m_bodyFontSize = -1;
}

BOOL CHtmlDocument::IsDesignMode() const { return htmledit::EqualNoCase(m_designMode, "On"); }

BOOL CHtmlDocument::SetDesignMode(BOOL on) {
    m_designMode = on ? "On" : "Off";
    return TRUE;
}

BOOL CHtmlDocument::LoadHtml(std::string_view html) {
    BOOL ok = FALSE;
    if (m_doc) {
        ok = m_doc->Load(htmledit::GbkToUtf8(html));
        // The root is fetched again because the load may have replaced it.
        m_node = m_doc->Root();
    }
    if (m_owner) m_owner->ScheduleCleanUp();
    return ok;
}

// The list is cleared first, so the caller never sees old elements, even without a document.
int CHtmlDocument::GetElementsByTagName(std::string_view tag, std::vector<CHtmlElement>& elements) const {
    elements.clear();
    if (!m_doc) return 0;
    for (htmldom::Node* n : m_doc->ElementsByTag(htmledit::ToUpper(tag))) elements.emplace_back(m_doc, n);
    return static_cast<int>(elements.size());
}

CHtmlElement CHtmlDocument::GetHtmlElement() const {
    return m_doc && m_doc->Root() ? CHtmlElement(m_doc, m_doc->Root()) : CHtmlElement();
}

CHtmlElement CHtmlDocument::GetHeadElement() const {
    std::vector<CHtmlElement> heads;
    return GetElementsByTagName("HEAD", heads) ? heads.front() : CHtmlElement();
}

// The create flag governs only a missing body. A blank body is filled with an empty paragraph in
// either case, so this call can change the document even with FALSE.
CHtmlElement CHtmlDocument::GetBodyElement(BOOL create) {
    std::vector<CHtmlElement> bodies;
    CHtmlElement body = GetElementsByTagName("BODY", bodies) ? bodies.front() : CHtmlElement();
    if (!body.IsValid() && create) body = GetHtmlElement().AppendNewChild("BODY");
    if (body.IsValid() && body.IsInnerHtmlBlank()) body.SetInnerHtml("<P></P>");
    return body;
}

std::string CHtmlDocument::GetDocumentHtml() const {
    return m_doc && m_doc->Root() ? htmledit::Utf8ToGbk(htmldom::Document::OuterHtml(m_doc->Root())) : std::string();
}

void CHtmlDocument::CleanUpUnsupportedTags() {
    if (!m_doc) return;
    // Called for its effect: the tree has a body with a paragraph before the cleaning starts.
    GetBodyElement(TRUE);
    std::string removed;
    CleanUpElement(GetHtmlElement(), removed);
    // Sent on each clean-up, also when nothing was removed, and before the message is shown.
    if (m_owner) m_owner->Notify(5003);
    if (!removed.empty())
        htmledit::ShowMessage(m_owner ? m_owner->GetMessageParent() : nullptr,
                              "The following tags have been removed as the Editor does not support them:\n" + removed,
                              "Unsupported Tags", htmledit::kIconWarning);
}
