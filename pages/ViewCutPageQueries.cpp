// The page view's questions about itself (main page, collapsed pane, split
// window), the host's cut layout and data request, and the refresh of its
// figures.
#include "chart/framework/PageHostFrame.h"
#include "pages/STSplitterWnd.h"
#include "pages/split/VqSplitViewBase.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Frame.h"

namespace {
constexpr UINT kPanelCommandFirst = 29988;
constexpr UINT kPanelCommandLast = 29990;
}  // namespace

BOOL CViewCutPage::IsMainPage() {
    // HasSplitWindow is more than a question: it also clears a stale splitter handle.
    if (GetPartnerView() == this || HasSplitWindow() || IsSingleCut() || IsCollapsedPane()) return TRUE;
    if ((IsSingleCut() && m_pCurrentCut) || m_nContentKind != 0) return !IsChartPage();
    return FALSE;
}

// One sibling that is not a main page decides the answer; without a frame, or with no views in it,
// the answer is TRUE.
BOOL CViewCutPage::AllSiblingsMain() {
    CPageHostFrame* frame = GetPageFrame();
    if (!frame || frame->m_pageViews.empty()) return TRUE;
    for (CViewCutPage* view : GetSiblingViews()) {
        if (view && !view->IsMainPage()) return FALSE;
    }
    return TRUE;
}

BOOL CViewCutPage::HasSplitWindow() {
    if (GetSplitter()) return TRUE;
    // A splitter whose window is gone is forgotten.
    m_hSplitter = nullptr;
    return FALSE;
}

BOOL CViewCutPage::IsEmbeddedOrSplit() {
    if (CVqView::IsEmbeddedOrSplit()) return TRUE;
    CWnd* parent = GetParent();
    if (dynamic_cast<CVqSplitViewBase*>(this) || dynamic_cast<CVqSplitViewBase*>(parent)) return TRUE;
    auto* splitter = dynamic_cast<CSplitterWnd*>(parent);
    if (!splitter) return FALSE;
    CWnd* holder = splitter->GetParent();
    // A splitter without a parent counts as split, as does one held by another page; a splitter
    // inside some other kind of window does not.
    return !holder || dynamic_cast<CViewCutPage*>(holder) != nullptr;
}

// A pane is collapsed when its row or column has size 0, or when the page that holds its splitter
// is itself collapsed, which is followed upwards by recursion.
BOOL CViewCutPage::IsCollapsedPane() {
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    int row = 0, column = 0;
    if (splitter && splitter->IsChildPane(this, &row, &column)) {
        int size = 0, minimum = 0;
        splitter->GetRowInfo(row, size, minimum);
        if (size == 0) return TRUE;
        splitter->GetColumnInfo(column, size, minimum);
        if (size == 0) return TRUE;
    }
    if (m_bSideablePanel || !splitter) return FALSE;
    auto* holder = dynamic_cast<CViewCutPage*>(splitter->GetParent());
    CPageHostFrame* frame = GetPageFrame();
    if (!holder || holder->HasNoContent()) return FALSE;
    // The climb stops at a holder that is the frame's current page, so its panes count as
    // collapsed only through their own row or column.
    if (frame && frame->m_hCurrentPage == holder->GetSafeHwnd()) return FALSE;
    return holder->IsCollapsedPane();
}

int CViewCutPage::OnBlockTabCommand(UINT command, WPARAM, LPARAM lParam) {
    if (command >= kPanelCommandFirst && command <= kPanelCommandLast && m_bSideablePanel && m_pPanelObj)
        m_pPanelObj->OnCommand(command, lParam);
    return 1;
}

// The result is untyped, so the caller must cast by query: a view for 0, a document for 1. Other
// queries, or no child frame, give null.
void* CViewCutPage::QueryChildFrame(int query) {
    CPageHostFrame* frame = GetChildFrame();
    if (!frame) return nullptr;
    switch (query) {
    case 0: return frame->GetActiveView();
    case 1: return frame->GetActiveDocument();
    default: return nullptr;
    }
}

int CViewCutPage::RefreshActiveCut(CExpression* formula) {
    if (IsSingleCut()) {
        m_pMainCut->OnFormulaUpdate(this, 1, nullptr);
    } else if (m_pCurrentCut) {
        // A page that is not its frame's current page refreshes without
        // the page and the formula.
        if (IsFrameCurrentPage()) {
            m_pCurrentCut->OnFormulaUpdate(this, 0, formula);
        } else {
            m_pCurrentCut->OnFormulaUpdate(nullptr, 0, nullptr);
        }
    }
    // FALSE leaves the background unerased, here and for the page below, which avoids flicker on
    // frequent refreshes.
    if (ST_SplitterWnd* splitter = GetSplitter(); splitter && splitter->IsWindowVisible()) splitter->Invalidate(FALSE);
    Invalidate(FALSE);
    return 1;
}

// Reaches every object in the page's list, whereas RefreshActiveCut updates only the main cut or
// the current object.
int CViewCutPage::OnFormulaLibraryUpdate(WPARAM code, LPARAM formula) {
    // A copy: an object may rebuild the page's list while it updates.
    const std::vector<CVqDrawObj*> objects = m_objects;
    for (CVqDrawObj* object : objects)
        if (object) object->OnFormulaUpdate(this, static_cast<LPARAM>(code), reinterpret_cast<CExpression*>(formula));
    Invalidate(FALSE);
    return 1;
}

CViewCutPage* CViewCutPage::TakePaneByIdentity(std::vector<HWND>& panes, const CViewCutPage* page) {
    if (!page) return nullptr;
    for (auto it = panes.begin(); it != panes.end(); ++it) {
        if (*it == page->GetSafeHwnd()) {
            // Erasing invalidates the iterator, so the method returns right away. The handle
            // leaves the list, so each entry can be taken only once.
            panes.erase(it);
            return PageOf(page->GetSafeHwnd());
        }
    }
    return nullptr;
}

// Null unless the page is single-cut and also its frame's current page, so OnLButtonDown drops a
// click on a single-cut page that is not current. A drawing figure goes before the main cut.
CVqDrawObj* CViewCutPage::GetActiveFigure() {
    if (!IsSingleCut() || !IsFrameCurrentPage()) return nullptr;
    if (CVqDrawObj* figure = GetDrawingFigure()) return figure;
    return m_pMainCut;
}

int CViewCutPage::ReleaseString(CString* text) {
    if (text) text->Empty();
    return 0;
}

int CViewCutPage::RefreshPage() {
    ShowPageDescription(GetPageRequest(), TRUE, TRUE);
    // The empty rectangle makes LayoutCuts fall back to the page's whole draw area. The layout is
    // done before the data request, so the objects have their new size when it goes out.
    LayoutCuts(CRect());
    RequestPageData();
    return 0;
}

void CViewCutPage::LayoutCuts(const CRect& rect) {
    CRect area = rect;
    if (area.IsRectEmpty()) area = GetDrawRect();
    // The current object goes before the main cut, here as in RequestPageData; with neither,
    // nothing is laid out.
    if (m_pCurrentCut) {
        m_pCurrentCut->SetRectOnHost(area, this);
    } else if (IsSingleCut()) {
        m_pMainCut->SetRectOnHost(area, this);
    }
}

void CViewCutPage::RequestPageData() {
    if (m_pCurrentCut) {
        RerequestData();
    } else if (IsSingleCut()) {
        m_pMainCut->Refresh();
    } else {
        // With nothing to load data for yet, the request is only noted in the flag.
        m_bRequestPending = TRUE;
    }
}
