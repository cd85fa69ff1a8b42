// CBarPaintManager: how the frame's bars look. One manager serves the whole
// process; the program installs its own (SetBarPaintManager) and the
// default one paints the plain look. The menu bar asks it for
//   - the window buttons of the active MDI child, shown at the menu bar's
//     right end while that child is maximised (their size and faces; a face
//     the manager declines is drawn as a plain push button),
//   - the background of a bar embedded in another bar (display mode 5),
//   - each cell's face and text colour;
// docked control bars ask it for the dock area behind them, floating bars
// for the tip of their close box, and bar menus for the list of the frame's
// bars ("显示/隐藏").
#pragma once

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CControlBar;
class CDC;
class CFrameWnd;
class CMDIChildWnd;
class CMenu;
class CMenuBarCtrl;

// The window buttons of a maximised MDI child in a menu bar, laid out once
// per paint or hit test: which buttons the child has, the size of one and
// of the whole group, and each button's rectangle (empty when absent), in
// the menu bar's client coordinates.
struct MdiButtonsLayout {
    CMDIChildWnd* child = nullptr;
    CMenuBarCtrl* bar = nullptr;
    CSize button;
    CSize total;
    bool initialised = false;
    bool close = false;
    bool maximise = false;
    bool minimise = false;
    bool help = false;
    CRect closeRect;
    CRect maximiseRect;
    CRect restoreRect;
    CRect minimiseRect;
    CRect helpRect;
};

enum class MdiButton { kClose, kMaximise, kRestore, kMinimise, kHelp };

// What a cell of the menu bar shows right now.
struct BarCellState {
    bool hot = false;
    bool pressed = false;  // its popup is open
    bool grayed = false;
};

// Caption buttons of bars.
enum class BarCaptionButton { kClose, kOptions };

class CBarPaintManager {
public:
    virtual ~CBarPaintManager();

    // The size of one MDI button: the caption button metrics less 2 in each
    // direction (small metrics: the larger of the small button's sides plus
    // 1, at least 18, less 2).
    virtual CSize MdiButtonSize(bool smallMetrics) const;
    // Paints a button's face at its rectangle; false declines, and the menu
    // bar draws the plain push button.
    virtual bool PaintMdiButtonFace(CDC* dc, MdiButton button, const CRect& rect, bool hot, bool pressed,
                                    const MdiButtonsLayout& layout);
    // The background of a bar (the menu bar in display mode 5); false leaves
    // the plain one.
    virtual bool PaintBarBackground(CControlBar* bar, CDC* dc, const CRect& client);
    // The face of a menu-bar cell with its caption (the menu text as the menu
    // holds it); true when it painted it, so that no text is written.
    virtual bool PaintCellFace(CDC* dc, const CRect& cell, const CString& caption, const BarCellState& state);
    // The plain cell: its fill (hot or open cells) and the colour of its text.
    virtual void PaintCellBackground(CDC* dc, const CRect& cell, const BarCellState& state);
    virtual COLORREF CellTextColor(const BarCellState& state) const;
    // The dock area behind a docked bar, painted after the plain face.
    virtual void PaintDockArea(CControlBar* bar, CDC* dc, const CRect& client);
    // The tip of a bar's caption button.
    virtual CString CaptionButtonTip(BarCaptionButton button) const;
    // Appends "显示/隐藏" with the frame's bars (a check mark on the shown
    // ones); false, and nothing appended, when the frame has no bars to list.
    virtual bool AppendBarList(CMenu* menu, CFrameWnd* frame);
};

// Installs the process's manager (null: the plain one); not owned.
void SetBarPaintManager(CBarPaintManager* manager);
CBarPaintManager& GetBarPaintManager();

// The bars AppendBarList lists for a frame: its docked control bars with a
// window text in child order, then its floating ones (ControlBar.cpp).
int ListFrameBars(CFrameWnd* frame, CControlBar** bars, int capacity);
// The command ids of the bar list: kBarListFirst + the bar's index; the
// frame's bar menus pass them to RunBarListCommand, which shows a hidden
// bar or hides a shown one.
inline constexpr UINT kBarListFirst = 0xEB00;
inline constexpr int kBarListMax = 64;
BOOL RunBarListCommand(CFrameWnd* frame, UINT id);
