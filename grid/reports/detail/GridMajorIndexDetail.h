// CGridMajorIndexDetail: an index's trading day minute by minute: time,
// value, change, change in percent, rising and falling counts, cumulative
// and per-minute amount and volume. One request (0x0605) loads the day;
// real-time pushes (0x0A01) append minutes. The five-minute kind (103)
// keeps every fifth minute and the last one.
#pragma once

#include <vector>

#include "grid/reports/detail/GridTableDetailBase.h"

struct IndexMinuteRecord {
    int32_t value = 0;
    uint32_t volume = 0;
    float amount = 0;
    int16_t rising = 0;
    int16_t falling = 0;
    int16_t minute = 0;
    int32_t volumeChange = 0;
    float amountChange = 0;
};

class CGridMajorIndexDetail : public CGridTableDetailBase {
public:
    explicit CGridMajorIndexDetail(CWnd* host = nullptr);

    CString GetTitle() override { return ""; }
    void RebuildRows() override;
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;
    void HandleAnswer(const CommNotify* notify) override;
    void LoadColumns(const char* columnSetName) override;
    int FillDetailRow(int row, int number, CPageHostFrame* frame, LONG unit, WORD decimals, LONG prevClose) override;
    void SortDetailRows(int columnId) override;

    // Takes a 0x0605 answer's items in; false (nothing changed) when its
    // count does not fit its length.
    bool TakeMinutes(const BYTE* answer, int length);
    // Appends the minute of a real-time record of the index.
    void TakePushedMinute(const BYTE* record, int length);
    const std::vector<IndexMinuteRecord>& Minutes() const { return m_minutes; }
    bool IsFiveMinuteKind() const { return GetStockParam().m_lId == 103; }

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;

private:
    std::vector<IndexMinuteRecord> m_minutes;
    IndexMinuteRecord m_last;
};
