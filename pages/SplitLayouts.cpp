// Split layouts of pages: dividing a page into two panes or a grid,
// closing a pane, numbering the frame's panes and maximising one pane.
#include <algorithm>
#include <cstdlib>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageFrames.h"
#include "pages/STSplitterWnd.h"
#include "pages/ViewCutPage.h"
#include "pages/split/VqSplitViewBase.h"
#include "pages/ViewMulti.h"
#include "platform/ui/Frame.h"

namespace {

constexpr int kCmdMultiStock = 29856;
constexpr int kCmdMultiPeriod = 29857;
constexpr int kCmdGrid3x3 = 26227;
constexpr int kCmdGrid3x3Ranking = 27331;
constexpr SHORT kOptionMultiChart = 4033;  // "多图组合"
constexpr DWORD kHostBackgroundPanes = 1024;
constexpr DWORD kHostStyleFrame = 0x40;

// The pointer leads into the environment's own item, not to a copy; it is null when the
// environment or the item is missing.
const COLORREF* ColorOf(SHORT id) {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env ? env->FindColorItem(id) : nullptr;
    return item ? &item->color : nullptr;
}

// A split-page window of the page, deleted with its window.
ST_SplitterWnd* NewSplitter(CWnd* page, int rows, int cols, BOOL horizontal) {
    auto* splitter = new ST_SplitterWnd(0, horizontal);
    splitter->m_bAutoDelete = TRUE;
    if (!splitter->CreateStatic(page, rows, cols, WS_CHILD | WS_VISIBLE, kSplitterId)) {
        // Once a window exists, destroying it also deletes the object through m_bAutoDelete;
        // without a window nothing else would free it, hence the plain delete.
        if (splitter->GetSafeHwnd()) splitter->DestroyWindow();
        else delete splitter;
        return nullptr;
    }
    return splitter;
}

CViewCutPage* PaneAt(ST_SplitterWnd* splitter, int row, int col) {
    return dynamic_cast<CViewCutPage*>(splitter->GetPane(row, col));
}

// The request ids whose pages may become the frame's selected pane; CollectPanes and
// RebuildPaneList both test it.
bool IsPaneKind(LONG kind) { return kind == 96 || kind == 105 || kind == 130; }

}  // namespace

// Reads "rows*columns": "3*4" gives 3 and 4, "20*2" is cut to 16 and 2. Empty or null text counts
// as "2*2", text without a star gives 2 by 3, and "1*1" or "0*5" falls back to 1 by 2, so the
// result has at least two cells.
void GridOfCombination(const char* text, int& rows, int& cols) {
    CString value = text ? text : "";
    if (value.IsEmpty()) value = "2*2";
    const int star = value.Find('*');
    if (star < 0) {
        rows = 2;
        cols = 3;
        return;
    }
    rows = std::atoi(value.Left(star).GetString());
    cols = std::atoi(value.Mid(star + 1).GetString());
    // The sign tests are needed beside the product: "-2*-3" has the product 6 and would pass
    // without them.
    if (rows * cols <= 1 || rows <= 0 || cols <= 0) {
        rows = 1;
        cols = 2;
    }
    // A grid has at most 16 rows and 16 columns.
    rows = std::clamp(rows, 1, 16);
    cols = std::clamp(cols, 1, 16);
}

// Only the handle is kept, so a split window that was destroyed elsewhere shows up here as null
// instead of a dangling pointer.
ST_SplitterWnd* CViewCutPage::GetSplitter() const {
    if (!m_hSplitter || !::IsWindow(m_hSplitter)) return nullptr;
    return dynamic_cast<ST_SplitterWnd*>(CWnd::FromHandlePermanent(m_hSplitter));
}

void CViewCutPage::DestroySplitter() {
    if (ST_SplitterWnd* splitter = GetSplitter()) splitter->DestroyWindow();
    m_hSplitter = nullptr;
    m_hLeftPane = m_hRightPane = nullptr;
}

