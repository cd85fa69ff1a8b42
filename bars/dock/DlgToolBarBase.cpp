#include "bars/dock/DlgToolBarBase.h"

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/MainFrameAccess.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/InputObserver.h"
#include "platform/ui/Menu.h"

IMPLEMENT_DYNAMIC(CDlgToolBarBase, CDialogBarBase)

namespace {

constexpr SHORT kInfoBackgroundColor = 83;  // 资讯背景颜色
constexpr SHORT kBackgroundColor = 4;       // 背景
constexpr UINT kDialogBarKindFirst = 0x1001;
// The page frame's command for the first dialog bar.
constexpr UINT kPageFrameBarCommand = 29875;

int g_lastPageType = -1;
CDlgToolBarBase::KindLookup g_kindLookup = nullptr;
// The bar whose sizing drag runs (one at a time: it holds the capture).
HWND g_draggingBar = nullptr;

COLORREF EnvColor(SHORT id, COLORREF fallback) {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env ? env->FindColorItem(id) : nullptr;
    return item ? item->color : fallback;
}

COLORREF Inverse(COLORREF color) { return ~color & 0x00FFFFFF; }

CFrameWnd* FrameParent(const CWnd* bar) { return dynamic_cast<CFrameWnd*>(bar->GetParent()); }

// The active page frame of the main window, or null.
CFrameWnd* ActivePageFrame() {
    auto* main = dynamic_cast<CMDIFrameWnd*>(GetMainFrameWnd());
    CFrameWnd* child = main ? main->MDIGetActive() : nullptr;
    return child && ::IsWindow(child->GetSafeHwnd()) ? child : nullptr;
}

bool IsBarCommand(UINT id) { return id >= CDlgToolBarBase::kCmdClose && id <= CDlgToolBarBase::kCmdRelayout; }

}  // namespace

CDlgToolBarBase::CDlgToolBarBase() { m_sizeDefault = CSize(1, 1); }

CDlgToolBarBase::~CDlgToolBarBase() {
    if (g_draggingBar && g_draggingBar == m_hWnd) g_draggingBar = nullptr;
}

