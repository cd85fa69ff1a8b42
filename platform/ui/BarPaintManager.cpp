/*
 * Gives the frame's bars their plain look and handles the menu that shows and hides them. The
 * painting hooks that return false leave the drawing to their caller, and a manager installed
 * through SetBarPaintManager can override each of them. AppendBarList numbers its entries by
 * position, and RunBarListCommand lists the frame's bars again to turn an id back into a bar. Both
 * therefore depend on ListFrameBars giving the same order each time.
 */
#include "platform/ui/BarPaintManager.h"

#include <algorithm>

#include "platform/SysColors.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"

namespace {

CBarPaintManager* g_installed = nullptr;

CBarPaintManager& PlainManager() {
    static CBarPaintManager plain;
    return plain;
}

}  // namespace

CBarPaintManager::~CBarPaintManager() = default;

CSize CBarPaintManager::MdiButtonSize(bool smallMetrics) const {
    CSize size;
    if (smallMetrics) {
        // With small buttons of 17 by 17 the side is 18 and the result 16 by 16; with 22 by 22 it
        // is 23 and the result 21 by 21.
        const int side = std::max(18, std::max(GetSystemMetrics(SM_CXSMSIZE), GetSystemMetrics(SM_CYSMSIZE)) + 1);
        size = CSize(side, side);
    } else {
        size = CSize(GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE));
    }
    return CSize(size.cx - 2, size.cy - 2);
}

bool CBarPaintManager::PaintMdiButtonFace(CDC*, MdiButton, const CRect&, bool, bool, const MdiButtonsLayout&) {
    return false;
}

bool CBarPaintManager::PaintBarBackground(CControlBar*, CDC*, const CRect&) { return false; }

bool CBarPaintManager::PaintCellFace(CDC*, const CRect&, const CString&, const BarCellState&) { return false; }

void CBarPaintManager::PaintCellBackground(CDC* dc, const CRect& cell, const BarCellState& state) {
    if (dc && (state.hot || state.pressed)) dc->FillSolidRect(&cell, GetSysColor(COLOR_HIGHLIGHT));
}

COLORREF CBarPaintManager::CellTextColor(const BarCellState& state) const {
    // Hot and pressed come before grayed, so the text fits the highlight fill of
    // PaintCellBackground.
    if (state.hot || state.pressed) return GetSysColor(COLOR_HIGHLIGHTTEXT);
    return GetSysColor(state.grayed ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

void CBarPaintManager::PaintDockArea(CControlBar*, CDC*, const CRect&) {}

CString CBarPaintManager::CaptionButtonTip(BarCaptionButton button) const {
    return button == BarCaptionButton::kClose ? "关闭" : "配置...";
}

bool CBarPaintManager::AppendBarList(CMenu* menu, CFrameWnd* frame) {
    if (!menu || !menu->GetSafeHmenu()) return false;
    CControlBar* bars[kBarListMax] = {};
    const int count = ListFrameBars(frame, bars, kBarListMax);
    if (count <= 0) return false;
    CMenu list;
    if (!list.CreatePopupMenu()) return false;
    for (int i = 0; i < count; ++i) {
        CString text;
        bars[i]->GetWindowText(text);
        const UINT check = bars[i]->IsWindowVisible() ? MF_CHECKED : MF_UNCHECKED;
        list.AppendMenu(MF_STRING | check, kBarListFirst + static_cast<UINT>(i), text.GetString());
    }
    // Detach releases the popup from the local CMenu, which ends here, while the handle lives on
    // in the parent menu.
    return menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(list.Detach()), "显示/隐藏") != FALSE;
}

void SetBarPaintManager(CBarPaintManager* manager) { g_installed = manager; }

CBarPaintManager& GetBarPaintManager() { return g_installed ? *g_installed : PlainManager(); }

BOOL RunBarListCommand(CFrameWnd* frame, UINT id) {
    if (id < kBarListFirst || id >= kBarListFirst + kBarListMax) return FALSE;
    CControlBar* bars[kBarListMax] = {};
    const int count = ListFrameBars(frame, bars, kBarListMax);
    const int index = static_cast<int>(id - kBarListFirst);
    // A bar may have gone since the menu was built, so an index beyond the present list is
    // refused.
    if (index >= count) return FALSE;
    frame->ShowControlBar(bars[index], !bars[index]->IsWindowVisible(), FALSE);
    return TRUE;
}
