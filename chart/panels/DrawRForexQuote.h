// CDrawRForexQuote: the quote table beside a foreign-exchange rate: rate,
// change, change rate, range, bid, ask, previous close, open, high and low,
// in one group of ten rows or two of five. It keeps the five-level panel's
// stock handling, requests and answer handling, and fills from the 24-byte
// foreign-exchange body (open, high, low, last, bid, ask; i32 in price
// units).
#pragma once

#include "chart/panels/DrawRBuySellLevels.h"

constexpr int kForexBodySize = 24;

class CDrawRForexQuote : public CDrawRBuySellLevels {
public:
    explicit CDrawRForexQuote(CVqView* host = nullptr);

    // twoColumns: rows 0-4 on the left, 5-9 on the right.
    virtual void BuildSummaryTable(CVqView* host, SHORT twoColumns);
    // A body with a zero (or negative) open, high, low, bid or ask changes
    // nothing.
    void FillFromRecord(const BYTE* body, const BYTE* afterCode, CDC* dc, LONG prevClose) override;
    int BodySize() const override { return kForexBodySize; }

    SHORT m_nTwoColumns = 0;
};
