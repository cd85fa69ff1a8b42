// CStockStatRow: the statistics row with which the interval commands of a
// chart page hand a chart interval to the interval-statistics dialog. It is
// passed and kept by value in memory only (never stored), so it keeps its
// fields in order but not the packed byte image.
#pragma once

#include "app/FormulaNumber.h"
#include "app/StockCode.h"
#include "platform/WinTypes.h"

class CStockStatRow {
public:
    static constexpr int kValueCount = 10;
    static constexpr int kDoubleCount = 3;

    // Every field zero: the formula value holds 0.0 with no attachment (not
    // the invalid value).
    CStockStatRow() { Clear(); }
    // Every field; of the formula value the double alone.
    CStockStatRow(const CStockStatRow& other) { CopyFields(other); }
    CStockStatRow& operator=(const CStockStatRow& other) {
        if (&other != this) CopyFields(other);
        return *this;
    }
    ~CStockStatRow() = default;  // the formula value releases its attachment

    void Clear();

    LONG m_lStart = 0;  // the interval (dialog template 10220)
    LONG m_lEnd = 0;
    LONG m_lStart2 = 0;  // the second interval (dialog template 21039)
    LONG m_lEnd2 = 0;
    LONG m_lExtra[2] = {0, 0};
    BYTE m_bFlag = 0;
    StockCode m_code{};
    LONG m_lValues[kValueCount] = {};
    double m_dValues[kDoubleCount] = {};
    FormulaNumber m_number{0.0};

private:
    void CopyFields(const CStockStatRow& other);
};
