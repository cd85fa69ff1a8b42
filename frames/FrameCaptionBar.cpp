/*
 * Turns mouse presses on a bar into caption actions of its parent frame. MakeOnFrame registers the
 * empty template before it creates the bar; the mouse handlers then reach the frame through
 * GetParent and finish with the plain CDialogBar handling.
 */
#include "frames/FrameCaptionBar.h"

#include "frames/ChildFrame.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Frame.h"

namespace {
constexpr UINT kNothingCommand = 10070;

// The bar's template holds no controls.
void RegisterBarTemplate() {
    if (FindDialogTemplate(CFrameCaptionBar::kId)) return;
    DialogTemplate t;
    t.id = CFrameCaptionBar::kId;
    t.style = WS_CHILD;
    t.rect = RECT{0, 0, 0, 0};
    RegisterDialogTemplate(std::move(t));
}
}  // namespace

CFrameCaptionBar::CFrameCaptionBar() { m_sizeDefault = CSize(kHeight, kHeight); }

CFrameCaptionBar* CFrameCaptionBar::MakeOnFrame(CFrameWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    RegisterBarTemplate();
    auto* bar = new CFrameCaptionBar;
    bar->m_bAutoDelete = true;
    if (!bar->Create(frame, kId, kStyle | WS_VISIBLE, kId)) {
        // m_bAutoDelete ties the object to its window, so it is deleted by hand only when no
        // window exists; otherwise it could be freed twice.
        if (!bar->GetSafeHwnd()) delete bar;
        return nullptr;
    }
    bar->m_sizeDefault = CSize(kHeight, kHeight);
    return bar;
}

BOOL CFrameCaptionBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kNothingCommand) return TRUE;
    return CDialogBarBase::OnCommand(wParam, lParam);
}

void CFrameCaptionBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // Posted, not sent, so this handler can return before the frame starts its drag loop.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    CDialogBar::OnLButtonDown(nFlags, point);
}

void CFrameCaptionBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParent())) frame->TogglePlacement();
    // The bar never floats: the plain dialog bar's double click, not the docking toggle.
    CDialogBar::OnLButtonDblClk(nFlags, point);
}

// Constructing the paint context validates the window; without it WM_PAINT would keep coming.
void CFrameCaptionBar::OnPaint() { CPaintDC dc(this); }