// The search starts at the page itself, so a page that is a split view finds itself, and it ends
// at the first frame window.
CVqSplitViewBase* CViewCutPage::FindParentSplitView() {
    for (CWnd* w = this; w && !w->IsKindOf(RUNTIME_CLASS(CFrameWnd)); w = w->GetParent())
        if (auto* view = dynamic_cast<CVqSplitViewBase*>(w)) return view;
    return nullptr;
}

CVqView* CViewCutPage::SplitUnitHost() { return FindParentSplitView(); }

int CViewCutPage::ShowHiddenSplitUnits() {
    CVqSplitViewBase* unit = FindParentSplitView();
    return unit ? unit->OnBlockTabChanged() : 0;
}

IGridHostPage* CViewCutPage::TopLevelHostPage() { return dynamic_cast<CViewCutPage*>(GetTopLevelPage()); }

// A page with a partner has no owning unit, and a unit does not count as its own owner.
CVqSplitViewBase* CViewCutPage::FindOwningUnit() {
    if (GetPartner()) return nullptr;
    CVqSplitViewBase* unit = FindParentSplitView();
    return static_cast<CViewCutPage*>(unit) == this ? nullptr : unit;
}

int CViewCutPage::HasLinkNumber(int number) {
    CVqSplitViewBase* view = FindParentSplitView();
    return view ? view->IsUnitNumber(number) : 0;
}

// The number belongs to the enclosing unit, so pages under one unit share it; 0xFFFF means there
// is no unit.
int CViewCutPage::GetLinkNumber() {
    CVqSplitViewBase* view = FindParentSplitView();
    return view ? view->GetUnitNumber() : 0xFFFF;
}

void CViewCutPage::SetLinkNumber(int number) {
    if (CVqSplitViewBase* view = FindParentSplitView()) view->SetUnitNumber(number);
}

// Mode 1 puts the panes one above the other, so "left" is the upper and "right" the lower pane;
// mode 2 puts them side by side. On FALSE a split window may remain, and the caller has to call
// DestroySplitter.
BOOL CViewCutPage::CreatePanes(const CRuntimeClass* paneClass, int mode) {
    const int rows = mode == 1 ? 2 : 1, cols = mode == 1 ? 1 : 2;
    ST_SplitterWnd* splitter = NewSplitter(this, rows, cols, mode == 2);
    if (!splitter) return FALSE;
    splitter->SetPaneMode(5, ColorOf(kColorChartFrame));
    for (int i = 0; i < 2; ++i)
        splitter->CreateView(mode == 1 ? i : 0, mode == 1 ? 0 : i, paneClass, SIZE{0, 0}, nullptr);
    // Stored before the panes are checked, because DestroySplitter finds the window through this
    // handle when a pane is missing.
    m_hSplitter = splitter->GetSafeHwnd();
    CViewCutPage* first = PaneAt(splitter, 0, 0);
    CViewCutPage* second = mode == 1 ? PaneAt(splitter, 1, 0) : PaneAt(splitter, 0, 1);
    m_hLeftPane = first ? first->GetSafeHwnd() : nullptr;
    m_hRightPane = second ? second->GetSafeHwnd() : nullptr;
    return first && second;
}

// Divides the page into two plain pages. The second takes over this page's request, while the
// first asks for its data again and becomes the frame's current page. Fails when the page is
// already divided or the mode is neither 1 nor 2.
BOOL CViewCutPage::SplitInTwo(int mode) {
    if (GetSplitter()) return FALSE;
    if (mode != 1 && mode != 2) {
        DestroySplitter();
        return FALSE;
    }
    m_nSplitMode = mode;
    if (!CreatePanes(RUNTIME_CLASS(CViewCutPage), mode)) {
        DestroySplitter();
        m_nSplitMode = 0;
        return FALSE;
    }
    ST_SplitterWnd* splitter = GetSplitter();
    CViewCutPage* first = GetLeftPane();
    CViewCutPage* second = GetRightPane();
    second->SetPageRequest(GetPageRequest());
    second->OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    for (int row = 0; row < splitter->GetRowCount(); ++row) splitter->SetRowInfo(row, client.Height(), 0);
    // The second column gets 180 pixels and the first the rest: a client 1000 wide gives 820 and
    // 180. Below 180 the first is held at 0 rather than going negative.
    if (mode == 2) {
        splitter->SetColumnInfo(1, 180, 0);
        splitter->SetColumnInfo(0, std::max<int>(0, client.Width() - 180), 0);
    }
    splitter->RecalcLayout();
    splitter->MoveWindow(&client);
    first->RerequestData();
    if (CPageHostFrame* frame = GetChildFrame()) frame->m_hCurrentPage = first->GetSafeHwnd();
    return TRUE;
}

