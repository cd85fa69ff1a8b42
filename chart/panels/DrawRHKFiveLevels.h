// CDrawRHKFiveLevels: the five-level panel of Hong Kong stocks, two groups
// of 17 rows: order ratio and difference, five ask and five bid prices with
// their volumes and order counts, last price, change, change rate, volume,
// current volume, average, open, high, low, volume ratio and the indicative
// equilibrium price and volume. The Hong Kong body (108 bytes) carries only
// the best prices: the deeper levels step from them by the price tick.
//
// Hong Kong body: open, high, low, nominal i32 at 0-12; volume i32 at 16;
// turnover float at 20; best bid and ask i32 at 24, 28; bid volumes 1-5 i32
// from 36, ask volumes from 56; ask order counts u16 from 76, bid counts
// from 86; IEP and IEV i32 at 96, 100; lot size i32 at 104.
#pragma once

#include "chart/panels/DrawRBuySellLevels.h"

constexpr int kHkBodySize = 108;

class CDrawRHKFiveLevels : public CDrawRBuySellLevels {
public:
    explicit CDrawRHKFiveLevels(CVqView* host = nullptr);

    void BuildTable(CVqView* host) override;
    void FillFromRecord(const BYTE* body, const BYTE* afterCode, CDC* dc, LONG prevClose) override;
    int BodySize() const override { return kHkBodySize; }

    // "+volume(orders)" with the volume divided by divisor (0 counts as 1).
    static CString FormatQueue(LONG volume, int orders, LONG divisor);
};
