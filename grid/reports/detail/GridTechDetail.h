// CGridTechDetail: the bar detail table ("[F1日线成交明细]"): the bars of one
// stock in the period of its page, oldest first, with open, high, low,
// close, change, volume and five-bar averages of close and volume. The
// first request asks for a screen's worth of the newest bars; paging back
// to the start (Page Up to the first pages, Home) asks for older bars,
// which are merged in front while the trader's page is kept.
#pragma once

#include <vector>

#include "data/BarRecord.h"
#include "grid/reports/detail/GridTableDetailBase.h"

struct DailyRow {
    BarRecord bar{};
    int32_t averageClose = 0;
    int32_t averageVolume = 0;
};

class CGridTechDetail : public CGridTableDetailBase {
public:
    explicit CGridTechDetail(CWnd* host = nullptr);

    CString GetTitle() override { return ""; }
    BOOL ShowsLastPageFirst() override { return m_savedRow == -1; }
    UINT_PTR OnPageKey(UINT key, UINT repeat, UINT flags) override;
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;
    void HandleAnswer(const CommNotify* notify) override;
    void LoadColumns(const char* columnSetName) override;
    int SetStockParam(const CStockParam* param, void* extra) override;
    int FillDetailRow(int row, int number, CPageHostFrame* frame, LONG unit, WORD decimals, LONG prevClose) override;
    void SortDetailRows(int columnId) override;
    // Asks for older bars while they are wanted.
    void OnPageShown();

    // Takes a bar answer in; false (nothing changed) when its count does
    // not fit its length.
    bool TakeBars(const BYTE* answer, int length, bool alternateChannel);
    // Joins bars to the raw bars (one per date, the later answer's bar
    // kept), rebuilds the rows and keeps the trader's page.
    void MergeBars(const std::vector<BarRecord>& bars);
    // The date text of a bar for the period ("2007/12/03", "12/03 10:30").
    static CString DateText(uint32_t date, int period);

    const std::vector<DailyRow>& Rows() const { return m_rows; }
    const std::vector<BarRecord>& RawBars() const { return m_bars; }
    int NeedsMore() const { return m_needMore; }
    int SavedRow() const { return m_savedRow; }
    void SetSavedRow(int row) { m_savedRow = row; }
    const BarRequestHead& Request() const { return m_request; }

private:
    void ComputeAverages();

    BarRequestHead m_request{};
    int m_period = 6;
    CString m_periodName;
    std::vector<DailyRow> m_rows;
    std::vector<BarRecord> m_bars;
    int m_needMore = 1;
    int m_savedRow = -1;
};
