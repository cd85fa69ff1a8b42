// A flicker-free progress bar that draws its own bar and a centred text:
// the percentage, or a text set with SetWindowText. The text is drawn in
// the window colour over the bar and in the highlight colour over the rest.
#pragma once

#include "platform/ui/ProgressCtrl.h"

class CPercentProgressCtrl : public CProgressCtrl {
public:
    CPercentProgressCtrl();
    ~CPercentProgressCtrl() override;

    void SetRange(int nLower, int nUpper);
    // The previous position, -1 without a window (nothing stored then).
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    void SetShowText(BOOL bShow);

    int m_nPos = 0;
    int m_nStepSize = 1;
    int m_nMax = 100;
    int m_nMin = 0;
    CString m_sText;
    BOOL m_bShowText = TRUE;
    int m_nBarWidth = -1;
    COLORREF m_crBar;
    COLORREF m_crBack;
    COLORREF m_crTextOnBack;
    COLORREF m_crTextOnBar;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    double Fraction() const;
};
