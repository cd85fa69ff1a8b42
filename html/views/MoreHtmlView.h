// The base of the program's HTML views. It keeps the page it last completed
// (when document tracking is on) and rewrites parts of that page's body in
// place, so that a page shipped as a file serves as a template whose marked
// sections the program refills without reloading it. The body is the text
// between "<body...>" and "</body>", or the whole page without them.
#pragma once

#include "platform/ui/HtmlView.h"

class CMoreHtmlView : public CHtmlView {
    DECLARE_DYNCREATE(CMoreHtmlView)
public:
    CMoreHtmlView();

    // The source with the content between the opening tag that the start
    // marker begins and the first end marker after it replaced; markers are
    // found ignoring case (a marker written as a whole tag also matches that
    // tag with further attributes), the pieces kept come from the source
    // unchanged. Empty when a marker is missing.
    virtual CString ReplaceBetween(const CString& source, const CString& start, const CString& end,
                                   const CString& content);
    // Replaces the first marked section of the body; FALSE without a
    // document or when a marker is missing (the page stays as it was).
    BOOL ReplaceBodySection(const CString& content, const CString& start, const CString& end);
    // Replaces every occurrence (case-sensitive, left to right) in the body;
    // FALSE without a document, when nothing matched or the body would be
    // empty.
    BOOL ReplaceInBody(const CString& oldText, const CString& newText);

    BOOL HasDocument() const { return m_hasDocument; }
    BOOL IsTrackingDocument() const { return m_trackDocument; }
    // The body text of the held document (empty without one).
    CString GetBodyText() const;

    void OnDocumentComplete(LPCTSTR lpszURL) override;
    void OnDownloadComplete() override;

protected:
    // Called after a tracked document completed or downloaded.
    virtual void OnDocumentNotify() {}
    // Writes a new body into the held page; the scroll position stays.
    BOOL WriteBody(const CString& body);

    BOOL m_trackDocument = FALSE;
    BOOL m_hasDocument = FALSE;
};