// Unlike SplitInTwo, the panes made here are split views, so each can be divided again and carries
// a number of its own. Sizes are equal shares: 600 pixels of height in mode 1 give 300 to each
// row.
BOOL CViewCutPage::SplitEqually(int mode) {
    if (GetSplitter() || !HasNoContent() || mode == 0) return FALSE;
    m_dwStyle &= ~kHostStyleFrame;
    Invalidate();
    const int previous = m_nSplitMode;
    if (mode != 1 && mode != 2) {
        m_nSplitMode = previous;
        DestroySplitter();
        return FALSE;
    }
    m_nSplitMode = mode;
    if (!CreatePanes(RUNTIME_CLASS(CVqSplitViewBase), mode)) {
        DestroySplitter();
        m_nSplitMode = previous;
        return FALSE;
    }
    ST_SplitterWnd* splitter = GetSplitter();
    for (CViewCutPage* pane : {GetLeftPane(), GetRightPane()}) pane->OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    for (int row = 0; row < splitter->GetRowCount(); ++row)
        splitter->SetRowInfo(row, client.Height() / splitter->GetRowCount(), 0);
    for (int col = 0; col < splitter->GetColumnCount(); ++col)
        splitter->SetColumnInfo(col, client.Width() / splitter->GetColumnCount(), 0);
    splitter->RecalcLayout();
    splitter->MoveWindow(&client);
    RebuildPaneList(GetChildFrame());
    return TRUE;
}

// Replaces any earlier division by a grid of paneClass, whose size depends on the command. The old
// panes go before the command is looked at, so an unknown command leaves the page undivided. The
// result is 0 on every path.
int CViewCutPage::SplitPage(const CRuntimeClass* paneClass, int command, const void* argument, int extra) {
    if (!paneClass) return 0;
    CPageHostFrame* frame = GetChildFrame();
    // Cleared before DestroySplitter, since the selected pane may be one of the panes about to be
    // destroyed.
    if (frame) frame->m_pSelectedPane = nullptr;
    OnPreSplit();
    DestroySplitter();
    int combination = 0, rows = 0, cols = 0;
    switch (command) {
    case kCmdMultiStock: {
        combination = 512;
        CEnvironment* env = GetEnvironment();
        EnvOptionItem* option = env ? env->FindOptionItem(kOptionMultiChart) : nullptr;
        GridOfCombination(option ? option->value.GetString() : "", rows, cols);
        break;
    }
    case kCmdMultiPeriod:
        combination = 2048;
        rows = 2;
        cols = 4;
        break;
    case kCmdGrid3x3:
    case kCmdGrid3x3Ranking:
        combination = 256;
        rows = cols = 3;
        break;
    default: return 0;
    }
    ST_SplitterWnd* splitter = NewSplitter(this, rows, cols, FALSE);
    if (!splitter) return 0;
    if (m_dwStyle & kHostBackgroundPanes)
        splitter->SetPaneMode(4, ColorOf(kColorBackground));
    else
        splitter->SetPaneMode(3, ColorOf(kColorChartFrame));
    m_hSplitter = splitter->GetSafeHwnd();
    SetCombinationMode(combination);
    CRect client;
    GetClientRect(&client);
    for (int row = 0; row < rows; ++row) {
        splitter->SetRowInfo(row, client.Height() / rows, 0);
        for (int col = 0; col < cols; ++col) {
            splitter->SetColumnInfo(col, client.Width() / cols, 0);
            splitter->CreateView(row, col, paneClass, SIZE{client.Width() / cols, client.Height() / rows}, nullptr);
            auto* pane = dynamic_cast<CViewCutPage*>(splitter->GetPane(row, col));
            // Panes of the 3 by 3 grids, whose combination is 256, are neither marked nor given
            // their initial update in this loop.
            if (pane && !TestCombinationMode(256)) {
                pane->SetCombinationMode(combination);
                pane->OnInitialUpdate();
            }
        }
    }
    splitter->RecalcLayout();
    splitter->MoveWindow(&client);
    // Runs last, when the panes exist and have their final sizes.
    OnPostSplit(command, argument, extra);
    return 0;
}

