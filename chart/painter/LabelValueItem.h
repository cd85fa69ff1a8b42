// One entry of a figure's title line: a label, a value and how to show them.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct LabelValueItem {
    enum : BYTE { kArrow = 1, kBox = 2 };

    LabelValueItem() = default;
    LabelValueItem(const char* label, double value, COLORREF color, SHORT decimals, BYTE flags)
        : m_strLabel(label), m_dValue(value), m_crColor(color), m_nDecimals(decimals), m_byFlags(flags) {}

    // An up or down arrow before the value.
    BYTE HasArrow() const { return m_byFlags & kArrow; }
    // A box behind the label.
    BYTE HasBox() const { return m_byFlags & kBox; }

    CString m_strLabel;
    double m_dValue = 0.0;
    COLORREF m_crColor = 0;
    SHORT m_nDecimals = 0;
    BYTE m_byFlags = 0;
};