BOOL CDlgToolBarBase::Create(CWnd* pParentWnd, UINT, UINT nStyle, UINT nID) {
    if (!pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
    m_dwStyle = nStyle & CBRS_ALL;
    m_barHeight = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? m_sizeDefault.cx : m_sizeDefault.cy;
    const DWORD windowStyle = (nStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
    if (!CWnd::Create(nullptr, nullptr, windowStyle & ~static_cast<DWORD>(WS_VISIBLE), CRect(0, 0, 0, 0), pParentWnd,
                      nID))
        return FALSE;
    m_dwBarFlags &= ~(kSides | kResizable);
    if (nStyle & 0x2800) m_dwBarFlags |= kSideTop;
    else if (nStyle & 0x8200) m_dwBarFlags |= kSideBottom;
    else if (nStyle & 0x1400) m_dwBarFlags |= kSideLeft;
    else if (nStyle & 0x4100) m_dwBarFlags |= kSideRight;
    if (nStyle & kResizable) m_dwBarFlags |= kResizable;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    if (nStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
    return TRUE;
}

int CDlgToolBarBase::GetSizeAcross() const {
    if (m_dwBarFlags & (kSideTop | kSideBottom)) return m_sizeDefault.cy;
    if (m_dwBarFlags & (kSideLeft | kSideRight)) return m_sizeDefault.cx;
    return 1;
}

void CDlgToolBarBase::SetSizeAcross(int size) {
    if (m_dwBarFlags & (kSideTop | kSideBottom)) m_sizeDefault.cy = size;
    else if (m_dwBarFlags & (kSideLeft | kSideRight)) m_sizeDefault.cx = size;
}

// ---- the operations the bars override ------------------------------------------------------

LRESULT CDlgToolBarBase::OnRefreshSettings(WPARAM, LPARAM) { return 0; }
void CDlgToolBarBase::ReleaseContent() {}
void CDlgToolBarBase::DrawBar(CDC*, const CRect&) {}
void CDlgToolBarBase::LayoutContent() {}
void CDlgToolBarBase::OnUserResized() {}
void CDlgToolBarBase::ToggleBar() { ShowBar(-1); }
BOOL CDlgToolBarBase::HasCloseButton() { return FALSE; }
void CDlgToolBarBase::OnMarketChanged(int) {}
BOOL CDlgToolBarBase::OffersSideDocking() { return TRUE; }

BOOL CDlgToolBarBase::IsBarOpen() {
    return GetSafeHwnd() && (GetStyle() & WS_VISIBLE) && GetSizeAcross() > 1;
}

void CDlgToolBarBase::ShowBar(int mode) {
    const BOOL open = IsBarOpen();
    if (mode == -1) ExecuteBarCommand(open ? kCmdClose : kCmdOpen);
    else if (mode == 0 && open) ExecuteBarCommand(kCmdClose);
    else if (mode == 5 && !open) ExecuteBarCommand(kCmdOpen);
}

void CDlgToolBarBase::GetParentClientSize(CSize& size, CWnd* parent) {
    size = CSize(0, 0);
    CWnd* of = parent ? parent : FrameParent(this);
    if (!of || !of->GetSafeHwnd()) return;
    CRect client;
    of->GetClientRect(&client);
    size = client.Size();
}

void CDlgToolBarBase::GetDefaultSize(CSize& size) { GetParentClientSize(size, nullptr); }

UINT CDlgToolBarBase::GetSizingRect(CRect& rect, int thickness, int mode) {
    const DWORD side = GetSide();
    if (!side) return mode == kSizingEdge ? IDC_ARROW : 0;
    const bool vertical = (side & (kSideLeft | kSideRight)) != 0;
    switch (mode) {
    case kSizingEdge:
        if (side == kSideLeft) rect.left = rect.right - thickness;
        else if (side == kSideRight) rect.right = rect.left + thickness;
        else if (side == kSideTop) rect.top = rect.bottom - thickness;
        else rect.bottom = rect.top + thickness;
        return vertical ? IDC_SIZEWE : IDC_SIZENS;
    case kMenuBox:
        if (side == kSideRight) rect.right = rect.left + thickness;
        else rect.left = rect.right - thickness;
        if (side == kSideBottom) rect.bottom = rect.top + thickness;
        else rect.top = rect.bottom - thickness;
        return 0;
    case kContentArea:
        if (side == kSideLeft) rect.bottom -= thickness, rect.right -= 1;
        else if (side == kSideRight) rect.bottom -= thickness, rect.left += 1;
        else if (side == kSideTop) rect.right -= thickness, rect.bottom -= 1;
        else rect.right -= thickness, rect.top += 1;
        return 0;
    default: return 0;
    }
}

UINT CDlgToolBarBase::GetBarCommandCheck(UINT id) {
    if (id >= kCmdClose && id <= kCmdZoom100) {
        CSize parent;
        GetParentClientSize(parent, nullptr);
        const int whole = (m_dwBarFlags & (kSideTop | kSideBottom)) ? parent.cy : parent.cx;
        double factor = 1.0;
        if (id == kCmdZoom30) factor = 0.3;
        else if (id == kCmdZoom50) factor = 0.5;
        else if (id == kCmdZoom75) factor = 0.75;
        return GetSizeAcross() == static_cast<int>(whole * factor) ? kChecked : 0;
    }
    switch (id) {
    case kCmdDockTop: return GetSide() == kSideTop ? kChecked : 0;
    case kCmdDockBottom: return GetSide() == kSideBottom ? kChecked : 0;
    case kCmdDockLeft: return GetSide() == kSideLeft ? kChecked : 0;
    case kCmdDockRight: return GetSide() == kSideRight ? kChecked : 0;
    default: break;
    }
    if (id >= kCmdToggleBar1001 && id <= kCmdToggleBar1004) {
        CDlgToolBarBase* bar =
            g_kindLookup ? g_kindLookup(this, static_cast<WORD>(kDialogBarKindFirst + (id - kCmdToggleBar1001))) : nullptr;
        return bar && bar->IsBarOpen() ? kChecked : 0;
    }
    return 0;
}

std::vector<CDlgToolBarBase::MenuEntry> CDlgToolBarBase::BuildBarMenu() {
    std::vector<MenuEntry> entries;
    auto add = [&](const char* text, UINT id) { entries.push_back({CString(text), id, id ? GetBarCommandCheck(id) : 0}); };
    const bool open = IsBarOpen() != FALSE;
    add(open ? "关闭" : "打开", open ? kCmdClose : kCmdOpen);
    add("", 0);
    if (TestBarFlags(kResizable)) {
        add("放大到30%", kCmdZoom30);
        add("放大到50%", kCmdZoom50);
        add("放大到75%", kCmdZoom75);
        add("放大到100%", kCmdZoom100);
        add("", 0);
    }
    add("位于上部", kCmdDockTop);
    add("位于下部", kCmdDockBottom);
    if (OffersSideDocking()) {
        add("位于左边", kCmdDockLeft);
        add("位于右边", kCmdDockRight);
    }
    return entries;
}

void CDlgToolBarBase::ShowBarMenu(int, int) {
    if (!GetSafeHwnd()) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (const MenuEntry& entry : BuildBarMenu()) {
        if (!entry.id) menu.AppendMenu(MF_SEPARATOR);
        else menu.AppendMenu(MF_STRING | entry.check, entry.id, entry.text.GetString());
    }
    CPoint at;
    ::GetCursorPos(&at);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CDlgToolBarBase::ApplySizeChange() {
    CFrameWnd* frame = FrameParent(this);
    m_barHeight = (m_dwBarFlags & (kSideTop | kSideBottom)) ? m_sizeDefault.cy : m_sizeDefault.cx;
    if (frame) frame->RecalcLayout(TRUE);
    m_sizeSaved = m_sizeDefault;
    LayoutContent();
}

void CDlgToolBarBase::ExecuteBarCommand(UINT id) {
    if (!GetSafeHwnd()) return;
    if (id >= kCmdToggleBar1001 && id <= kCmdToggleBar1004) {
        const auto kind = static_cast<WORD>(kDialogBarKindFirst + (id - kCmdToggleBar1001));
        if (CDlgToolBarBase* bar = g_kindLookup ? g_kindLookup(this, kind) : nullptr) bar->ShowBar(-1);
        // Without its bar, 111 goes to the page frame in front as its command.
        else if (id == kCmdToggleBar1001)
            if (CFrameWnd* page = ActivePageFrame()) page->SendMessage(WM_COMMAND, kPageFrameBarCommand, 0);
        return;
    }
    if (id == kCmdHideDocked) {
        if (CFrameWnd* frame = FrameParent(this)) frame->ShowControlBar(this, FALSE, FALSE);
        return;
    }
    if (id == kCmdNothing) return;
    CFrameWnd* frame = FrameParent(this);
    if (!frame) return;
    if (id >= kCmdClose && id <= kCmdZoom100) {
        CSize parent;
        GetParentClientSize(parent, nullptr);
        const int whole = (m_dwBarFlags & (kSideTop | kSideBottom)) ? parent.cy : parent.cx;
        int size = whole;
        if (id == kCmdClose) {
            size = TestBarFlags(kResizable) ? 1 : 0;
        } else if (id == kCmdOpen) {
            CSize opened;
            GetDefaultSize(opened);
            size = (m_dwBarFlags & (kSideTop | kSideBottom)) ? opened.cy : opened.cx;
            frame->ShowControlBar(this, TRUE, FALSE);
        } else if (id == kCmdZoom30) {
            size = static_cast<int>(whole * 0.3);
        } else if (id == kCmdZoom50) {
            size = static_cast<int>(whole * 0.5);
        } else if (id == kCmdZoom75) {
            size = static_cast<int>(whole * 0.75);
        }
        if (size == GetSizeAcross()) return;
        SetSizeAcross(size);
    } else if (id >= kCmdDockTop && id <= kCmdDockRight) {
        CSize taken = m_sizeSaved;
        if (!TestBarFlags(kRestoreSavedSize)) GetDefaultSize(taken);
        frame->ShowControlBar(this, TRUE, FALSE);
        static constexpr DWORD kSideOf[] = {kSideTop, kSideBottom, kSideLeft, kSideRight};
        const DWORD side = kSideOf[id - kCmdDockTop];
        m_dwStyle = side;
        m_dwBarFlags = (m_dwBarFlags & ~kSides) | side;
        if (side & (kSideTop | kSideBottom)) m_sizeDefault.cy = taken.cy;
        else m_sizeDefault.cx = taken.cx;
    } else if (id != kCmdRelayout) {
        return;
    }
    ApplySizeChange();
}

void CDlgToolBarBase::UpdateDockSide(int show, int pageType, const StockInfo*) {
    const DWORD side = GetSide();
    UINT sideCommand = 0;
    if (side == kSideTop) sideCommand = kCmdDockTop;
    else if (side == kSideLeft) sideCommand = kCmdDockLeft;
    else if (side == kSideBottom) sideCommand = kCmdDockBottom;
    else if (side == kSideRight) sideCommand = kCmdDockRight;
    const int size = GetSizeAcross();
    const bool changed = pageType != g_lastPageType;
    if (changed) g_lastPageType = pageType;
    if (!sideCommand) return;
    if (show) {
        if (!changed && size > 1) return;
        if (size != 1) m_dwBarFlags |= kRestoreSavedSize;
        ExecuteBarCommand(sideCommand);
        m_dwBarFlags &= ~kRestoreSavedSize;
        return;
    }
    if (!changed && size == 1) return;
    ExecuteBarCommand(kCmdClose);
}

void CDlgToolBarBase::SetKindLookup(KindLookup lookup) { g_kindLookup = lookup; }
int CDlgToolBarBase::LastPageType() { return g_lastPageType; }
void CDlgToolBarBase::ResetLastPageType() { g_lastPageType = -1; }

// ---- messages ------------------------------------------------------------------------------

BOOL CDlgToolBarBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (IsBarCommand(id)) {
        ExecuteBarCommand(id);
        return TRUE;
    }
    if (id == kCmdCloseButton) {
        ToggleBar();
        return TRUE;
    }
    return CDialogBarBase::OnCommand(wParam, lParam);
}

BOOL CDlgToolBarBase::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg || pMsg->hwnd != m_hWnd) return CDialogBarBase::PreTranslateMessage(pMsg);
    const bool key = pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_UP && pMsg->wParam != VK_DOWN;
    if (!key && pMsg->message != WM_CHAR) return CDialogBarBase::PreTranslateMessage(pMsg);
    CFrameWnd* frame = ActivePageFrame();
    CView* page = frame ? frame->GetActiveView() : nullptr;
    if (!page || !::IsWindow(page->GetSafeHwnd())) return CDialogBarBase::PreTranslateMessage(pMsg);
    frame->SetActiveView(page, TRUE);
    page->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
}

int CDlgToolBarBase::OnCreate(LPCREATESTRUCT lpcs) { return CDialogBarBase::OnCreate(lpcs) == -1 ? -1 : 0; }

void CDlgToolBarBase::OnDestroy() {
    if (m_drag.active) {
        m_drag.active = false;
        g_draggingBar = nullptr;
        RemoveInputObserver(&CDlgToolBarBase::WatchEscape);
    }
    ReleaseContent();
    CDialogBarBase::OnDestroy();
}

void CDlgToolBarBase::OnSize(UINT nType, int cx, int cy) {
    CDialogBarBase::OnSize(nType, cx, cy);
    if (cx + cy > 0) LayoutContent();
}

void CDlgToolBarBase::OnPaint() {
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    DrawBar(&dc, client);
}

BOOL CDlgToolBarBase::OnEraseBkgnd(CDC* pDC) {
    if (!pDC) return TRUE;
    CRect client;
    GetClientRect(&client);
    const COLORREF back = EnvColor(kInfoBackgroundColor, RGB(0, 0, 0));
    pDC->FillSolidRect(&client, back);
    if (client.Height() > 1) {
        CBrush frame(Inverse(back));
        pDC->FrameRect(&client, &frame);
    }
    return TRUE;
}

void CDlgToolBarBase::OnMouseMove(UINT nFlags, CPoint point) {
    CDialogBarBase::OnMouseMove(nFlags, point);
    if (m_drag.active) {
        TrackDrag(point);
        return;
    }
    if (!GetSide() || !TestBarFlags(kResizable)) return;
    CRect edge;
    GetClientRect(&edge);
    const UINT cursor = GetSizingRect(edge, kSizingThickness, kSizingEdge);
    if (cursor && edge.PtInRect(point)) ::SetCursor(::LoadCursor(nullptr, cursor));
}

void CDlgToolBarBase::OnLButtonDown(UINT nFlags, CPoint point) {
    CDialogBarBase::OnLButtonDown(nFlags, point);
    CRect box;
    GetClientRect(&box);
    GetSizingRect(box, 0, kMenuBox);
    if (box.PtInRect(point)) {
        ShowBarMenu(point.x, point.y);
        return;
    }
    if (!GetSide() || !TestBarFlags(kResizable) || !ActivePageFrame()) return;
    CRect edge;
    GetClientRect(&edge);
    GetSizingRect(edge, kSizingThickness, kSizingEdge);
    if (edge.PtInRect(point)) BeginDrag(point);
}

void CDlgToolBarBase::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_drag.active) {
        TrackDrag(point);
        EndDrag();
        return;
    }
    CDialogBarBase::OnLButtonUp(nFlags, point);
}