// Returns the page to go on with: the chosen pane after a division, the unit itself when it could
// not be divided or has no such pane, null when the page lies in no unit.
CViewCutPage* CViewCutPage::SplitParent(int mode, bool takeSecond) {
    CVqSplitViewBase* split = FindParentSplitView();
    if (!split) return nullptr;
    if (!split->SplitEqually(mode)) return split;
    // The unit's sub-pages (this page among them, or the unit's own when
    // the unit itself is divided) move into the pane that keeps them.
    CViewCutPage* pane = takeSecond ? split->GetRightPane() : split->GetLeftPane();
    if (!pane) return split;
    if (auto* target = dynamic_cast<CVqSplitViewBase*>(pane)) split->TransferSubPages(target);
    return pane;
}

// Command 29987 divides nothing and toggles the maximised state instead; any other command divides
// the unit into two columns, where 0 picks the left pane and other values the right.
CViewCutPage* CViewCutPage::SplitParentByColumns(int command) {
    if (command == 29987) {
        // Every split-page window on the way up shows both panes again or
        // keeps the split page below it.
        CWnd* below = FindParentSplitView();
        // Each pass climbs two levels: the body goes from the split window to the split view
        // holding it, and the loop step to that view's parent, which must again be a split window.
        for (CWnd* w = below ? below->GetParent() : nullptr; w; w = w->GetParent()) {
            auto* splitter = dynamic_cast<ST_SplitterWnd*>(w);
            if (!splitter) break;
            splitter->ToggleMaximizePane(below, 29987);
            below = splitter->GetParent();
            if (!dynamic_cast<CVqSplitViewBase*>(below)) break;
            w = below;
        }
        return nullptr;
    }
    return SplitParent(2, command != 0);
}

CViewCutPage* CViewCutPage::SplitParentByRows(int flag) { return SplitParent(1, flag != 0); }

// Closing a pane means letting its sibling take the place of the page that holds both. The frame
// is fetched first because this pane's window is destroyed with the split window during the call;
// afterwards only locals may be used.
void CViewCutPage::CloseSplitPane() {
    CWnd* splitter = GetParent();
    auto* split = splitter ? dynamic_cast<CViewCutPage*>(splitter->GetParent()) : nullptr;
    CPageHostFrame* frame = GetChildFrame();
    if (split && dynamic_cast<ST_SplitterWnd*>(splitter)) {
        if (split->GetLeftPane() == this && split->GetRightPane())
            split->ReplaceBySplitPane(split->GetRightPane());
        else if (split->GetRightPane() == this && split->GetLeftPane())
            split->ReplaceBySplitPane(split->GetLeftPane());
    }
    RebuildPaneList(frame);
}

// Posting lets the pane's running handlers return before its window is destroyed. The handle
// travels instead of a pointer so that ClosePaneOfHandle can check it on arrival; TRUE means only
// that the message was posted.
BOOL CViewCutPage::CloseSplitPaneLater() {
    CWnd* splitter = GetParent();
    auto* split = dynamic_cast<ST_SplitterWnd*>(splitter) ? dynamic_cast<CViewCutPage*>(splitter->GetParent()) : nullptr;
    if (!split || !::IsWindow(split->GetSafeHwnd())) return FALSE;
    return split->PostMessage(ClosePaneMessage(), reinterpret_cast<WPARAM>(GetSafeHwnd()), 0);
}

