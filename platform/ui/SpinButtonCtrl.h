// The up-down control ("msctls_updown32"): two arrow buttons over a range
// and a position (UDM_SETRANGE32 / UDM_SETPOS32 ...). A click on an arrow
// moves the position by one inside the range and tells the parent with
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ): SB_THUMBPOSITION and the new
// position. Before it moves, the parent gets UDN_DELTAPOS (an NMUPDOWN with
// the position and the delta) and can refuse the move with a non-zero
// answer. A buddy window (UDM_SETBUDDY) is only remembered for the owner to
// use. With UDS_HORZ the arrows point left and right.
#pragma once

#include "platform/ui/Controls.h"

#define UDS_WRAP 0x0001
#define UDS_HORZ 0x0040

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl();
    ~CSpinButtonCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos32(int nPos);
    int GetPos32() const;
    // The previous buddy.
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
