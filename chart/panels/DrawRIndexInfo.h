// CDrawRIndexInfo: an index's price, change, volume, amount, order
// imbalance and the counts of rising, unchanged and falling stocks, in two
// column groups of label and value (rows 0-10 left, 11-21 right).
//
// The 80-byte index body: open, high, low, price i32 (price units), volume
// i32 at 16, amount float in hundreds at 20, rising i16 at 24, falling i16
// at 26, total i16 at 28, buy volume i32 at 32, sell volume i32 at 36, a
// second total i16 at 58 (preferred when not 0).
#pragma once

#include "chart/panels/DrawRTable.h"

constexpr int kIndexBodySize = 80;

class CDrawRIndexInfo : public CDrawRTable {
public:
    explicit CDrawRIndexInfo(CVqView* host);

    void BuildTable(CVqView* host);
    // body: kIndexBodySize bytes; prevClose < 1: the stock record's.
    void FillIndexRecord(const BYTE* body, CDC* dc, LONG prevClose);
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}
};
