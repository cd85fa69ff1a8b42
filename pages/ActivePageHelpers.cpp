/*
 * Finds the active page frame and acts on its current page. SetChildFrameTitle joins the stock
 * text and the page name into a caption, stores it in the frame and repaints the caption band.
 * RouteKeyToActivePage makes the page the active view and gives it the focus before it handles the
 * key. Without a frame neither does anything.
 */
#include "pages/ActivePageHelpers.h"

#include "chart/framework/PageHostFrame.h"
#include "chart/framework/MainFrameHost.h"
#include "pages/VqBaseView.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/WinApp.h"

namespace {

int g_hideNameOption = -1;  // -1 until read

bool HidePageName() {
    if (g_hideNameOption < 0) {
        CWinApp* app = AfxGetApp();
        // With no application object 0 is stored as well, so the profile is not asked again until
        // the option is reset.
        g_hideNameOption = app ? static_cast<int>(app->GetProfileInt("system", "子标题不显示页面名称", 0)) : 0;
    }
    return g_hideNameOption != 0;
}

CVqBaseView* CurrentPageOf(CPageHostFrame* frame) {
    if (!frame || !frame->m_hCurrentPage || !::IsWindow(frame->m_hCurrentPage)) return nullptr;
    // FromHandlePermanent finds existing window objects and creates none; a window of another
    // class gives null through the cast.
    return dynamic_cast<CVqBaseView*>(CWnd::FromHandlePermanent(frame->m_hCurrentPage));
}

}  // namespace

void ResetChildFrameTitleOptionForTesting() { g_hideNameOption = -1; }

void SetChildFrameTitle(const char* text, BOOL keep) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    if (!frame) return;
    CString stockText(text ? text : "");
    if (!keep && stockText.IsEmpty()) {
        if (CVqBaseView* page = CurrentPageOf(frame)) stockText = page->GetPageTitle();
    }
    const CString pageName = frame->HasPageRecord() ? frame->PageRecordRef().m_strName : CString();
    CString caption;
    if (HidePageName() || pageName.IsEmpty()) {
        caption = stockText;
    } else if (!stockText.IsEmpty()) {
        caption.Format("%s-%s", pageName.GetString(), stockText.GetString());
    }
    if (!dynamic_cast<CMainFrameHost*>(AfxGetMainWnd()) || !frame->HasPageRecord()) return;
    frame->SetPageCaption(caption);
    InvalidateCaptionBand(frame);
}

int RouteKeyToActivePage(UINT, UINT key) {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    CVqBaseView* page = CurrentPageOf(frame);
    // A page is found only through a frame, so a non-null page proves that frame is valid too.
    if (!page || frame->GetActiveView() == page) return 0;
    frame->SetActiveView(page);
    page->SetFocus();
    page->HandleKeyDown(key, 0, 0xFFFF);
    return 1;
}
