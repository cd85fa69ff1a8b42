// CGridHisBuySellOrder: the order detail page's table ("[买卖盘明细]"): the
// rows of the 盘 panel for one trading day of one stock, with a header row.
// The day steps back or forward by calendar days (never past the market's
// trading date); the table asks for the day once (0 stands for today) and
// takes the 0x0602 answer whole. On today pushes of the stock append a row
// when they differ from the last record; past days never grow. Answers of
// other layouts (0x0608 futures included) are not taken: futures tables stay
// empty. A 0x0602 answer must hold the records it counts.
#pragma once

#include <vector>

#include "grid/reports/detail/GridTrendDetail.h"
#include "grid/reports/right/OrderTicks.h"

class CGridHisBuySellOrder : public CGridTrendDetail {
    DECLARE_DYNCREATE(CGridHisBuySellOrder)
public:
    static constexpr UINT kChooseDayCommand = 26217;
    static constexpr UINT kDayBackCommand = 26234;
    static constexpr UINT kDayForwardCommand = 26235;

    explicit CGridHisBuySellOrder(CWnd* host = nullptr);
    ~CGridHisBuySellOrder() override;

    int SetStockParam(const CStockParam* param, void* extra) override;
    void LoadColumns(const char* columnSetName) override;
    void RebuildRows() override;
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;
    // Asks for the day unless that very request went out last.
    void RefreshRequest(int a, int b, int c, int d) override;
    void HandleAnswer(const CommNotify* notify) override;
    int FillDetailRow(int row, int number, CPageHostFrame* frame, LONG unit, WORD decimals, LONG prevClose) override;
    void SortDetailRows(int columnId) override;
    void ClearTicks() override;

    // The day commands 26217 (选择日期), 26234 (前一日), 26235 (后一日); TRUE
    // when the id is one of them.
    BOOL RunDayCommand(UINT command);
    // The page's title for the day: "今日买卖盘明细" on the trading date,
    // else "yyyy年m月d日买卖盘明细".
    CString DayTitle() const;
    int GetDay() const { return m_day; }
    int MarketDate() const;
    const std::vector<StockOrderTick>& Orders() const { return m_orders; }
    // A pushed real-time record of the stock (head and body within length).
    void TakePushRecord(const BYTE* record, int length);

    // The trade column of data rows (a fixed column) with its four lines
    // like the level columns; header cells as the grid draws them.
    BOOL DrawCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                  CGridColumn* columnObject = nullptr, int32_t* cellFormat = nullptr, CFont* font = nullptr,
                  int unused = 0) override;
    // Four lines a cell in their marks' colours; rows keep their height.
    BOOL DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position, CGridColumn* columnObject,
                      int32_t* cellFormat, CFont* font, CFont* decimalFont, GridItem& item,
                      const GridCellStyle* style) override;

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    // The page's own menu (with the day commands), also on an empty day.
    void OnRButtonUp(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RecordLinesWidth(int columnId, const CString& text);

    std::vector<StockOrderTick> m_orders;
    std::vector<BYTE> m_lastRequest;
    int m_day = 0;
    HWND m_registered = nullptr;
};
