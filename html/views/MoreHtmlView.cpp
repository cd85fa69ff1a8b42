/*
 * Edits the body of the loaded page as source text: GetBodyText cuts it out, a replacement is made
 * on the copy, and WriteBody puts it back into the whole page through the browser. The edits need
 * m_hasDocument, which OnDocumentComplete sets only while m_trackDocument is on.
 */
#include "html/views/MoreHtmlView.h"

#include <string>

#include "platform/HtmlText.h"

IMPLEMENT_DYNCREATE(CMoreHtmlView, CHtmlView)

namespace {

// The first place of the marker in the text. A marker written as a whole
// tag ("<td id=vq>") also matches that tag with further attributes
// ("<td id=vq class=a>"): its ">" may be a blank before them.
int FindOpeningTag(const CString& text, const CString& marker) {
    if (marker.Right(1) != ">" || marker.GetLength() < 2) return text.Find(marker);
    const CString head = marker.Left(marker.GetLength() - 1);
    for (int at = text.Find(head); at >= 0; at = text.Find(head, at + 1)) {
        // The character after the head decides: "<td id=vq" is also found in "<td id=vq2>", but
        // the "2" there sends the search on.
        const int next = at + head.GetLength();
        const char c = next < text.GetLength() ? text[next] : '\0';
        if (c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n') return at;
    }
    return -1;
}

}  // namespace

CMoreHtmlView::CMoreHtmlView() = default;

CString CMoreHtmlView::ReplaceBetween(const CString& source, const CString& start, const CString& end,
                                      const CString& content) {
    // The lower-case copies serve only the search. Their offsets are applied to source, so
    // lowering must not change the text's length.
    CString lowerSource(source), lowerStart(start), lowerEnd(end);
    lowerSource.MakeLower();
    lowerStart.MakeLower();
    lowerEnd.MakeLower();
    if (lowerStart.IsEmpty() || lowerEnd.IsEmpty()) return CString();
    const int startAt = FindOpeningTag(lowerSource, lowerStart);
    if (startAt < 0) return CString();
    const int tagEnd = lowerSource.Find('>', startAt);
    if (tagEnd < 0) return CString();
    const int endAt = lowerSource.Find(lowerEnd, tagEnd);
    if (endAt < 0) return CString();
    // Both markers survive, the start tag with its attributes: "<b>old</b>" with the content "new"
    // becomes "<b>new</b>".
    return source.Left(tagEnd) + ">" + content + source.Mid(endAt);
}

CString CMoreHtmlView::GetBodyText() const {
    if (!m_hasDocument || !m_browser) return CString();
    const std::string page = m_browser->GetSource().GetString();
    size_t begin = 0, end = 0;
    htmltext::FindBody(page, begin, end);
    return CString(page.substr(begin, end - begin).c_str());
}

BOOL CMoreHtmlView::WriteBody(const CString& body) {
    if (!m_hasDocument || !m_browser) return FALSE;
    const std::string page = m_browser->GetSource().GetString();
    size_t begin = 0, end = 0;
    htmltext::FindBody(page, begin, end);
    const std::string rewritten = page.substr(0, begin) + body.GetString() + page.substr(end);
    m_browser->ReplaceSource(rewritten.c_str());
    return TRUE;
}

BOOL CMoreHtmlView::ReplaceBodySection(const CString& content, const CString& start, const CString& end) {
    if (!m_hasDocument) return FALSE;
    const CString result = ReplaceBetween(GetBodyText(), start, end, content);
    // Empty can only mean that a marker was not found, since a successful result holds at least
    // the ">".
    if (result.IsEmpty()) return FALSE;
    return WriteBody(result);
}

BOOL CMoreHtmlView::ReplaceInBody(const CString& oldText, const CString& newText) {
    if (!m_hasDocument || oldText.IsEmpty()) return FALSE;
    CString body = GetBodyText();
    // A replacement that would leave the body empty is not written either.
    if (body.Replace(oldText, newText) == 0 || body.IsEmpty()) return FALSE;
    return WriteBody(body);
}

void CMoreHtmlView::OnDocumentComplete(LPCTSTR lpszURL) {
    if (m_trackDocument) {
        // Set before the notification, so that its handler can already edit the body.
        m_hasDocument = m_browser != nullptr;
        OnDocumentNotify();
    }
    CHtmlView::OnDocumentComplete(lpszURL);
}

void CMoreHtmlView::OnDownloadComplete() {
    if (m_trackDocument && m_hasDocument) OnDocumentNotify();
}
