// CDrawRStockInfo: twenty-two quote fields of a stock in two groups of 13
// rows, with the total and average bid and ask of the ten-level answers and
// two bars comparing total bid and ask volume (rows 12 and 11).
#pragma once

#include "chart/panels/DrawRTable.h"

class CDrawRStockInfo : public CDrawRTable {
public:
    CDrawRStockInfo(const CRect& rect, int mode);

    int BuildTable(CVqView* host);
    // body: 112-byte stock body; head: the 24 bytes after the record's code
    // (minutes u16 at 0, current, outer, inner volume at 4, 8, 12).
    void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG reference);
    void HandleLevelAnswer(const BYTE* packet, int length, CDC* dc);
    void DrawContent(CDC* dc, int mode) override;
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}

    const int m_nMode;
    float m_fTotalBid = 0;
    float m_fTotalAsk = 0;
    DWORD m_nVolume = 0;
    DWORD m_nTradeCount = 0;

private:
    void PutPerTrade(CDC* dc);
};
