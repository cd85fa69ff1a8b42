// CGridMassData: the large-order table ("[个股-右小图单]"): single trades of
// the shown stock's market whose size lies in the size class, one row per
// trade: 时间, 名称, 现价, 现手 and 实际笔数. The 0x0901 answer replaces the
// rows; large-order pushes append rows until the next request. Rows are
// sorted by time.
//
// Each row is keyed by its own copy of the traded stock's entry (one stock
// may have many rows); the grid owns the copies. The analysis report base
// serves only its value maps, row list and sorting: no formula runs.
//
// A request goes out when the page's stock is of another market than the
// last request's (or when forced: the settings, the one-shot refresh 100 s
// after the window is made). A class begin of 0 never asks.
//
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "grid/reports/analysis/GridReportAnalysisBase.h"
#include "grid/reports/right/MassRecords.h"

class CGridMassData : public CGridReportAnalysisBase {
public:
    static constexpr UINT_PTR kRefreshTimerId = 4120;
    static constexpr UINT kRefreshDelayMs = 100000;
    // Request modes: 0 only for a new market, 1 the timer's, 2 the settings'.
    static constexpr int kModeMarketChange = 0;
    static constexpr int kModeTimer = 1;
    static constexpr int kModeSettings = 2;

    CGridMassData();
    ~CGridMassData() override;

    const MassSetting& GetSetting() const { return m_setting; }
    // Takes a new class (the settings' OK).
    void SetClass(int begin, int end);
    int GetClassBegin() const { return m_setting.classBegin; }
    int GetClassEnd() const { return m_setting.classEnd; }
    // The rows' stock copies, in arrival order.
    const std::vector<std::unique_ptr<StockInfo>>& GetOrderStocks() const { return m_orderStocks; }
    UINT_PTR GetRefreshTimer() const { return m_refreshTimer; }

    // The 0x0901 request for the stock (164 bytes, new[]), or null: no
    // class, no stock, or mode 0 with the market of the last request. A
    // request clears the rows.
    BYTE* BuildRequest(const StockInfo* stock, BYTE serial, int* length, int mode);
    // The request for the stock of the active page, sent with the page's
    // codes.
    void RefreshRequest(int a, int b, int mode, int d) override;
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;

    void HandleAnswer(const CommNotify* notify) override;
    // The 0x0901 answer (length received bytes); a count the bytes do not
    // hold changes nothing.
    void TakeMassAnswer(const BYTE* answer, int length);
    // A large-order push; a count the bytes do not hold changes nothing.
    void TakeMassPush(const BYTE* packet, int length);

    void LoadColumns(const char* columnSetName) override;
    void BuildAnalysisItems() override {}
    CFont* GetCustomFont() override;
    UINT GetGridLineStyle() override { return 0x80001; }
    BOOL HasHorzScrollBar() override { return FALSE; }
    int CollectRowStocks(std::vector<const StockInfo*>& list) override {
        list.clear();
        return 0;
    }
    CString GetTitle() override { return ""; }

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    // Enter arrives with flags 13: a block index row shows its block's
    // list, any other row's stock goes to the active page.
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    // A header cell: the header menu (none for this table). Else, without a
    // page view of its own, the panel menu; with one, that page's stock
    // menu over rows, its block menu with 返回 over an empty table.
    void OnRButtonUp(UINT flags, CPoint point) override;
    // The panel menu (26007: 明细, 分价图, 走势图, 大盘指数, 相关数值,
    // 财务数据, 除权/配股, 成本分布) at the point, its choice going to the
    // active page frame.
    void OnDataContextMenu(CPoint point) override;

private:
    void ClearOrderRows();
    // The row of a traded stock's copy: its time and price cells; null for
    // an unknown stock.
    RowValueMap* AddOrderRow(const StockCode& code, int minute, int32_t price);
    void ShowOrderRows();
    void OpenRowStock(const StockInfo* stock);

    MassSetting m_setting{};
    UINT_PTR m_refreshTimer = 0;
    std::vector<std::unique_ptr<StockInfo>> m_orderStocks;
    HWND m_registered = nullptr;
};
