// CGridTrendDetail: the tick detail table ("[F1分笔成交明细]"): the ticks of
// one stock's trading day with time, price, change, bid and ask, volume with
// the trade's direction mark and, for futures, the open-interest change and
// the open/close classification. One tick-history request (0x0601) loads
// the day; live ticks come from the real-time pushes (0x0A01) or, for Hong
// Kong stocks, from the tick-detail pushes (0x0A06/0x0B09).
//
// The store holds each tick's own volume (the wire carries the cumulative
// day volume). A history tick whose cumulative volume grew by less than a
// lot is not listed; its growth counts into the next listed tick. A pushed
// tick is stored only when its (time, sequence) comes after the last stored
// tick's, so no tick is stored twice and the store stays in time order.
#pragma once

#include <vector>

#include "chart/panels/TickRecords.h"
#include "grid/reports/detail/GridTableDetailBase.h"

class CGridTrendDetail : public CGridTableDetailBase {
public:
    explicit CGridTrendDetail(CWnd* host = nullptr);

    CString GetTitle() override { return ""; }
    int SetStockParam(const CStockParam* param, void* extra) override;
    void LoadColumns(const char* columnSetName) override;
    void RebuildRows() override;
    // A page starts with the full time of its first tick.
    void ShowRowRange(const GridPageEntry* page) override {
        m_lastShownTime = -1;
        CGridTableDetailBase::ShowRowRange(page);
    }
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;
    void HandleAnswer(const CommNotify* notify) override;
    int FillDetailRow(int row, int number, CPageHostFrame* frame, LONG unit, WORD decimals, LONG prevClose) override;
    void SortDetailRows(int columnId) override;

    virtual void ClearTicks();
    // The sort value of a tick for a column; 0 for other columns or no tick.
    virtual double GetTickColumnValue(const TickRecord* tick, const TickRecord* previous, int columnId);

    // Takes a tick-history answer's ticks in (the store is replaced).
    void TakeHistory(const TickSpan& ticks);
    // Appends a live tick from a real-time record (head and body checked).
    void TakeRealtimeRecord(const BYTE* record, int length);
    // Appends pushed ticks as they come, stopping at the first that does
    // not come after the last stored tick.
    void TakePushedTicks(const TickSpan& ticks);

    const std::vector<TickRecord>& Ticks() const { return m_ticks; }
    int LotSize() const { return m_lotSize; }

protected:
    // Stores a tick and shows it: a new page stops there, else a row is
    // appended. False when the page opened.
    bool AppendTick(const TickRecord& tick);
    WORD MarketType() const;

    std::vector<TickRecord> m_ticks;
    int m_lotSize = 100;
    uint32_t m_lastTotalVolume = 0;
    int16_t m_lastShownTime = -1;
};
