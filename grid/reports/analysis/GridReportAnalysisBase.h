// CGridReportAnalysisBase: the report grid under every batch analysis report
// (period, strength, indicator ranking, selection results). It does not ask
// the server for rows: it hands a task descriptor (range, dates, data
// columns, chosen indicators) to the formula batch engine through its page
// frame, and the engine reports back with "Compile Data":
//
//   30  the result columns (ids and captions) of the run,
//    4  progress and one stock's result, kept in one value map per stock,
//    5  the end: the rows become a paged list of the stocks with results,
//       sorted by the last column.
//
// Values are shown scaled (亿/万/千) and sorted by reading the cells back;
// the grid's pages are filled from the value maps as they come into view.
// While a run is going, every settings command is refused with a warning
// and closing the window first asks the frame to cancel.
//
// The report code (29864-29917) comes from the page description's code
// field; the frame posts it back to start a run.
//
// GUI thread only: the engine's thread reaches the report through sent
// messages.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "app/GroupRecords.h"
#include "app/LargeSettings.h"
#include "app/RangeEntry.h"
#include "grid/reports/VqGridTable.h"
#include "grid/reports/analysis/AnalysisCells.h"
#include "tasks/TaskRecords.h"

class CFunExpresion;
class CExpression;

// One analysis item: a library function evaluated for every stock with
// constant arguments. Its id is the result column's, -1 until the engine
// names the columns.
struct AnalysisItem {
    int id = -1;
    CString caption;
    std::vector<double> arguments;
    const CFunExpresion* function = nullptr;  // null: not in the library (skipped)
};

// The information-bar items the reports write.
constexpr int kInfoStocks = 10221;
constexpr int kInfoTime = 10223;
constexpr int kInfoResult = 10225;

// The registered "Compile Data" message.
UINT AnalysisCompileDataMessage();

class CGridReportAnalysisBase : public CVqGridTable {
    DECLARE_DYNAMIC(CGridReportAnalysisBase)
public:
    CGridReportAnalysisBase();
    ~CGridReportAnalysisBase() override;

    // ---- the report's own operations --------------------------------------------------
    virtual LRESULT OnCompileData(WPARAM code, LPARAM data);
    virtual void MarkStopped() { m_running = false; }
    void MarkRunning() { m_running = true; }
    bool IsRunning() const { return m_running; }
    // The items the engine evaluates; the base lists the bar fields.
    virtual void BuildAnalysisItems();
    // Keeps one stock's result (creating its row).
    virtual void ShowStockResult(const TaskValueRecord* result);
    // Makes the result columns of the list (null: the own items).
    virtual void ApplyResultColumns(const TaskResultRecord* list);
    virtual CString GetStockRangeText();
    // Clears rows and results; subclasses then ask the frame to run.
    virtual void StartAnalysis();
    virtual void ChooseStockRange();
    virtual void EditSettings();
    virtual void ChooseIndicators(int command);
    virtual void OnSpareCommand() {}
    virtual void OpenConditionSelection();
    virtual void EditReportOptions() {}
    // The information bar's commands (WM_USER + 10).
    virtual LRESULT OnInfoCommand(WPARAM command, LPARAM data);
    // Hands the text to the information bar of the active page.
    virtual void SetInfoText(int id, const CString& text);
    void SetStockRangeText(const std::vector<RangeEntry>& list, bool copy);
    virtual void SetTimeRangeText();
    virtual void SetResultText() { SetInfoText(kInfoResult, ""); }
    void ClearResults(bool clearRows, int which);
    virtual void SortByColumn(int id);
    double GetResultValue(const RowValueMap& values, int id) const;
    CString GetResultText(const RowValueMap* values, int id) const;
    // Descending by the last column.
    virtual void SortDefault(int arg);
    // -1 (after the warning) while running, else 1.
    virtual int OnSettingsCommand(UINT command);
    int FindColumnIdByCaption(const char* caption);
    virtual int GetColumnKind(int id);
    virtual void BuildColumnKinds();
    virtual int GetColumnFormatFlags(const char* caption);
    virtual int GetColumnDecimals(const char* caption);
    // Opens a dialog of the formula plug-in (selection kinds, indicator
    // chooser); nothing without the plug-in.
    void OpenTaskDialog(int code);

