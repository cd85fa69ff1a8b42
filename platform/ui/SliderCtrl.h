// The trackbar ("msctls_trackbar32"): a horizontal thumb on a channel
// between a range's two ends. Range and position are answered by the
// class's default handling (TBM_...); a press on the channel moves the
// thumb there and dragging follows the mouse; the arrow keys step by one
// and Page Up / Page Down by a fifth of the range. Releasing the mouse
// tells the parent WM_NOTIFY NM_RELEASEDCAPTURE, and every move
// WM_HSCROLL (TB_THUMBTRACK while dragging, TB_ENDTRACK at the release).
#pragma once

#include "platform/ui/Wnd.h"

#define TRACKBAR_CLASS "msctls_trackbar32"
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBTRACK 5
#define TB_ENDTRACK 8
#define NM_RELEASEDCAPTURE (0U - 16U)
#define NM_CUSTOMDRAW (0U - 12U)

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl();
    ~CSliderCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void GetRange(int& nMin, int& nMax) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    int GetPos() const;
    void SetPos(int nPos);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
