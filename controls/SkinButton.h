// The skinned push button the control skinner puts in place of plain push
// buttons. Its face drawing belongs to a later part of the control library;
// here it keeps the shading it was given and draws a plain shaded face.
#pragma once

#include "platform/ui/Controls.h"

class CSkinButton : public CButton {
    DECLARE_DYNAMIC(CSkinButton)
public:
    CSkinButton();
    ~CSkinButton() override;

    // Shade style, granularity, highlight, colouring, colour.
    void SetShade(UINT shadeId, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF color);

    UINT m_shadeId = 0;
    BYTE m_granularity = 0;
    BYTE m_highlight = 0;
    BYTE m_coloring = 0;
    COLORREF m_shadeColor = 0;
    // Live objects, for tests of the skinner's bookkeeping.
    static int LiveCount();
};
