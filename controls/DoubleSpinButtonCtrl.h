// An up-down control that steps a real number shown as text in its buddy
// window. The number lives only in the buddy's text: each arrow step reads
// it, adds or subtracts the step, keeps it inside the range (or wraps with
// UDS_WRAP) and writes the formatted result back. The control's own integer
// position follows the number roughly, so the arrows' states follow it.
// Text and numbers convert in the C locale.
#pragma once

#include "platform/CString.h"
#include "platform/ui/SpinButtonCtrl.h"

class CDoubleSpinButtonCtrl : public CSpinButtonCtrl {
public:
    CDoubleSpinButtonCtrl();
    ~CDoubleSpinButtonCtrl() override;

    void SetRangeAndStep(double dMin, double dMax, double dStep);
    // -1: general format.
    void SetDecimals(int nDecimals) { m_nDecimals = nDecimals; }
    // A format with one double placeholder replacing the built-in one; null
    // empties it.
    void SetFormat(LPCTSTR lpszFormat) { m_strFormat = lpszFormat ? lpszFormat : ""; }
    void SetTrimZeros(int bTrim) { m_bTrimZeros = bTrim; }

    double GetBuddyValue();
    void SetBuddyValue(double dValue);
    CString FormatValue(double dValue) const;
    void SetPositionFromValue(double dValue);

    double m_dMin = 0.0;
    double m_dMax = 100.0;
    double m_dStep = 1.0;
    int m_nPositionCount = 100;
    int m_nDecimals = -1;
    CString m_strFormat;
    int m_bTrimZeros = 1;
    char m_cDecimalPoint = '.';

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void PreSubclassWindow() override;
    void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
