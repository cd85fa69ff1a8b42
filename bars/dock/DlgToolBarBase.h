// CDlgToolBarBase: the resizable side bar of a frame window. A bar docks on
// one edge of its frame (its side, one of the CBRS_ALIGN_ values) and has a
// size across that edge: the width of a left or right bar, the height of a
// top or bottom bar. The frame's layout takes that size from the current
// size (m_sizeDefault); the saved size keeps a copy for re-docking.
//
// A bar created with CBRS_HIDE_INPLACE (0x0008) is resizable: the user drags
// its sizing edge (5 pixels on the frame side) while the mouse is captured,
// and its menu offers the zoom commands. "Closed" is a size, not a state: a
// closed resizable bar stays visible, 1 pixel across; a closed fixed bar is
// 0 pixels. Bar commands 100-116 (WM_COMMAND to the bar) open, close, zoom
// and move it; the bar menu (ShowBarMenu) lists them.
//
// Key-down and character messages aimed at the bar itself go to the active
// page frame's page, so typing while a bar has the focus reaches the page.
#pragma once

#include <vector>

#include "controls/DialogBarBase.h"
#include "platform/CString.h"

struct StockInfo;

class CDlgToolBarBase : public CDialogBarBase {
    DECLARE_DYNAMIC(CDlgToolBarBase)
public:
    // Bar flags.
    static constexpr DWORD kSideLeft = CBRS_ALIGN_LEFT;
    static constexpr DWORD kSideTop = CBRS_ALIGN_TOP;
    static constexpr DWORD kSideRight = CBRS_ALIGN_RIGHT;
    static constexpr DWORD kSideBottom = CBRS_ALIGN_BOTTOM;
    static constexpr DWORD kSides = CBRS_ALIGN_ANY;
    static constexpr DWORD kResizable = CBRS_HIDE_INPLACE;
    static constexpr DWORD kRestoreSavedSize = 0x0004;
    // GetSizingRect modes.
    static constexpr int kMenuBox = 0;
    static constexpr int kSizingEdge = 1;
    static constexpr int kContentArea = 2;
    static constexpr int kSizingThickness = 5;
    // Bar commands.
    enum : UINT {
        kCmdClose = 100,
        kCmdOpen = 101,
        kCmdZoom30 = 102,
        kCmdZoom50 = 103,
        kCmdZoom75 = 104,
        kCmdZoom100 = 105,
        kCmdDockTop = 106,
        kCmdDockBottom = 107,
        kCmdDockLeft = 108,
        kCmdDockRight = 109,
        kCmdNothing = 110,
        kCmdToggleBar1001 = 111,
        kCmdToggleBar1004 = 114,
        kCmdHideDocked = 115,
        kCmdRelayout = 116,
        kCmdCloseButton = 512,
    };
    static constexpr UINT kChecked = 8;  // MF_CHECKED

    // One entry of the bar menu; id 0 is a separator.
    struct MenuEntry {
        CString text;
        UINT id = 0;
        UINT check = 0;
    };

    CDlgToolBarBase();
    ~CDlgToolBarBase() override;

    // Creates the bar window on the frame (the template is not read: the
    // bar keeps the size it was constructed with). The CBRS_ bits of nStyle
    // give the side and the resizable flag.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) override;

    DWORD TestBarFlags(DWORD bits) const { return m_dwBarFlags & bits; }
    DWORD GetSide() const { return m_dwBarFlags & kSides; }
    CSize GetCurrentSize() const { return m_sizeDefault; }
    CSize GetSavedSize() const { return m_sizeSaved; }
    // The size across the bar's edge; 1 for a bar without side.
    int GetSizeAcross() const;

    // ---- operations the bars override ----
    // Called by the page frame after a change of settings; 0.
    virtual LRESULT OnRefreshSettings(WPARAM wParam, LPARAM lParam);
    // Shows the bar menu at the cursor (the arguments are not used).
    virtual void ShowBarMenu(int x, int y);
    // Carries out a bar command (100-116); nothing without a window.
    virtual void ExecuteBarCommand(UINT id);
    // Visible and more than 1 pixel across its edge.
    virtual BOOL IsBarOpen();
    // -1 toggles, 0 closes an open bar, 5 opens a closed one.
    virtual void ShowBar(int mode);
    // The page's chart type changed: with show, the bar opens again (at its
    // saved size when it was open); without, it closes. Nothing happens
    // when the type is the one seen last and the bar already is that way.
    virtual void UpdateDockSide(int show, int pageType, const StockInfo* stock);
    virtual void ReleaseContent();
    virtual void DrawBar(CDC* pDC, const CRect& rect);
    // Changes rect (the client rectangle) into the sizing edge (mode 1),
    // the menu box (mode 0) or the content area (mode 2); mode 1 returns the
    // sizing cursor's id, the others 0.
    virtual UINT GetSizingRect(CRect& rect, int thickness, int mode);
    virtual void LayoutContent();
    // The client size of parent, or of the bar's parent frame; 0 x 0 else.
    virtual void GetParentClientSize(CSize& size, CWnd* parent);
    // The size an opened bar takes: the parent frame's client size.
    virtual void GetDefaultSize(CSize& size);
    // kChecked or 0 for a bar command.
    virtual UINT GetBarCommandCheck(UINT id);
    virtual void OnUserResized();
    virtual void ToggleBar();
    virtual BOOL HasCloseButton();
    virtual void OnMarketChanged(int marketType);
    // Whether the menu offers the left and right sides (the status bar
    // belongs at the top or the bottom).
    virtual BOOL OffersSideDocking();

    // The bar menu's entries as ShowBarMenu shows them.
    std::vector<MenuEntry> BuildBarMenu();
    // The frame's bar map that the bar belongs to is kept by the frame; the
    // menu asks it for the bars of kinds 0x1001-0x1004 through this hook
    // (null: none).
    using KindLookup = CDlgToolBarBase* (*)(CDlgToolBarBase* sibling, WORD kind);
    static void SetKindLookup(KindLookup lookup);
    // The page type last seen by UpdateDockSide (-1 at start).
    static int LastPageType();
    static void ResetLastPageType();
    // Whether the sizing drag runs.
    BOOL IsSizing() const { return m_drag.active; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;

    // The bar lays itself out, the frame lays out its bars again, the saved
    // size follows the current one, then the content is placed.
    void ApplySizeChange();
    // Sets the size across the edge (the current size's width or height).
    void SetSizeAcross(int size);

    CSize m_sizeSaved{1, 1};
    DWORD m_dwBarFlags = 0;

private:
    struct Drag {
        bool active = false;
        CPoint start;      // bar client coordinates
        CPoint offset;     // last offset from start
        bool lineShown = false;
        CPoint line;       // main-window client coordinates of the line drawn
    };
    void BeginDrag(CPoint point);
    void TrackDrag(CPoint point);
    // Applies the last offset (also on Escape or a lost capture).
    void EndDrag();
    void InvertTrackingLine(CPoint at);
    CWnd* MainWindow() const;
    static void WatchEscape(const MSG& msg);

    Drag m_drag;
};
