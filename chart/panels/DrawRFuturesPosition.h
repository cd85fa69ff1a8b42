// CDrawRFuturesPosition: the second futures table beside a contract, two
// groups of seven: volume, open interest, settlement, positions opened and
// closed today, long and short opened and closed, outer, inner and current
// volume, the open-interest increase since the last answer and the change
// against the previous day. It takes the futures tables' answers without
// the depth ladder.
#pragma once

#include "chart/panels/DrawRFuturesTable.h"

class CDrawRFuturesPosition : public CDrawRFuturesTable {
public:
    CDrawRFuturesPosition();

    int BuildTable(CVqView* host);
    // Forgets the last open interest: the next answer's increase is empty.
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc) override;

    int32_t m_nLastOpenInterest = 0;
};