    // ---- range and dates ----------------------------------------------------------------
    // Begin and end dates, then market types. An end of -1 takes the
    // weekday before the Shanghai market's current date; without that date
    // the end stays and no types are read.
    void SetRange(int begin, int end, std::initializer_list<int> types = {});
    // A page description asking for another range: a market kind (bits
    // 8-11 0x100, flags bit 0x40 both exchanges) or a named block; 0 for a
    // block without a name (nothing changes).
    LRESULT ApplyRangeRequest(const CStockParam& request);
    const std::vector<RangeEntry>& GetRange() const { return *m_range; }
    int GetBeginDate() const { return m_settings.m_lStartDate; }
    int GetEndDate() const { return m_settings.m_lEndDate; }
    void SetDates(int begin, int end) {
        m_settings.m_lStartDate = begin;
        m_settings.m_lEndDate = end;
    }
    bool ExactExRights() const { return (m_settings.m_wKind & CLargeSettings::kTaskExRights) != 0; }
    void SetExactExRights(bool on);

    // ---- what the report holds -----------------------------------------------------------
    int GetReportCode() const { return m_reportCode; }
    void SetReportCode(int code) { m_reportCode = code; }
    const std::vector<AnalysisItem>& GetItems() const { return m_items; }
    const std::map<const StockInfo*, RowValueMap>& GetResults() const { return m_results; }
    const RowValueMap* FindResults(const StockInfo* stock) const;
    // The stocks in row order (header entries left out).
    std::vector<const StockInfo*> GetRowOrder() const;
    const std::vector<std::unique_ptr<CGroupItem>>& GetIndicators() const { return m_indicators; }
    // Appends the formula unless the list holds its name; FALSE then.
    BOOL AddIndicator(const CString& name, int type);
    BOOL AddIndicator(const CExpression* formula);
    void ClearIndicators() { m_indicators.clear(); }
    const CLargeSettings& GetSettings() const { return m_settings; }
    const CString& GetSectionName() const { return m_sectionName; }
    // The texts last handed to the information bar, by item.
    const std::map<int, CString>& GetInfoTexts() const { return m_infoTexts; }

    // ---- overrides of the report grid -----------------------------------------------------
    BOOL DestroyWindow() override;
    void ShowRowRange(const GridPageEntry* page) override;
    void OnFixedRowClick(const CellId& cell, int direction) override;
    CString GetTitle() override { return ""; }
    int ClearSort(BOOL) override { return 0; }
    void LoadColumns(const char* columnSetName) override;
    int SetStockParam(const CStockParam* param, void* extra) override;
    BOOL CanSwitchColumnSet() override { return FALSE; }
    int OnNameCellClick(UINT, CPoint) override { return 0; }
    BOOL IsColumnSortable(int row, int column) override;
    // The rows come from the results held: an export asks for nothing.
    int SendWholeListRequest() override { return 0; }
    // Nothing to ask the server for.
    BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                      RequestPackets* packets) override;

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Asks the active page frame to run the report: redraws it and posts
    // "Compile Data" (report code, 0).
    void PostRunRequest();
    // Fills the descriptor for a run with the task flags and returns it:
    // range, dates, the items as data columns, the indicators.
    LRESULT PrepareRun(WORD taskFlags);
    // The fixed columns 序, 雷, 代码, 名称.
    void AddFixedColumns();
    // Applies the catalogue look of a caption to a result column.
    void StyleResultColumn(int id, const CString& caption, int extraWidth);
    // The columns: the fixed ones, then these result columns in order, each
    // as wide as its caption plus extraWidth characters.
    void SetColumnOrder(const std::vector<int>& ids, int extraWidth);
    // The header row shows every column's caption.
    void RefreshHeaderCells();
    // Rebuilds the row list from the stocks in that order and shows the
    // current page again.
    void SetRowOrder(const std::vector<const StockInfo*>& stocks);
    // Widens the columns whose texts on the page are wider.
    void WidenColumnsToTexts();
    // Sets the rows up as pages of the stocks with results.
    void ShowResultRows();
    RowValueMap& GetOrCreateRowValues(const StockInfo* stock);
    // Adds the item; the function looked up by name in the library.
    void AddItem(const char* caption, const char* function, std::initializer_list<double> arguments);
    void ClearItems() { m_items.clear(); }
    void ShowMessage(const char* text, const char* caption);

    std::shared_ptr<std::vector<RangeEntry>> m_range = std::make_shared<std::vector<RangeEntry>>();
    CLargeSettings m_settings;
    std::vector<AnalysisItem> m_items;
    std::vector<DataColumnDef> m_columnDefs;
    TaskColumnSpec m_inputs;
    std::map<const StockInfo*, RowValueMap> m_results;
    int m_reportCode = -1;
    std::map<int, int> m_columnKinds;
    std::vector<std::unique_ptr<CGroupItem>> m_indicators;
    bool m_running = false;
    CString m_sectionName = "[报价分析报表]";
    std::map<int, CString> m_infoTexts;
};

// The function of that name (upper-cased) in the formula library's function
// table; null when missing.
const CFunExpresion* FindLibraryFunction(const char* name);