void CDlgToolBarBase::OnRButtonUp(UINT nFlags, CPoint point) {
    if (m_drag.active) {
        EndDrag();
        return;
    }
    CDialogBarBase::OnRButtonUp(nFlags, point);
}

void CDlgToolBarBase::OnCaptureChanged(CWnd* pWnd) {
    // Another window took the mouse: the drag ends where it got to.
    if (m_drag.active) EndDrag();
    CDialogBarBase::OnCaptureChanged(pWnd);
}

// ---- the sizing drag -----------------------------------------------------------------------

CWnd* CDlgToolBarBase::MainWindow() const {
    CWnd* main = GetMainFrameWnd();
    return main && main->GetSafeHwnd() ? main : GetTopLevelParent();
}

void CDlgToolBarBase::BeginDrag(CPoint point) {
    m_drag = Drag{};
    m_drag.active = true;
    m_drag.start = point;
    g_draggingBar = m_hWnd;
    AddInputObserver(&CDlgToolBarBase::WatchEscape);
    SetCapture();
    ::SetCursor(::LoadCursor(nullptr, (GetSide() & (kSideLeft | kSideRight)) ? IDC_SIZEWE : IDC_SIZENS));
}

void CDlgToolBarBase::InvertTrackingLine(CPoint at) {
    CWnd* main = MainWindow();
    if (!main) return;
    CRect bar;
    GetWindowRect(&bar);
    main->ScreenToClient(&bar);
    CClientDC dc(main);
    CPen pen(PS_SOLID, 1, Inverse(EnvColor(kBackgroundColor, RGB(0, 0, 0))));
    CPen* oldPen = dc.SelectObject(&pen);
    const int oldRop = dc.SetROP2(R2_XORPEN);
    if (GetSide() & (kSideTop | kSideBottom)) {
        dc.MoveTo(bar.left, at.y);
        dc.LineTo(bar.right, at.y);
    } else {
        dc.MoveTo(at.x, bar.top);
        dc.LineTo(at.x, bar.bottom);
    }
    dc.SetROP2(oldRop);
    dc.SelectObject(oldPen);
}

