// The linked A/B/H share analysis ("联动分析"): one row per company whose
// shares trade in more than one market (UniteAnalyseStock.ini, one section
// "0", "1", ... per row), its A, B and H shares side by side with codes,
// names, latest prices, price ratios and share-capital figures. The column
// list is kept in UniteAnalyseColName.def (read at start, written when the
// window hides). One window for the program's run, hidden and shown again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chart/framework/PaneRequests.h"
#include "controls/NuvBaseDialog.h"
#include "platform/CString.h"
#include "platform/ui/ListCtrl.h"

struct StockInfo;
struct CommNotify;

struct UniteAnalysisRow {
    StockInfo* a = nullptr;
    StockInfo* b = nullptr;
    StockInfo* h = nullptr;
};

struct UniteAnalysisColumn {
    uint16_t id = 0;
    CString caption;
};

// Which share a column id shows: 0 A, 1 B, 2 H, -1 none.
int ColumnStockSide(int id);

class CDlgUniteAnalysis : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 7010, IDC_LIST = 10158 };
    static constexpr int kRemoveColumn = 11271;
    static constexpr int kFirstColumnCommand = 11223, kLastColumnCommand = 11323;

    // Creates the window on first use (parent: the main window) and shows it.
    static CDlgUniteAnalysis* Show(CWnd* parent);
    static CDlgUniteAnalysis* Instance();

    explicit CDlgUniteAnalysis(CWnd* parent = nullptr);
    ~CDlgUniteAnalysis() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // A quote answer of the dialog's request fills the price columns.
    void OnQuoteAnswer(const CommNotify* record);
    void OnColumnCommand(int id);
    void OnColumnClick(int column);
    void OnDoubleClick();
    // Frees the rows and columns (the page frame's close).
    void FreeAll();
    void SaveColumns();

    const std::vector<UniteAnalysisRow>& Rows() const { return m_rows; }
    const std::vector<UniteAnalysisColumn>& Columns() const { return m_columns; }
    CListCtrl& List() { return m_list; }
    // The text of a list cell in the list's order.
    CString CellText(int item, int column) const { return m_list.GetItemText(item, column); }
    int RequestSerial() const { return m_serial; }

private:
    void Build();
    bool LoadRows();
    void SetDefaultColumns();
    bool ReadColumns();
    void RequestQuotes();
    void ComputeColumn(size_t column);
    void FillList();
    void Resize();

    std::vector<UniteAnalysisRow> m_rows;
    std::vector<UniteAnalysisColumn> m_columns;
    std::vector<std::vector<CString>> m_texts;     // per row, one text per column
    std::vector<std::array<double, 3>> m_prices;   // per row, the latest A, B and H prices
    std::vector<size_t> m_order;                   // the rows in display order
    int m_rememberedColumn = 0;
    CString m_rowsPath;
    CString m_columnsPath;
    uint8_t m_sortColumn = 255;
    int m_sortDirection = 0;
    CListCtrl m_list;
    uint16_t m_serial = 0;
    CPaneRequests m_requests;  // the quote request sent; an answer is taken only for it
};
