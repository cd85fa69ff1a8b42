// The scroll-bar control ("ScrollBar"). Its state (range, page, position,
// track position) is answered by the class's default handling of
// SBM_SETSCROLLINFO / SBM_GETSCROLLINFO, and the position and range calls
// below go through those two messages, so a system class attached to a
// scroll bar that answers them itself keeps the whole state. The default
// painting is a plain track in the scroll-bar colour: the program's bars
// paint themselves.
#pragma once

#include "platform/ui/Wnd.h"

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar();
    ~CScrollBar() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void ShowScrollBar(BOOL bShow = TRUE);
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The handle calls: SB_CTL for a scroll-bar window; SB_HORZ and SB_VERT for
// a window's own bars, which keep their state (32-bit range, page, position
// and the track position a thumb drag sets with SIF_TRACKPOS) but take no
// room and are not painted: the program's tables scroll through the skinned
// bar controls of their host window, or paint their own bars with such
// controls, and through their keys and the wheel.
int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi);
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL redraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL redraw);
BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);
BOOL ShowScrollBar(HWND hWnd, int nBar, BOOL show);
BOOL EnableScrollBar(HWND hWnd, UINT nBar, UINT arrows);
// A window's own bar as it would lie along the window's right (vertical)
// or bottom (horizontal) edge: its rectangle in screen coordinates (empty
// while the bar is hidden), the arrow size, and the thumb's extent from the
// bar's start, placed by the bar's range, page and position.
#define OBJID_HSCROLL static_cast<LONG>(0xFFFFFFFA)
#define OBJID_VSCROLL static_cast<LONG>(0xFFFFFFFB)
struct SCROLLBARINFO {
    DWORD cbSize;
    RECT rcScrollBar;
    int dxyLineButton;
    int xyThumbTop;
    int xyThumbBottom;
    int reserved;
    DWORD rgstate[6];
};
BOOL GetScrollBarInfo(HWND hWnd, LONG idObject, SCROLLBARINFO* psbi);
// Whether a window's own bar is shown and enabled.
BOOL IsWindowScrollBarShown(HWND hWnd, int nBar);
BOOL IsWindowScrollBarEnabled(HWND hWnd, int nBar);
