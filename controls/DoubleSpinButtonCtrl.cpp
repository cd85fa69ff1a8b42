/*
 * Steps a real number held in the buddy's text and keeps the control's integer position roughly in
 * line with it. An arrow press reaches OnDeltaPos, which reads the text, adds the signed step,
 * applies the bounds and writes the number back through SetBuddyValue. The range may be set before
 * a window exists: OnCreate and PreSubclassWindow apply it again once there is one.
 */
#include "controls/DoubleSpinButtonCtrl.h"

#include <algorithm>
#include <cmath>

#include "platform/CLocaleNumbers.h"

BEGIN_MESSAGE_MAP(CDoubleSpinButtonCtrl, CSpinButtonCtrl)
    ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

CDoubleSpinButtonCtrl::CDoubleSpinButtonCtrl() : m_cDecimalPoint(CLocaleDecimalPoint()) {}
CDoubleSpinButtonCtrl::~CDoubleSpinButtonCtrl() = default;

void CDoubleSpinButtonCtrl::SetRangeAndStep(double dMin, double dMax, double dStep) {
    m_dMin = dMin;
    m_dMax = dMax;
    m_dStep = dStep;
    if (dStep == 0.0) return;
    // Counts whole steps, so 0 to 10 by 3 gives 3 positions. The cap of 32767 keeps each position
    // within the short that SetPositionFromValue casts to.
    const double count = std::fabs((dMax - dMin) / dStep);
    m_nPositionCount = count > 32767.0 ? 32767 : static_cast<int>(count);
    if (!m_hWnd) return;
    SetRange32(0, m_nPositionCount);
    SetPositionFromValue(GetBuddyValue());
}

double CDoubleSpinButtonCtrl::GetBuddyValue() {
    CWnd* buddy = m_hWnd ? GetBuddy() : nullptr;
    if (!buddy) return 0.0;
    CString text;
    buddy->GetWindowText(text);
    return CLocaleStrtod(text.GetString());
}

void CDoubleSpinButtonCtrl::SetBuddyValue(double dValue) {
    CWnd* buddy = m_hWnd ? GetBuddy() : nullptr;
    if (!buddy) return;
    buddy->SetWindowText(m_strFormat.IsEmpty() ? FormatValue(dValue) : CLocaleFormat(m_strFormat.GetString(), dValue));
}

CString CDoubleSpinButtonCtrl::FormatValue(double dValue) const {
    // This first text only decides the notation. With 3 decimals, 1500000 reads "1.5e+06" here, so
    // "%.3e" gives "1.500e+06"; the zeros are cut from the mantissa and the tail is put back:
    // "1.5e+06".
    CString text = CLocaleFormat("%g", dValue);
    if (m_nDecimals == -1) return text;
    const bool exponent = text.Find('e') >= 0;
    CString format;
    format.Format(exponent ? "%%.%de" : "%%.%df", m_nDecimals);
    text = CLocaleFormat(format.GetString(), dValue);
    if (!m_bTrimZeros) return text;
    CString mantissa = text, tail;
    if (exponent) {
        const int e = text.Find('e');
        mantissa = text.Left(e);
        tail = text.Mid(e);
    }
    // Without this test a plain "100" would be cut to "1".
    if (mantissa.Find(m_cDecimalPoint) >= 0) {
        mantissa.TrimRight('0');
        mantissa.TrimRight(m_cDecimalPoint);
    }
    return mantissa + tail;
}

void CDoubleSpinButtonCtrl::SetPositionFromValue(double dValue) {
    if (m_dMax == m_dMin || !m_hWnd) return;
    int pos;
    if (dValue < m_dMin) pos = 0;
    else if (dValue > m_dMax) pos = m_nPositionCount;
    else pos = static_cast<int>(m_nPositionCount * (dValue - m_dMin) / (m_dMax - m_dMin) + 0.5);
    SetPos32(static_cast<short>(pos));
}

int CDoubleSpinButtonCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int r = CSpinButtonCtrl::OnCreate(lpCreateStruct);
    SetRangeAndStep(m_dMin, m_dMax, m_dStep);
    return r;
}

void CDoubleSpinButtonCtrl::PreSubclassWindow() {
    CSpinButtonCtrl::PreSubclassWindow();
    SetRangeAndStep(m_dMin, m_dMax, m_dStep);
}

// Values that pass a bound by no more than a relative 1e-9 are kept as
// computed, so rounding in the step does not snap them to the bound.
void CDoubleSpinButtonCtrl::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
    const NMUPDOWN* nm = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
    double value = GetBuddyValue() + nm->iDelta * m_dStep;
    const bool wrap = (GetStyle() & UDS_WRAP) != 0;
    if (nm->iDelta < 0) {
        // The floor of 1e-9 leaves some tolerance when the bound is 0, where the relative part
        // vanishes.
        const double tolerance = std::max(std::fabs(1e-9 * std::max(m_dMin, value)), 1e-9);
        if (m_dMin - value > tolerance) value = wrap ? m_dMax : m_dMin;
    } else {
        const double tolerance = std::max(std::fabs(1e-9 * std::max(m_dMax, value)), 1e-9);
        // From 100 in a range of 0 to 100, a step of 1 gives 101, which becomes 100, or 0 with
        // wrapping.
        if (value - m_dMax > tolerance) value = wrap ? m_dMin : m_dMax;
    }
    SetBuddyValue(value);
    *pResult = 0;
}