BOOL CViewCutPage::ClosePaneOfHandle(HWND pane) {
    // The pane may be gone, or moved elsewhere, by the time the message comes.
    if (!pane || !::IsWindow(pane) || !GetSplitter()) return FALSE;
    if (pane != m_hLeftPane && pane != m_hRightPane) return FALSE;
    CViewCutPage* page = PageOf(pane);
    if (!page) return FALSE;
    page->CloseSplitPane();
    return TRUE;
}

// Drops both panes and keeps this page, whereas CloseSplitPane keeps one pane and drops the page.
// The list is rebuilt after the handles are cleared, so that this page is seen as undivided.
LRESULT CViewCutPage::UndoDivisionInPlace() {
    CPageHostFrame* frame = GetChildFrame();
    if (frame) frame->m_pSelectedPane = nullptr;
    DestroySplitter();
    m_nSplitMode = 0;
    RebuildPaneList(frame);
    Invalidate();
    return 0;
}

// Puts one of this page's panes where the page itself stands. Say A holds B and C, and B holds D
// and E: closing D calls this on B with E, so A's left handle changes from B to E, E takes B's id
// and rectangle, and D is destroyed with B's split window.
BOOL CViewCutPage::ReplaceBySplitPane(CViewCutPage* pane) {
    if (!pane) return FALSE;
    CPageHostFrame* frame = GetChildFrame();
    CWnd* parent = GetParent();
    if (auto* holder = dynamic_cast<ST_SplitterWnd*>(parent)) {
        if (auto* above = dynamic_cast<CViewCutPage*>(holder->GetParent())) {
            if (above->m_hLeftPane == m_hWnd) above->m_hLeftPane = pane->GetSafeHwnd();
            if (above->m_hRightPane == m_hWnd) above->m_hRightPane = pane->GetSafeHwnd();
        }
        const int id = GetDlgCtrlID();
        // The pane takes this page's place in the split window, sizes kept.
        CRect place;
        // The rectangle comes in screen coordinates, but MoveWindow places a child in its parent's
        // client coordinates, hence the conversion.
        GetWindowRect(&place);
        holder->ScreenToClient(&place);
        holder->ReplacePane(this, pane);
        pane->SetDlgCtrlID(id);
        pane->MoveWindow(&place);
    } else if (parent && parent == frame) {
        frame->m_hCurrentPage = pane->GetSafeHwnd();
        pane->SetParent(frame);
        pane->SetDlgCtrlID(GetDlgCtrlID());
    }
    // The replaced page leaves the layout: hidden and out of the frame's lists.
    SetDlgCtrlID(0);
    ShowWindow(SW_HIDE);
    if (frame) {
        frame->m_pSelectedPane = nullptr;
        frame->RemovePageView(m_hWnd);
    }
    m_hLeftPane = m_hRightPane = nullptr;
    // Must follow the move of the surviving pane to its new parent: destroying the split window
    // destroys the children it still has.
    if (ST_SplitterWnd* splitter = GetSplitter()) splitter->DestroyWindow();
    m_hSplitter = nullptr;
    m_nSplitMode = 0;
    RebuildPaneList(frame);
    Invalidate();
    pane->Invalidate();
    pane->ShowWindow(SW_SHOW);
    if (frame) frame->RecalcLayout();
    return TRUE;
}

// Gives one pane the whole extent and the other 0, without moving ids as ToggleMaximizePane does.
// With 600 pixels of height, showing the second pane gives rows of 0 and 600, and passing FALSE
// for it gives 600 and 0.
BOOL CViewCutPage::MaximizePane(CViewCutPage* pane, BOOL show) {
    ST_SplitterWnd* splitter = GetSplitter();
    if (!splitter || !pane) return FALSE;
    CRect rect;
    GetClientRect(&rect);
    const bool first = pane == GetLeftPane();
    const bool rows = splitter->GetRowCount() == 2;
    const int whole = rows ? rect.Height() : rect.Width();
    const int firstSize = (first == static_cast<bool>(show)) ? whole : 0;
    if (rows) {
        splitter->SetRowInfo(0, firstSize, 0);
        splitter->SetRowInfo(1, whole - firstSize, 0);
    } else {
        splitter->SetColumnInfo(0, firstSize, 0);
        splitter->SetColumnInfo(1, whole - firstSize, 0);
    }
    splitter->RecalcLayout();
    return TRUE;
}

