// Control bars: child windows docked along an edge of their frame. A frame's
// RecalcLayout sends WM_SIZEPARENT to each visible child but its pane; a
// docked bar takes its height from the top or the bottom of the space left
// (by its alignment) and moves there, so the pane (the MDI client or view)
// gets what remains. A floating bar takes no space and stays where it was
// placed. The creation style mixes window styles (high word) with the
// CBRS_ bar styles (low word and CBRS_GRIPPER), as the system passes them.
//
// A docked bar with caption buttons (GetCaptionButtons) draws a caption
// strip of kFloatingCaptionHeight pixels along the top of its caption area
// (the client area; less the sizing edge for the docking kit's bars): its
// window text, then the options button and the close box at the right end,
// as the floating bar's tool window draws its band, with the paint
// manager's tips "配置..." and "关闭". The close box hides the bar through
// its frame; the options button shows "显示/隐藏" with the frame's bars
// (nothing when there are none). The strip is painted after the bar's own
// painting, so a bar keeps its children and its drawing below it.
#pragma once

#include <memory>

#include "platform/ui/BarPaintManager.h"
#include "platform/ui/Wnd.h"

#define CBRS_FLOATING 0x0001
#define CBRS_SIZE_FIXED 0x0002
#define CBRS_SIZE_DYNAMIC 0x0004
#define CBRS_HIDE_INPLACE 0x0008
#define CBRS_TOOLTIPS 0x0010
#define CBRS_FLYBY 0x0020
#define CBRS_FLOAT_MULTI 0x0040
#define CBRS_BORDER_3D 0x0080
#define CBRS_BORDER_LEFT 0x0100
#define CBRS_BORDER_TOP 0x0200
#define CBRS_BORDER_RIGHT 0x0400
#define CBRS_BORDER_BOTTOM 0x0800
#define CBRS_ALIGN_LEFT 0x1000
#define CBRS_ALIGN_TOP 0x2000
#define CBRS_ALIGN_RIGHT 0x4000
#define CBRS_ALIGN_BOTTOM 0x8000
#define CBRS_ALIGN_ANY 0xF000
#define CBRS_NOALIGN 0x0000
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_GRIPPER 0x00400000
#define CBRS_ALL 0x0040FFFF

// Dock places of a frame.
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

class CFrameWnd;
class CToolTipCtrl;

// The bit of a caption button in GetCaptionButtons.
constexpr UINT CaptionButtonBit(BarCaptionButton button) { return 1u << static_cast<unsigned>(button); }

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    // Creates the bar as a child of pParent; the CBRS_ bits of dwStyle
    // become the bar style, the others the window style (WS_CHILD added).
    BOOL CreateBar(CWnd* pParent, DWORD dwStyle, UINT nID);

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle & CBRS_ALL; }
    // The sides the bar may dock at (CBRS_ALIGN_*); 0 keeps it floating only.
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    BOOL IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    // Whether the bar takes part in its frame's layout (a bar taken out of
    // it stays where it is put).
    void SetInLayout(BOOL inLayout) { m_inLayout = inLayout; }
    BOOL IsInLayout() const { return m_inLayout; }

    // The thickness of a docked bar across its edge (height for top and
    // bottom bars); the frame lays it out again when it changes.
    void SetBarHeight(int height);
    int GetBarHeight() const { return m_barHeight; }
    // The bar's size when docked: the width (or height) offered and the
    // bar's own thickness.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);

    // The frame the bar belongs to (its parent frame), null when none.
    CFrameWnd* GetDockingFrame() const;
    // A dockable bar that floats docks again, a docked one floats where it
    // is; FALSE for a bar without docking sides or frame.
    BOOL ToggleDocking();

    // The caption buttons the bar shows while docked (CaptionButtonBit);
    // none for a plain bar.
    virtual UINT GetCaptionButtons() const { return 0; }
    // The docked caption strip and its buttons in client coordinates; empty
    // while the bar floats or has no caption buttons.
    CRect GetCaptionRect() const;
    CRect GetCaptionButtonRect(BarCaptionButton button) const;
    // The tip the caption strip shows now; empty while none.
    CString GetCaptionTipText() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    // The part of the client area the caption strip lies at the top of.
    virtual CRect GetCaptionArea() const;
    // WM_SIZEPARENT: takes the bar's place from the layout rectangle.
    virtual void OnSizeParent(struct AFX_SIZEPARENTPARAMS* layout);

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    int m_barHeight = 22;
    BOOL m_inLayout = TRUE;

private:
    // The caption strip's mouse messages; true when the strip took one.
    bool OnCaptionMouse(UINT message, CPoint point);
    void PlaceCaptionTips();
    std::unique_ptr<CToolTipCtrl> m_captionTips;
};
