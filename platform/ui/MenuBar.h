// CMenuBarCtrl: a frame's menu bar as a control bar. It shows the top-level
// items of a menu as cells in one row; a press on a cell (or Alt with the
// cell's mnemonic letter) runs the command-update handlers of the owner
// frame for the cell's popup, shows the popup below the cell and posts the
// chosen command to the frame as WM_COMMAND.
//
// The owner may install painter and mouse callbacks so that the bar also
// serves as the window's caption: a background painter (display mode 4), a
// title painter (mode 0), a painter of title buttons at the right end with
// their mouse handler, a left-area painter and a mouse handler of the rest
// of the bar. Where the title painter paints nothing, the bar writes its
// frame's window text in the space right of the cells.
#pragma once

#include <vector>

#include "platform/ui/BarPaintManager.h"
#include "platform/ui/ControlBar.h"

class CMenu;

class CMenuBarCtrl : public CControlBar {
    DECLARE_DYNAMIC(CMenuBarCtrl)
public:
    // Display modes: 0 normal, 3 hidden (the menu is shown elsewhere; a bar
    // shown anyway collapses at its next paint), 4 drawn inside a
    // browser-style bar, 5 a child of the HTML menu bar (its background is
    // the paint manager's; after its menu changes the bar posts WM_SIZE to
    // its parent, whose layout depends on GetContentSize).
    enum { kModeNormal = 0, kModeHidden = 3, kModeEmbedded = 4, kModeHtmlBar = 5 };

    // Callback signatures as the bar calls them. Areas are client
    // rectangles of the bar with their top at 0.
    struct Painters {
        int (*background)(CDC* dc, RECT* area) = nullptr;
        // areaKind 1: the bar is the window's caption row. Called with the
        // bar's client area; a painter that paints (returns non-zero) leaves
        // in *area the rectangle its title texts took, empty for none.
        int (*title)(CDC* dc, RECT* area, int areaKind, LPCTSTR title, LPCTSTR page) = nullptr;
        int (*buttons)(CDC* dc, RECT* area) = nullptr;
        int (*buttonMouse)(CMenuBarCtrl* bar, int x, int y, UINT flags, int reserved, UINT message) = nullptr;
        // request 0: the width of the left area; 1: paint it.
        int (*leftArea)(CDC* dc, RECT* area, int request, int reserved1, int reserved2) = nullptr;
        // messageAndArea: the message in the low word, the area kind (1) in the high word.
        int (*mouse)(CMenuBarCtrl* bar, int reserved1, int x, int y, int reserved2, UINT messageAndArea) = nullptr;
    };

    CMenuBarCtrl();
    ~CMenuBarCtrl() override;

    // The menu shown (not owned); null shows no cells.
    void SetMenu(HMENU hMenu);
    HMENU GetMenu() const { return m_hMenu; }
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_displayMode; }
    // The least size of a cell; a longer text widens its cell.
    void SetCellSize(int width, int height);
    CSize GetCellSize() const { return {m_cellWidth, m_cellHeight}; }
    void SetPainters(const Painters& painters);
    const Painters& GetPainters() const { return m_painters; }
    // Room kept before the cells (for a caption icon) and for the title
    // buttons at the right end.
    void SetLeadingWidth(int width);
    void SetButtonAreaWidth(int width);

    // ---- Layout (client coordinates) ----------------------------------------
    int GetCellCount() const;
    CRect GetCellRect(int index) const;
    // The cell under a point, -1 for none.
    int HitTestCell(CPoint point) const;
    CRect GetLeftAreaRect() const;
    CRect GetCaptionRect() const;
    // The part of the caption space a title may take: clear of the cells
    // and of every button by a few pixels; empty when nothing fits.
    CRect GetTitleRoom() const;
    // Where the title was written at the last paint, empty for none.
    CRect GetTitleRect() const { return m_titleRect; }
    CRect GetButtonAreaRect() const;
    // The cells and the window buttons of a maximised page frame together:
    // their widths and the tallest one.
    CSize GetContentSize() const;

    // ---- Window buttons of a maximised page frame -----------------------------
    // Laid out left of the button area while the frame's active MDI child is
    // maximised (none otherwise); a click runs the button's system command on
    // the child. The pressed and hot buttons, -1 for none.
    MdiButtonsLayout GetMdiButtonsLayout() const;
    int MdiButtonAt(CPoint point) const;

    // Opens the cell's popup under it (or sends a plain item's command);
    // returns the command chosen, 0 for none.
    UINT TrackCell(int index);
    // Alt with a cell's mnemonic opens that cell; TRUE when taken.
    BOOL TranslateMenuKey(const MSG* pMsg);

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The frame that takes the bar's commands: the nearest frame above it,
    // else its parent.
    CWnd* CommandTarget() const;
    void PaintCells(CDC& dc);
    void PaintMdiButtons(CDC& dc);
    void RunMdiButton(int button);
    // Invalidates the bar when the active child's buttons change.
    void CheckMdiState();
    void Layout() const;
    int LeftAreaWidth() const;
    void PaintFrameIcon(CDC& dc, HICON icon) const;
    // The frame's window text, shortened with "..." to fit the title room,
    // centred in it.
    void PaintWindowTitle(CDC& dc);
    // Sends a mouse message to the title-button or bar callback; the result.
    int RouteMouse(UINT message, UINT nFlags, CPoint point);

    HMENU m_hMenu = nullptr;
    int m_displayMode = kModeNormal;
    int m_cellWidth = 64;
    int m_cellHeight = 19;
    int m_leadingWidth = 0;
    int m_buttonAreaWidth = 0;
    int m_hotCell = -1;
    int m_openCell = -1;
    int m_hotMdiButton = -1;
    int m_pressedMdiButton = -1;
    HWND m_mdiChild = nullptr;
    DWORD m_mdiState = 0;
    Painters m_painters;
    CRect m_titleRect;
    mutable std::vector<CRect> m_cells;
    mutable bool m_layoutValid = false;
    mutable int m_layoutWidth = -1;
};
