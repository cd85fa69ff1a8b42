// CGridFinance: the two-column table (field name, value) of two right-hand
// panels. Under CDefFinance (财, 40030) it is a passive table the host fills
// from the local finance record. Under CDefRightChartValue (值, 40034) it asks
// the server for the day's limit prices (0x0207) and trading statistics
// (0x0606) of the page's stock and keeps the statistics current from the
// real-time pushes (0x0A01) of the host's stock.
//
// Answers must fit what they announce: 0x0207 needs 36 received bytes and
// this grid as its key, 0x0606 68 bytes and the host's stock as its code; a
// push record must hold its class's body. Anything else changes nothing.
// Rows keep their places: a row written before the rows above it exist
// gets empty rows above it.
#pragma once

#include <cstdint>
#include <memory>

#include "grid/reports/right/GridRightBase.h"

struct FinanceRecord;

#pragma pack(push, 1)
// The 0x0606 answer, kept whole.
struct StockStatistics {
    uint8_t head[16];
    int32_t minutes;      // for per-minute averages; -1: day totals
    uint32_t volume;      // shares
    float amount;         // yuan
    int32_t lastPrice;
    int32_t tradeCount;
    int32_t average10;
    int32_t average20;
    int32_t average50;
    int32_t monthHigh;
    int32_t monthLow;
    int32_t yearHigh;
    int32_t yearLow;
    uint8_t spare[4];
};
#pragma pack(pop)
static_assert(sizeof(StockStatistics) == 68);

class CGridFinance : public CGridRightBase {
public:
    static constexpr int kNameColumn = 11080;
    static constexpr int kValueColumn = 11081;

    CGridFinance();
    ~CGridFinance() override;

    CString GetTitle() override { return "财务报表"; }
    void LoadColumns(const char* columnSetName) override;
    // The 0x0606 request of the page's stock; the 0x0207 one goes to the
    // packets. Null (length 0) without a stock.
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;
    void HandleAnswer(const CommNotify* notify) override;

    // The answers and pushes, each checked as above (also for tests).
    void TakeLimitAnswer(const BYTE* answer, int length);
    void TakeStatisticsAnswer(const BYTE* answer, int length);
    void TakePushRecord(const BYTE* record, int length);

    // Writes the name and value into the row (see above); the row.
    int WriteRow(int row, const char* name, const char* value);
    const StockStatistics* GetStatistics() const { return m_pStatistics.get(); }

protected:
    void OnChar(UINT, UINT, UINT) override {}
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override { CVqGridTable::OnKeyDown(key, repeat, flags); }
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;

private:
    // The value tab's host stock, or null (also under another host).
    const StockInfo* ValueTabStock();
    void WriteStatisticsRows();
    StockStatistics& Statistics();

    std::unique_ptr<StockStatistics> m_pStatistics;
    HWND m_registered = nullptr;
};

// The text of one finance value of the 财 panel (field id, raw value): the
// value in 亿 or 万 for share counts and amounts, up to two decimals for
// values above one hundredth, a blank before a negative value and the unit
// after; empty for 0.
CString FormatFinanceValue(int fieldId, double value);