namespace {

// Starts from the first listed handle that still maps to a page, else from the current page, and
// climbs to the frame. Split windows lie between the pages, so the climb passes over other windows
// and keeps the last page met.
CViewCutPage* OutermostPage(CPageHostFrame* frame) {
    CViewCutPage* any = nullptr;
    for (HWND h : frame->m_pageViews)
        if ((any = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(h)))) break;
    if (!any) any = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(frame->m_hCurrentPage));
    CViewCutPage* outer = any;
    for (CWnd* w = any; w && w != frame; w = w->GetParent())
        if (auto* page = dynamic_cast<CViewCutPage*>(w)) outer = page;
    return outer;
}

}  // namespace

// Walks depth first and lists divided panes as well as undivided ones, but not the starting page.
// If T holds A and B, and A holds C and D, the order is A, C, D, B with numbers 1 to 4. Without
// adding, the same handles are removed.
void CViewCutPage::CollectPanes(CViewCutPage* page, std::vector<HWND>& list, BOOL adding, int* counter,
                                CPageHostFrame* frame) {
    if (!page) return;
    if (!page->GetSplitter()) {
        // Each matching undivided pane overwrites the one before, so the last in walking order
        // stays selected.
        if (frame && IsPaneKind(page->GetPageRequest().m_lId)) frame->m_pSelectedPane = page;
        return;
    }
    for (CViewCutPage* pane : {page->GetLeftPane(), page->GetRightPane()}) {
        if (!pane) continue;
        if (adding) {
            list.push_back(pane->GetSafeHwnd());
            if (counter) pane->SetLinkNumber(++*counter);
        } else {
            std::erase(list, pane->GetSafeHwnd());
        }
        CollectPanes(pane, list, adding, counter, frame);
    }
}

void CViewCutPage::RebuildPaneList(CPageHostFrame* frame) {
    if (!frame) return;
    std::vector<HWND>& list = frame->m_pageViews;
    // Has to come before the list is cleared, because OutermostPage looks for its starting page in
    // that list.
    CViewCutPage* top = OutermostPage(frame);
    list.clear();
    if (!top) return;
    // The panes are numbered depth first from 1, so that pane links of the
    // page registry keep naming the same panes after a pane closes.
    int counter = 0;
    // An undivided top page is listed itself as number 1; CollectPanes then adds nothing, as it
    // lists only panes of divided pages.
    if (!top->GetSplitter()) {
        list.push_back(top->GetSafeHwnd());
        top->SetLinkNumber(++counter);
        if (IsPaneKind(top->GetPageRequest().m_lId)) frame->m_pSelectedPane = top;
    }
    CollectPanes(top, list, TRUE, &counter, frame);
}

int CViewCutPage::ShowInMultiChart(const StockInfo* stock) {
    IPageFrames& frames = PageFrames();
    CWnd* frame = frames.ActiveFrame();
    // The multi-chart page's own frame, when another one, does the work.
    if (CWnd* multi = frames.FindTemplateFrame(kMultiChartPageId); multi && multi != frame) {
        frames.ShowFrame(multi);
        frame = multi;
    }
    CViewCutPage* page = frames.CommandPage(frame);
    auto* top = page ? dynamic_cast<CViewCutPage*>(page->GetTopLevelPage()) : nullptr;
    if (!top) return 1;
    // A copy of the page's request, in which only the code is replaced; without a stock the page's
    // own code stays.
    CStockParam description = top->GetPageRequest();
    if (stock) description.m_code = stock->m_code;
    top->SplitPage(RUNTIME_CLASS(CViewMulti), kCmdMultiStock, &description, 0);
    return 1;
}
