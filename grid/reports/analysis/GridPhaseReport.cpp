#include "grid/reports/analysis/GridPhaseReport.h"

#include <algorithm>
#include <cstring>

#include "app/Environment.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "data/StockInfo.h"

namespace {

constexpr int kFirstVariant = 29913;
constexpr int kStageSort = 29917;

struct Variant {
    int code;
    const char* title;
    const char* ranking;
};
constexpr Variant kVariants[] = {
    {29913, "区间分析-涨跌幅度", "涨跌(%)"},
    {29914, "区间分析-换手率排名", "换手(%)"},
    {29915, "区间分析-量比幅度", "量比幅度"},
    {29916, "区间分析-震荡幅度", "震荡幅度(%)"},
    {29917, "阶段排序", nullptr},
};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    return static_cast<int>(y * 10000 + m * 100 + d);
}

// yyyymmdd minus a number of calendar days; 0 for a date that is none.
int DaysBefore(int date, int days) {
    const unsigned m = static_cast<unsigned>(date / 100 % 100), d = static_cast<unsigned>(date % 100);
    if (date <= 0 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
    return CivilFromDays(DaysFromCivil(date / 10000, m, d) - days);
}

int CatalogueFormat(int id) { return GetColumnDisplayFlags(id); }
int DefaultFormat() { return kDefaultColumnMask; }

// The first output line of the formula flagged to be drawn, or empty.
CString FirstDrawnLine(const CString& name, int type) {
    CEnvironment* environment = GetEnvironment();
    const CExpression* source = environment ? environment->FindFormulaExpression(name, type) : nullptr;
    if (!source) return "";
    CExpression formula;
    formula.CopyFrom(source);
    formula.Compile();
    CExpressionMap* table = formula.GetVarMap();
    for (int i = 0; table && i < table->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CExpValue*>(table->GetOrderedAt(i));
        if (value && value->TestValueFlags(CValue::kDrawnLine)) return table->FindFormulaKeyByValue(value);
    }
    return "";
}

}  // namespace

IMPLEMENT_DYNAMIC(CGridPhaseReport, CGridReportAnalysisBase)

CGridPhaseReport::CGridPhaseReport() {
    m_sectionName = "[区间分析报表]";
    if (m_settings.m_lEndDate > 0) m_settings.m_lStartDate = DaysBefore(m_settings.m_lEndDate, 30);
}

const char* CGridPhaseReport::TitleOfCode(int code) {
    for (const Variant& variant : kVariants)
        if (variant.code == code) return variant.title;
    return "阶段排序";
}

void CGridPhaseReport::BuildAnalysisItems() {
    ClearItems();
    AddItem("开盘价", "BETWEENOPEN", {1});
    AddItem("收盘价", "BETWEENCLOSE", {});
    AddItem("最低价", "BETWEENLOW", {1});
    AddItem("最高价", "BETWEENHIGH", {1});
    AddItem("成交量", "BETWEENVOL", {1});
    AddItem("成交额", "BETWEENAMOUNT", {1});
    AddItem("涨跌(%)", "ZHANGDIEFUDU", {1});
    AddItem("换手(%)", "HUANSHOULV", {1});
    AddItem("震荡幅度(%)", "ZHENGDANGFUDU", {1});
    AddItem("市场比例(%)", "BETWEENSHICHANGBILI", {1});
    AddItem("相对强度(%)", "QIANGDU", {1});
    AddItem("量比幅度", "LIANGBIFUDU", {1});
    AddItem("开始日期", "BETWEENBEGINDATE", {1});
    AddItem("结束日期", "BETWEENENDDATE", {1});
}

void CGridPhaseReport::BuildColumnKinds() {
    CGridReportAnalysisBase::BuildColumnKinds();
    for (const char* caption :
         {"涨跌(%)", "换手(%)", "震荡幅度(%)", "相对强度(%)", "量比幅度", "开始日期", "结束日期"}) {
        const int id = FindColumnIdByCaption(caption);
        if (id != -1) m_columnKinds[id] = kScaledValue;
    }
}

int CGridPhaseReport::GetColumnFormatFlags(const char* text) {
    CString caption = text ? text : "";
    caption.Trim();
    auto catalogue = [](int id, int fallback) { return IsColumnDefined(id) ? CatalogueFormat(id) : fallback; };
    if (caption == "涨跌(%)") return catalogue(10057, DefaultFormat() + 0x20000 + 0x40000 + 0x800);
    if (caption == "换手(%)") return catalogue(10122, DefaultFormat() + 0x10000 + 0x100);
    if (caption == "市场比例(%)" || caption == "相对强度(%)") return DefaultFormat() + 0x20000 + 0x40000 + 0x100;
    if (caption == "量比幅度") return catalogue(10060, DefaultFormat() + 0x20000 + 0x40000 + 0x100);
    if (caption == "开始日期" || caption == "结束日期") return DefaultFormat() + 0x10000 + 0x100;
    return CGridReportAnalysisBase::GetColumnFormatFlags(text);
}

int CGridPhaseReport::GetColumnDecimals(const char* text) {
    CString caption = text ? text : "";
    caption.Trim();
    if (caption == "成交量" || caption == "成交额" || caption == "涨跌(%)") return 2;
    return CGridReportAnalysisBase::GetColumnDecimals(text);
}

