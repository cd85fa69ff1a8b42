// CTechAnalysisObj: the indicator object of an indicator figure: the formula
// it shows and the extremes of its results over a bar range.
//
// This first form keeps only what the figures read (name, kind, row count,
// largest parameter, extremes); the binding to the formula library and the
// output lines grows on it. Extremes use the figures' sentinels: a maximum
// of -2147483648 and a minimum of 2147483647 mean "none".
#pragma once

#include "app/FormulaNumber.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CVqMinuteFigure;

inline constexpr double kNoMaximum = -2147483648.0;
inline constexpr double kNoMinimum = 2147483647.0;

class CTechAnalysisObj {
public:
    explicit CTechAnalysisObj(const char* name = "") : m_strName(name ? name : "") {}
    virtual ~CTechAnalysisObj() = default;

    const CString& GetName() const { return m_strName; }
    // 1 plain indicator, 2 condition, 4 trading system, 8 colour K-line.
    int GetFormulaKind() const { return m_nKind; }
    BOOL IsKLineIndicator() const { return m_strName.CompareNoCase("KLINE") == 0; }
    int GetRowCount() const { return m_nRowCount; }
    int GetMaxParameter() const { return m_nMaxParameter; }
    // The extremes of the results over the bars [from, to).
    virtual void CalcMinMax(int /*from*/, int /*to*/) {}
    void SetRange(double min, double max) {
        m_min = min;
        m_max = max;
    }

    CVqMinuteFigure* m_pOwner = nullptr;
    CString m_strName;
    int m_nKind = 1;
    int m_nRowCount = 4;
    int m_nMaxParameter = 0;
    FormulaNumber m_min{kNoMinimum};
    FormulaNumber m_max{kNoMaximum};
};
