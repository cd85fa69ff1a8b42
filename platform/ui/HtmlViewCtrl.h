// A least HTML view ("CorvelHtmlView"): a read-only rich-text browser over
// QTextBrowser that shows a page given as GBK HTML text (tables, colours,
// fonts, images by local path; no scripts, no network). The page lives in
// the widget; HVM_SETHTML (lParam the GBK text) replaces it and
// HVM_GETPLAINTEXT (lParam a CString*) reads its text without markup.
#pragma once

#include "platform/ui/Wnd.h"

#define HTMLVIEW_CLASS "CorvelHtmlView"
#define HVM_SETHTML (WM_USER + 100)
#define HVM_GETPLAINTEXT (WM_USER + 101)

class CHtmlViewCtrl : public CWnd {
    DECLARE_DYNAMIC(CHtmlViewCtrl)
public:
    CHtmlViewCtrl();
    ~CHtmlViewCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetHtml(const char* gbkHtml);
    CString GetPlainText() const;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