int CGridPhaseReport::GetRankingColumnId() {
    if (m_reportCode >= kFirstVariant && m_reportCode < kStageSort) {
        for (const Variant& variant : kVariants)
            if (variant.code == m_reportCode) return FindColumnIdByCaption(variant.ranking);
        return -1;
    }
    if (m_reportCode != kStageSort || m_indicators.empty()) return -1;
    const CGroupItem& formula = *m_indicators.front();
    CString name = formula.m_strName;
    name.Trim();
    const CString line = FirstDrawnLine(name, static_cast<int>(formula.m_lValue));
    if (line.IsEmpty()) return -1;
    return FindColumnIdByCaption(CString::Formatted("%s.%s", name.GetString(), line.GetString()));
}

void CGridPhaseReport::ArrangeItemColumns(int first) {
    std::vector<int> ids;
    if (first >= 0) ids.push_back(first);
    for (const AnalysisItem& item : m_items)
        if (item.id >= 0 && item.id != first) ids.push_back(item.id);
    // The indicator's output columns stay behind the items.
    for (CGridColumn* column : m_columns) {
        if (!column || column->m_id < kFirstTaskColumnId) continue;
        if (std::find(ids.begin(), ids.end(), column->m_id) == ids.end()) ids.push_back(column->m_id);
    }
    SetColumnOrder(ids, 4);
}

void CGridPhaseReport::SortDefault(int arg) {
    const int ranking = GetRankingColumnId();
    if (ranking == -1) {
        CGridReportAnalysisBase::SortDefault(arg);
        return;
    }
    ArrangeItemColumns(m_reportCode == kStageSort ? -1 : ranking);
    m_sortColumn = static_cast<int16_t>(FindColumnIndex(ranking));
    if (GetSafeHwnd()) ResetScrollBars();
    SortByColumn(ranking);
}

void CGridPhaseReport::SortByColumn(int id) {
    if (id == 10073 || m_stockList.empty()) return;
    std::vector<const StockInfo*> stocks = GetRowOrder();
    const int begin = FindColumnIdByCaption("开始日期"), end = FindColumnIdByCaption("结束日期");
    const bool ascending = m_sortAscending != 0;
    if (id == 10047 || id == 10058 || (id != -1 && (id == begin || id == end))) {
        std::vector<std::pair<CString, const StockInfo*>> keys;
        for (const StockInfo* stock : stocks) {
            CString text = id == 10047 ? stock->GetName() : id == 10058 ? stock->GetCode() : GetResultText(FindResults(stock), id);
            keys.emplace_back(text.Left(64), stock);
        }
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            const int order = std::strcmp(a.first.GetString(), b.first.GetString());
            return ascending ? order < 0 : order > 0;
        });
        for (size_t i = 0; i < keys.size(); ++i) stocks[i] = keys[i].second;
    } else {
        std::vector<std::pair<double, const StockInfo*>> keys;
        for (const StockInfo* stock : stocks) {
            const RowValueMap* values = FindResults(stock);
            keys.emplace_back(values ? GetResultValue(*values, id) : 0, stock);
        }
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : a.first > b.first;
        });
        for (size_t i = 0; i < keys.size(); ++i) stocks[i] = keys[i].second;
    }
    SetRowOrder(stocks);
}

void CGridPhaseReport::StartAnalysis() {
    CGridReportAnalysisBase::StartAnalysis();
    PostRunRequest();
}

int CGridPhaseReport::OnSettingsCommand(UINT command) {
    if (CGridReportAnalysisBase::OnSettingsCommand(command) < 0) return -1;
    if (command == 29920) EditSettings();
    return 1;
}

void CGridPhaseReport::ApplyPeriodRequest(const PeriodRequest& request) {
    m_reportCode = request.reportCode;
    SetRange(request.beginDate, request.endDate);
    m_range->clear();
    if (request.range)
        for (const RangeEntry& entry : *request.range)
            m_range->push_back(RangeEntry{CString::Formatted("%s", entry.m_strText.GetString()), entry.m_nKind});
    SetExactExRights(request.exactExRights != 0);
    ClearIndicators();
    if (request.formula) AddIndicator(request.formula);
    StartAnalysis();
}

LRESULT CGridPhaseReport::OnCompileData(WPARAM code, LPARAM data) {
    if (code < static_cast<WPARAM>(kFirstVariant) || code > static_cast<WPARAM>(kStageSort))
        return CGridReportAnalysisBase::OnCompileData(code, data);
    switch (data) {
    case 0:
        SetStockRangeText(*m_range, false);
        SetTimeRangeText();
        SetResultText();
        return PrepareRun(static_cast<WORD>(CLargeSettings::kTaskSort | CLargeSettings::kTaskEndAtOrAfter));
    case -1: StartAnalysis(); return 1;
    case -2:
        m_reportCode = static_cast<int>(code);
        SortDefault(0);
        return 1;
    default:
        if (data < 0) return 0;
        ApplyPeriodRequest(*reinterpret_cast<const PeriodRequest*>(data));
        return 1;
    }
}