void CDlgToolBarBase::TrackDrag(CPoint point) {
    ::SetCursor(::LoadCursor(nullptr, (GetSide() & (kSideLeft | kSideRight)) ? IDC_SIZEWE : IDC_SIZENS));
    m_drag.offset = CPoint(point.x - m_drag.start.x, point.y - m_drag.start.y);
    CPoint at = point;
    ClientToScreen(&at);
    if (CWnd* main = MainWindow()) main->ScreenToClient(&at);
    if (m_drag.lineShown) InvertTrackingLine(m_drag.line);
    InvertTrackingLine(at);
    m_drag.line = at;
    m_drag.lineShown = true;
}

void CDlgToolBarBase::EndDrag() {
    const Drag drag = m_drag;
    m_drag = Drag{};
    g_draggingBar = nullptr;
    RemoveInputObserver(&CDlgToolBarBase::WatchEscape);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (drag.lineShown) InvertTrackingLine(drag.line);
    const int dx = drag.offset.x, dy = drag.offset.y;
    if (!dx && !dy) return;
    const DWORD side = GetSide();
    if (side == kSideBottom) m_sizeDefault.cy -= dy;
    else if (side == kSideTop) m_sizeDefault.cy += dy;
    else if (side == kSideLeft) m_sizeDefault.cx += dx;
    else if (side == kSideRight) m_sizeDefault.cx -= dx;
    if (m_sizeDefault.cx < 1) m_sizeDefault.cx = 1;
    if (m_sizeDefault.cy < 1) m_sizeDefault.cy = 1;
    ApplySizeChange();
    OnUserResized();
}

void CDlgToolBarBase::WatchEscape(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE || !g_draggingBar) return;
    auto* bar = dynamic_cast<CDlgToolBarBase*>(CWnd::FromHandlePermanent(g_draggingBar));
    // Escape ends the drag at the offset reached.
    if (bar && bar->m_drag.active) bar->EndDrag();
}
