// CGridTableDetailBase: the report grid under every single-stock detail
// table (ticks, price levels, bars, index minutes). A detail table lists
// records of one stock, one record per row; the records live in the
// subclass's store and the grid's rows are a window on one page of them.
//
// - The table binds to its stock once: the first stock parameter whose code
//   names a stock makes a private copy of the stock entry; later parameters
//   never rebind it (a page that changes stock makes a new table).
// - Records are numbered in row space: record k is row k + fixed rows. A
//   page of the page table holds rows per block x column blocks records.
// - A header click sorts the records by the clicked column (stable, the
//   first click ascending); Esc clears that sort, else the page goes back.
// - The stock-list behaviour of the report grid is off: Tab keeps the
//   columns, a name click opens nothing; F1 and F2 go to the page, which
//   switches between the related tables.
//
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "data/StockInfo.h"
#include "grid/reports/VqGridTable.h"

class CPageHostFrame;

class CGridTableDetailBase : public CVqGridTable {
public:
    explicit CGridTableDetailBase(CWnd* host = nullptr);
    ~CGridTableDetailBase() override;

    // The table's section name ("[F1分笔成交明细]" ...).
    void SetSectionName(const char* name) { m_sectionName = name ? name : ""; }
    const CString& GetSectionName() const { return m_sectionName; }

    // The bound stock (its previous close is the reference of every price
    // column); null until a parameter named a known stock.
    const StockInfo* GetStockRecord() const { return m_stock.get(); }
    const StockInfo* GetCurrentStockInfo() override { return m_stock.get(); }
    const void* GetCurrentStock() override;
    int SetStockParam(const CStockParam* param, void* extra) override;

    // Fills the page from the store; nothing without a page or a stock.
    void ShowRowRange(const GridPageEntry* page) override;
    void OnFixedRowClick(const CellId& cell, int direction) override;
    // A sort is cleared first; without one the page goes back. TRUE.
    int ClearSort(BOOL redraw) override;
    BOOL IsColumnSortable(int row, int column) override;
    int GetGridLineOptionId() override { return 26190; }  // "财务分析系列表格线"
    BOOL CanSwitchColumnSet() override { return FALSE; }
    int OnNameCellClick(UINT, CPoint) override { return 0; }
    // Sets the grid up; a paged table then opens on the page of its last
    // record while ShowsLastPageFirst says so.
    int SetupGrid(const GridSetup& setup) override;
    virtual BOOL ShowsLastPageFirst() { return TRUE; }

    // Writes the cells of one row from record number n (row space); 1 when
    // written, 0 when n lies outside the store.
    virtual int FillDetailRow(int row, int number, CPageHostFrame* frame, LONG unit, WORD decimals, LONG prevClose);
    // Reorders the store by the column and shows the current page again.
    virtual void SortDetailRows(int columnId);

    // Column blocks side by side; clears the line bits as multi-block
    // layouts draw no grid lines of their own.
    void SetColumnBlockCount(int count);
    int GetColumnBlockPreset() const { return m_blockPreset; }
    void SetColumnBlockPreset(int count) { m_blockPreset = count; }
    // The block count the table takes in its frame (see OnCreate).
    int DecideColumnBlocks();

    // A push or answer of records appended at the end: TRUE when the last
    // page was full and a new page opened (the grid follows to it when the
    // current page was the last).
    BOOL ExtendLastPage(int added);
    // Appends one row to the current page and fills it with record number n.
    void AppendRecordRow(int number);

    // The stock's price unit and decimals.
    LONG PriceUnit() const;
    WORD PriceDecimals() const;
    LONG PrevClose() const { return m_stock ? m_stock->m_lPrevClose : 0; }
    // A 28-byte request of the type for the stock: the header (count 1, the
    // key, the code) and the code again as its body.
    static std::vector<BYTE> MakeCodeRequest(WORD type, BYTE serial, uint32_t key, const StockCode& code);
    // The tick tables' request: the stock's 0x0601 as the returned packet
    // (new[], its length in *length), a Hong Kong stock's 0x0A06 push among
    // the packets, the stock among the collected; null without a stock.
    BYTE* MakeTickRequest(int* total, BYTE serial, int* length, std::vector<const StockInfo*>* collected,
                          RequestPackets* packets);
    // Columns as wide as their captions and the texts last written.
    void FitColumnsToTexts();
    // Writes a cell by column id with the detail tables' options.
    void SetDetailCell(int row, int id, const char* text);

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

    // Stable sort of a store by a key per record: ascending when the sort
    // flag is set. order receives the indexes in their new order.
    void SortOrder(const std::vector<double>& keys, std::vector<size_t>& order) const;
    template <typename T>
    void ApplyOrder(std::vector<T>& store, const std::vector<size_t>& order) {
        std::vector<T> sorted;
        sorted.reserve(store.size());
        for (size_t i : order) sorted.push_back(std::move(store[i]));
        store.swap(sorted);
    }
    // The column id of the current sort column, or 0.
    int SortColumnId();
    // Shows the current page again.
    void ShowCurrentPage();

private:
    std::unique_ptr<StockInfo> m_stock;
    StockInfoRecord m_stockRecord{};
    int m_blockPreset = 2;
    CString m_sectionName;
};

// An index market: class 0x1000, an exchange, kind 0 or 14.
inline bool IsIndexCode(WORD type) { return IsStockIndexType(type) != FALSE; }
