// CDrawRHKTextQuote: the text quote beside a Hong Kong stock or warrant, one
// column of eighteen values: open, high, low, previous close, nominal price,
// change, change rate, volume, turnover, trade count, lot size, indicative
// equilibrium price and volume, two share rows (price/earnings, yield) or
// two warrant rows (premium, exercise price), weighted average and the bid
// and ask spreads. The record head carries the ask and bid spreads at 16
// and 20 and the price/earnings ratio x 100 at 28 (offsets from the code).
#pragma once

#include "chart/panels/DrawRHKTable.h"

class CDrawRHKTextQuote : public CDrawRHKTable {
public:
    // shares non-zero: the share rows; zero: the warrant rows.
    explicit CDrawRHKTextQuote(int shares = 1);

    int BuildTable(CVqView* host);
    // Shows the lot size known for the stock at once.
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG prevClose) override;

    int IsShareLayout() const { return m_nShares != 0; }

private:
    int m_nShares;
};
