#include "grid/reports/analysis/GridIntensityReport.h"

#include "data/StockInfo.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "grid/GridRowSort.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr int kDefaultDays[5] = {3, 5, 10, 20, 60};
// Number comparison of the cells' leading numbers.
constexpr uint32_t kNumberSortMask = 0x20000;

CGridIntensityReport::DaysEditor& Editor() {
    static CGridIntensityReport::DaysEditor editor = nullptr;
    return editor;
}

int CatalogueOr(int id, int fallback) { return IsColumnDefined(id) ? GetColumnDisplayFlags(id) : fallback; }

}  // namespace

void CGridIntensityReport::SetDaysEditor(DaysEditor editor) { Editor() = editor; }

IMPLEMENT_DYNAMIC(CGridIntensityReport, CGridReportAnalysisBase)

CGridIntensityReport::CGridIntensityReport() {
    m_sectionName = "[强弱分析报表]";
    m_reportCode = kReportCode;
}

void CGridIntensityReport::BuildAnalysisItems() {
    ClearItems();
    for (size_t i = 0; i < m_days.size(); ++i)
        if (m_days[i] <= 0) m_days[i] = kDefaultDays[i];
    for (int days : m_days)
        AddItem(CString::Formatted("%d日强度(%%)", days), "QIANGDU", {static_cast<double>(days)});
    AddItem("当日涨跌(%)", "ZHANGDIEFUDU", {1});
    AddItem("当日换手(%)", "HUANSHOULV", {1});
    for (int days : m_days) {
        AddItem(CString::Formatted("%d日涨跌(%%)", days), "ZHANGDIEFUDU", {static_cast<double>(days)});
        AddItem(CString::Formatted("%d日换手(%%)", days), "HUANSHOULV", {static_cast<double>(days)});
    }
}

int CGridIntensityReport::GetColumnFormatFlags(const char* text) {
    const CString caption = text ? text : "";
    const int fallback = kDefaultColumnMask;
    if (caption.Find("日强度") >= 0 || caption.Find("日涨跌") >= 0) return CatalogueOr(10057, fallback + 0x60800);
    if (caption.Find("日换手") >= 0) return CatalogueOr(10122, fallback + 0x10100);
    return CGridReportAnalysisBase::GetColumnFormatFlags(text);
}

int CGridIntensityReport::GetColumnDecimals(const char* text) {
    const CString caption = text ? text : "";
    if (caption.Find("日强度") >= 0 || caption.Find("日涨跌") >= 0 || caption.Find("日换手") >= 0) return 2;
    return CGridReportAnalysisBase::GetColumnDecimals(text);
}

BOOL CGridIntensityReport::SetDays(const std::array<int, 5>& days) {
    if (OnSettingsCommand(0) < 0) return FALSE;
    m_days = days;
    BuildAnalysisItems();
    return TRUE;
}

int CGridIntensityReport::OnSettingsCommand(UINT command) {
    if (CGridReportAnalysisBase::OnSettingsCommand(command) < 0) return -1;
    if (command == 29921) {
        std::array<int, 5> days = m_days;
        if (Editor() && Editor()(this, days)) {
            m_days = days;
            BuildAnalysisItems();
            StartAnalysis();
        }
    } else if (command == 29920) {
        EditSettings();
    }
    return 1;
}

void CGridIntensityReport::StartAnalysis() {
    CGridReportAnalysisBase::StartAnalysis();
    PostRunRequest();
}

LRESULT CGridIntensityReport::OnCompileData(WPARAM code, LPARAM data) {
    if (code != static_cast<WPARAM>(kReportCode)) return CGridReportAnalysisBase::OnCompileData(code, data);
    if (data == -1) {
        StartAnalysis();
        return 1;
    }
    if (data < -1) return 1;
    SetStockRangeText(*m_range, false);
    SetTimeRangeText();
    return PrepareRun(CLargeSettings::kTaskSort);
}

// ---- sorting by the cells' texts --------------------------------------------------------------------

BOOL CGridIntensityReport::IsColumnSortable(int row, int column) {
    return row < GetFixedRowCount() && GetColumn(column) != nullptr;
}

void CGridIntensityReport::OnFixedRowClick(const CellId& cell, int direction) {
    CGridColumn* column = GetColumn(cell.col);
    if (!column) return;
    CWaitCursor wait;
    TakeHeaderSortOrder(cell.col, direction);
    SortByColumn(column->m_id);
    if (m_pages.GetPageCount() > 0) SetCurrentPage(-1, TRUE);
    RedrawGrid();
}

void CGridIntensityReport::SortByColumn(int id) {
    std::vector<const StockInfo*> stocks = GetRowOrder();
    if (stocks.empty()) return;
    std::vector<CString> keys;
    keys.reserve(stocks.size());
    const bool text = id == 10047 || id == 10058;
    for (const StockInfo* stock : stocks) {
        if (id == 10047) keys.push_back(stock->GetName());
        else if (id == 10058) keys.push_back(stock->GetCode());
        else {
            const CString cell = GetResultText(FindResults(stock), id);
            keys.push_back(cell.IsEmpty() ? CString("0") : cell);
        }
    }
    // The grid's comparison by the column's mask: numbers, and their
    // absolute values where the column says so.
    CGridColumn* column = text ? nullptr : GetColumnObjectById(id);
    const uint32_t mask = text ? 0 : column ? column->GetMask() : kNumberSortMask;
    const std::vector<int> order = OrderRowsByTexts(keys, mask, m_sortAscending != 0);
    std::vector<const StockInfo*> sorted;
    sorted.reserve(order.size());
    for (int index : order) sorted.push_back(stocks[static_cast<size_t>(index)]);
    SetRowOrder(sorted);
}
