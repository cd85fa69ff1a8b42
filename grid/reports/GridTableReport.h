// CGridTableReport: the quote report, the market or block quote list a
// trader opens first. Its rows are paged, and every sort whose data the
// client does not hold comes sorted from the server; its columns are a named
// set of "TableColGroup.cfg" or the 19 default columns; its header captions
// follow "TableColMap.cfg" per market or block; on ranking pages it keeps a
// ranking column that the ranking menu and the keys * and / switch.
#pragma once

#include <vector>

#include "grid/reports/VqGridTable.h"

class CGridTableReport : public CVqGridTable {
    DECLARE_DYNCREATE(CGridTableReport)
public:
    CGridTableReport();

    // 3 when the same parameter (not a block) is set again on a grid with
    // rows; else 1.
    int SetStockParam(const CStockParam* param, void* extra) override;
    void ApplyColumnCaptionMap(const CStockParam* param);
    void LoadColumns(const char* columnSetName) override;
    // Writes the column order back into an existing column set.
    void SaveColumnSet();
    void OnFixedRowClick(const CellId& cell, int direction) override;
    void OnRankingCommand(UINT command) override;
    int NextRankingColumn(BOOL forward);
    void ResetSortState() override;
    void RefreshRequest(int a, int b, int c, int d) override;
    void OnVisibleRowsChanged(int a, int b) override;
    CString GetTitle() override;
    int GetGridLineOptionId() override { return 26188; }
    // The 序 header cell (row 0, column 0) draws the row-number icon.
    BOOL IsInertCell(CDC* dc, int row, int column, CRect rect, GridItem& item, CGridColumn* columnObject) override;
    void RebuildRows() override;
    int AppendMarketKind(int kind);
    static BOOL IsIndexFuturesMarket(WORD marketType);

    // The stocks a parameter names, appended to list (CollectParamStocks of
    // the page frame's data sink); position -1 becomes the 1-based row of
    // the parameter's own code.
    virtual void CollectParamStocks(const CStockParam* param, int* count, std::vector<StockInfo*>* list,
                                    int* position);

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void StartRanking(int columnId);
};

// The 19 default columns of the quote report, in order.
const std::vector<int>& QuoteReportDefaultColumns();
// The section of "TableColMap.cfg" for a market code (the market type's last
// four hexadecimal digits) or, failing that, a block name: its index in
// sections, or -1.
int MatchColumnMapSection(const std::vector<CString>& sections, CString marketCode, CString blockName);
// A column set of "TableColGroup.cfg": the column id of each key in file
// order (the first ';' field of its value).
std::vector<int> ReadColumnSet(const char* name);
CString GetColumnSetFilePath();
