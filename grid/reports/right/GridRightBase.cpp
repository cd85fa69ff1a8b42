/*
 * Adapts the report grid to a table inside a panel, and gives hosts the helpers that create it,
 * collect its requests and step its rows. The stock comes from a page found through the parent
 * windows, not from a row. Double clicks and the numeric-pad plus and minus are sent to the
 * parent. CreateHostGrid has to succeed first: the other helpers do nothing for a grid without a
 * window.
 */
#include "grid/reports/right/GridRightBase.h"

#include <algorithm>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/VqView.h"
#include "chart/framework/PanelRequest.h"
#include "chart/panels/DefRightBase.h"
#include "chart/framework/PageHostFrame.h"

IMPLEMENT_DYNCREATE(CGridRightBase, CVqGridTable)

namespace {
constexpr SHORT kRightTableFont = 2023;  // "右边小图表格字体"
}  // namespace

CFont* CGridRightBase::GetCustomFont() {
    CEnvValueItem* item = GetEnvironment()->FindFontItem(kRightTableFont);
    return item ? item->font.get() : nullptr;
}

CVqView* CGridRightBase::GetStockPage() {
    // A panel page that sits inside another page (a split page's unit)
    // shows its own stock, whichever unit the frame has in front.
    CVqView* page = nullptr;
    // The first view met on the way up is only a candidate; a second one above it proves the
    // nesting, and the inner view is returned. With a single view the loop runs out and the
    // frame's command view decides.
    for (CWnd* up = GetParent(); up; up = up->GetParent()) {
        auto* view = dynamic_cast<CVqView*>(up);
        if (!view) continue;
        if (page) return page;
        page = view;
    }
    CPageHostFrame* frame = GetParentChildFrame();
    return frame ? dynamic_cast<CVqView*>(frame->GetCommandView()) : nullptr;
}

const StockInfo* CGridRightBase::GetCurrentStockInfo() {
    CVqView* page = GetStockPage();
    return page ? page->GetCurrentStock() : nullptr;
}

void CGridRightBase::OnLButtonDown(UINT flags, CPoint point) { CVqGridCtrl::OnLButtonDown(flags, point); }

void CGridRightBase::OnChar(UINT ch, UINT repeat, UINT flags) {
    if (dynamic_cast<CDefRightBase*>(GetParent())) return;
    CVqGridTable::OnChar(ch, repeat, flags);
}

void CGridRightBase::OnLButtonDblClk(UINT flags, CPoint point) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_LBUTTONDBLCLK, flags, MAKELPARAM(point.x, point.y));
    // Calling CWnd directly passes over the grid classes' own double-click handling.
    CWnd::OnLButtonDblClk(flags, point);
}

void CGridRightBase::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_ADD || key == VK_SUBTRACT) {
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, key, 0);
        return;
    }
    CVqGridTable::OnKeyDown(key, repeat, flags);
}

BOOL StepRightGridRow(CVqGridCtrl* grid, UINT key) {
    if (!grid || !grid->GetSafeHwnd()) return FALSE;
    const CellRange visible = grid->GetVisibleCellRange();
    // Every key but VK_DOWN counts as up: a first visible row of 5 gives row 4, and 0 stays 0.
    const int row = key == VK_DOWN ? visible.maxRow : std::max(visible.minRow - 1, 0);
    grid->SetFocusCell(row, visible.minCol);
    grid->EnsureRangeVisible(row, visible.minCol, -1, -1);
    grid->SendMessage(WM_VSCROLL, key == VK_DOWN ? SB_LINEDOWN : SB_LINEUP, 0);
    grid->RefreshLayout(FALSE);
    return TRUE;
}

BOOL CreateHostGrid(CVqGridTable& grid, CWnd* host, UINT id, const GridSetup& setup) {
    if (!host || !host->GetSafeHwnd()) return FALSE;
    // Cleared before the window exists, because the host owns the object.
    grid.m_autoDelete = 0;
    if (!grid.Create(CRect(0, 0, 0, 0), host, id, kRightGridStyle)) return FALSE;
    grid.SetupGrid(setup);
    return TRUE;
}

LRESULT CollectPanelRequest(CVqGridTable* grid, int panelId, WPARAM wParam, LPARAM lParam, bool withLists) {
    auto* record = reinterpret_cast<PanelRequestRecord*>(lParam);
    if (!record || wParam != static_cast<WPARAM>(panelId) || record->kind != panelId) return -1;
    if (!grid || !grid->GetSafeHwnd()) return 0;
    RequestPackets further;
    int length = 0;
    BYTE* packet = grid->MakeRequest(nullptr, static_cast<BYTE>(record->serial), &length, 0, nullptr,
                                     withLists && record->packets ? &further : nullptr);
    // Has to come before the loop below, which moves the further packets out; a null packet is
    // noted too.
    grid->NoteRequest(packet, length, &further);
    if (withLists && record->packets)
        for (auto& extra : further.packets) record->packets->push_back(std::move(extra));
    if (!packet) return 0;
    // The buffer belongs to this function, so its bytes are copied before the delete, which also
    // runs for a length of 0.
    if (record->result && length > 0) record->result->assign(packet, packet + length);
    delete[] packet;
    return length > 0 ? 1 : 0;
}
