// CDrawRHKTable: the answer handling that the Hong Kong tables beside a
// chart share. It fills from the stock's real-time record (32-byte head,
// 108-byte Hong Kong body) of the push 0x0A01 and of the answers 0x0201,
// 0x0301, 0x0E06 and 0x0305 (none in history mode, state 0x800000); a
// record that does not fit the answer's length is no record. Subclasses
// fill the cells and may take further types (the statistics 0x0609).
#pragma once

#include "chart/panels/DrawRTable.h"

class CDrawRHKTable : public CDrawRTable {
public:
    // body: the 108-byte Hong Kong body; head: the 24 bytes after the
    // record's code. prevClose 0 or less: the stock's.
    virtual void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG prevClose) = 0;
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}

protected:
    // A further answer type of the stock (already matched): 1 when taken,
    // 0 when ignored, -1 when the type is not the subclass's.
    virtual int TakeOtherAnswer(const BYTE*, int, WORD, CVqView*) { return -1; }

private:
    int TakeAnswer(const CommNotify* answer, int length, CVqView* host);
    void FillRecordAt(const BYTE* record, CVqView* host);
};

// The 28-byte statistics answer 0x0609 of a Hong Kong stock: minutes traded
// i32 at 16, volume i32 at 20, turnover float at 24, reference price at 28,
// trade count at 32, three ratios in thousandths at 36-44, the 10-, 20- and
// 50-day averages at 48-56, month high and low at 60, 64, 52-week high and
// low at 68, 72 and the historical volatility in thousandths at 76.
constexpr WORD kHkStatisticsType = 0x0609;
constexpr int kHkStatisticsLength = 80;
