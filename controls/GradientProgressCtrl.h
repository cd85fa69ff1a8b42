// A progress bar that paints a colour gradient over its filled part (red at
// the left edge to blue at the right, at full-width scale), the background
// colour over the rest, and the percentage centred in white. The progress is
// set as a fraction between 0 and 1.
#pragma once

#include "platform/ui/ProgressCtrl.h"

class CGradientProgressCtrl : public CProgressCtrl {
public:
    CGradientProgressCtrl();
    ~CGradientProgressCtrl() override;

    // Stores the fraction, repaints, then sets the control's own position to
    // the fraction cut to an integer.
    void SetFraction(float fFraction);
    float GetFraction() const { return m_fFraction; }
    // The text written over the bar: the fraction as a whole percentage.
    static CString PercentText(float fFraction);

    float m_fFraction = 0.0f;
    COLORREF m_crStart = 0x0000FF;
    COLORREF m_crEnd = 0xFF0000;
    COLORREF m_crBack;
    COLORREF m_crText = 0xFFFFFF;
    int m_bShowText = 1;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;

private:
    void DrawGradient(CDC* pDC, const CRect& client, int filledEnd) const;
};
