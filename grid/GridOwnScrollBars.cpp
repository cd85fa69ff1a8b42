/*
 * Mirrors the grid window's scroll state onto a pair of skinned bar controls. Sync is the entry
 * point: it decides which bars are wanted, creates the controls on first need, stores the outcome
 * in m_shown, copies range, page and position across, and ends in Place. The insets and Shown read
 * m_shown as well, so they describe the state as of the last Sync.
 */
#include "grid/GridOwnScrollBars.h"

#include "controls/SkinScrollBar.h"
#include "platform/ui/Wnd.h"

namespace {

// Child ids clear of the grid's in-place editor (8).
constexpr UINT kBarIds[2] = {0xE0F1, 0xE0F2};

// A window bar is worth showing when it is shown, enabled and its page does
// not cover its range.
bool Wanted(HWND window, int bar) {
    if (!IsWindowScrollBarShown(window, bar) || !IsWindowScrollBarEnabled(window, bar)) return false;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(window, bar, &info)) return false;
    // Range 0 to 99 holds 100 units: a page of 100 covers it and hides the bar, a page of 99 shows
    // it. The 64-bit sum keeps a very wide range from overflowing.
    return info.nMax > info.nMin && static_cast<long long>(info.nMax) - info.nMin + 1 > info.nPage;
}

}  // namespace

// Defined here because unique_ptr needs the complete CSkinScrollBarEx, which the header only
// declares.
CGridOwnScrollBars::CGridOwnScrollBars() = default;
CGridOwnScrollBars::~CGridOwnScrollBars() = default;

bool CGridOwnScrollBars::Create(CWnd& grid) {
    if (m_bars[SB_HORZ] && m_bars[SB_VERT]) return true;
    if (!m_skin.IsCreated() && !m_skin.LoadBitmap(kSkinScrollBarBitmap)) return false;
    for (int bar : {SB_HORZ, SB_VERT}) {
        // A bar kept from an earlier attempt that failed halfway is not made twice.
        if (m_bars[bar]) continue;
        auto control = std::make_unique<CSkinScrollBarEx>();
        // Hidden until placed; the bar reports to its parent, the grid.
        if (!control->Create(WS_CHILD | (bar == SB_VERT ? SBS_VERT : SBS_HORZ), CRect(0, 0, 0, 0), &grid,
                             kBarIds[bar]))
            return false;
        control->SetBitmap(&m_skin);
        m_bars[bar] = std::move(control);
    }
    return true;
}

bool CGridOwnScrollBars::Sync(CWnd& grid, bool hosted) {
    const HWND window = grid.GetSafeHwnd();
    if (!window) return false;
    bool want[2] = {!hosted && Wanted(window, SB_HORZ), !hosted && Wanted(window, SB_VERT)};
    // Create succeeds only with both controls present, so a set m_shown entry implies a control;
    // the insets dereference on that ground.
    if ((want[SB_HORZ] || want[SB_VERT]) && !Create(grid)) want[SB_HORZ] = want[SB_VERT] = false;
    const bool changed = want[SB_HORZ] != m_shown[SB_HORZ] || want[SB_VERT] != m_shown[SB_VERT];
    m_shown[SB_HORZ] = want[SB_HORZ];
    m_shown[SB_VERT] = want[SB_VERT];
    for (int bar : {SB_HORZ, SB_VERT}) {
        CSkinScrollBarEx* control = m_bars[bar].get();
        // A thumb being dragged keeps its own place until it is let go.
        if (!control || !want[bar] || control->IsDragging()) continue;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        if (!::GetScrollInfo(window, bar, &info)) continue;
        const SCROLLINFO& now = control->ScrollState();
        // Equal state is skipped to spare a repaint on every call.
        if (now.nMin == info.nMin && now.nMax == info.nMax && now.nPage == info.nPage && now.nPos == info.nPos)
            continue;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        control->SetScrollInfo(&info, FALSE);
        control->Invalidate();
    }
    // Runs even when nothing changed above, as the client rectangle may have. It needs the new
    // m_shown for its insets.
    Place(grid);
    return changed;
}

void CGridOwnScrollBars::Place(CWnd& grid) {
    CRect client;
    grid.GetClientRect(&client);
    const int right = RightInset(), bottom = BottomInset();
    // With both bars shown the corner square belongs to neither. For a 400 by 300 client and cells
    // of 16, the horizontal bar spans x 0 to 384 and the vertical one y 0 to 284.
    const CRect rects[2] = {CRect(client.left, client.bottom - bottom, client.right - right, client.bottom),
                            CRect(client.right - right, client.top, client.right, client.bottom - bottom)};
    for (int bar : {SB_HORZ, SB_VERT}) {
        CSkinScrollBarEx* control = m_bars[bar].get();
        if (!control || !control->GetSafeHwnd()) continue;
        if (!m_shown[bar]) {
            if (control->IsWindowVisible()) control->ShowWindow(SW_HIDE);
            continue;
        }
        CRect now;
        control->GetWindowRect(&now);
        grid.ScreenToClient(&now);
        if (now != rects[bar]) control->MoveWindow(&rects[bar], TRUE);
        // SW_SHOWNA shows the bar without activating it.
        if (!control->IsWindowVisible()) control->ShowWindow(SW_SHOWNA);
    }
}

int CGridOwnScrollBars::RightInset() const { return m_shown[SB_VERT] ? m_bars[SB_VERT]->CellSize() : 0; }

int CGridOwnScrollBars::BottomInset() const { return m_shown[SB_HORZ] ? m_bars[SB_HORZ]->CellSize() : 0; }

CSkinScrollBarEx* CGridOwnScrollBars::Shown(int bar) const {
    return (bar == SB_HORZ || bar == SB_VERT) && m_shown[bar] ? m_bars[bar].get() : nullptr;
}
