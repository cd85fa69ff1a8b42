// CGridBuySellOrder: the 盘 panel's table ("[个股-右小图盘]"): the stock's
// order book trade by trade, oldest at the top. Column 成交 holds the trade
// (time, price, volume, side), 卖买1 to 卖买5 the ask and bid levels as they
// stood at that trade (futures: the open interest, its change and four
// further values instead of levels 2 to 5). Each cell holds four lines
// joined by "\r\n"; a line's first character marks its colour ("+" 上涨,
// "-" 下跌, blank 平盘, "?" 现手) and is not drawn.
//
// One request (0x0602 stocks, 0x0607 Hong Kong, 0x0608 futures and foreign
// markets) fills the table; every real-time push of the stock with a new
// trade appends a row. Answers must hold the records they count (28 bytes
// of head and the records); a push's record must hold its class's body.
// A double click opens the order detail page (26233).
#pragma once

#include <vector>

#include "data/StockInfo.h"
#include "grid/reports/TradeMinute.h"
#include "grid/reports/right/GridRightBase.h"

class CGridBuySellOrder : public CGridRightBase {
public:
    static constexpr int kRowHeight = 86;
    static constexpr int kMinimumCount = 5;
    static constexpr UINT kOrderDetailCommand = 26233;
    static constexpr UINT kRightOrderGridLines = 0x80002;

    CGridBuySellOrder();
    ~CGridBuySellOrder() override;

    // The window with 86-pixel rows and no header row; 0 when not made.
    UINT Create(const RECT& rect, CWnd* parent, UINT id, DWORD style);

    void LoadColumns(const char* columnSetName) override;
    UINT GetGridLineStyle() override { return kRightOrderGridLines; }
    void RefreshRequest(int, int, int, int) override {}
    void FillRowsFromCodeAnswer(const BYTE*, int, int) override {}
    // The request of the page's stock (36 bytes); null when there is no
    // stock, for a class without order ticks, and while the rows of that
    // very stock are shown (the last row is brought into view instead).
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;
    void HandleAnswer(const CommNotify* notify) override;
    BOOL DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position, CGridColumn* columnObject,
                      int32_t* cellFormat, CFont* font, CFont* decimalFont, GridItem& item,
                      const GridCellStyle* style) override;

    // The answers' rows; records point at count records of their size.
    void ShowStockOrderRows(const BYTE* records, int count);
    void ShowHKOrderRows(const BYTE* records, int count);
    void ShowFuturesOrderRows(const BYTE* records, int count);
    // A pushed real-time record of the host's stock (head and body within
    // length): a row when it brings a new trade.
    void TakePushRecord(const BYTE* record, int length);

    int GetLastOpenInterest() const { return m_lastOpenInterest; }

protected:
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;

private:
    // What a row needs of its stock; false without a host stock or frame.
    struct RowContext {
        const StockInfo* stock = nullptr;
        LONG unit = 1;
        SHORT decimals = 2;
        LONG prevClose = 0;
        LONG lot = 1;
        TradingPeriods periods;
    };
    bool MakeContext(RowContext& context);
    const StockInfo* HostStock();
    // The trade text at the row (appended when missing); the row.
    int PutTradeCell(int row, const CString& text);
    void PutLevelCell(int row, int level, const CString& text);
    void ShowLastRow(int row);

    StockInfo m_current{};
    bool m_hasCurrent = false;
    int m_lastOpenInterest = 0;
    HWND m_registered = nullptr;
};

// Draws a cell of four-line order texts: the background (the highlight
// colour when selected, white when printing), then each line in its mark's
// colour (black when printing) one text height below the last. The height
// the lines need (lines x height + 4).
int DrawOrderCellLines(CVqGridCtrl& grid, CDC* dc, int row, int column, const CRect& rect, BOOL erase,
                       CGridColumn* columnObject, CFont* font, const GridItem& item, bool printing);
