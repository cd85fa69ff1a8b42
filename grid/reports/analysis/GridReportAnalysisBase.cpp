#include "grid/reports/analysis/GridReportAnalysisBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/BarTime.h"
#include "app/Environment.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "chart/drawing/DlgSelDatetime.h"
#include "controls/DlgWaitProgress.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "formula/FormulaLibrary.h"
#include "chart/framework/PageHostFrame.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "grid/table/SuperTitle.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "tasks/BuiltinDataColumn.h"
#include "tasks/TaskEngineState.h"

namespace {

constexpr UINT kInfoCommandMessage = WM_USER + 10;
constexpr int kSequenceColumn = 10073;
constexpr int kMineColumn = 10075;
constexpr int kCodeColumn = 10058;
constexpr int kNameColumn = 10047;
constexpr int kTimeColumn = 11000;
constexpr DWORD kAbsoluteSort = 0x800000;

// The catalogue column of the bar fields, by caption.
int CatalogueColumnOf(const CString& caption) {
    static const struct {
        const char* caption;
        int id;
    } kColumns[] = {{"开盘价", 10048}, {"收盘价", 10059}, {"最低价", 10054},
                    {"最高价", 10053}, {"成交量", 10051}, {"成交额", 10067}};
    for (const auto& c : kColumns)
        if (caption == c.caption) return c.id;
    return -1;
}

CString Trimmed(const char* text) {
    CString trimmed = text ? text : "";
    trimmed.Trim();
    return trimmed;
}

}  // namespace

UINT AnalysisCompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

const CFunExpresion* FindLibraryFunction(const char* name) {
    CExpressionMap* functions = g_pFunctionTable.load();
    if (!functions || !name) return nullptr;
    CString key = name;
    key.MakeUpper();
    CFunExpresion* function = nullptr;
    return functions->Lookup(key, function) ? function : nullptr;
}

IMPLEMENT_DYNAMIC(CGridReportAnalysisBase, CVqGridTable)

CGridReportAnalysisBase::CGridReportAnalysisBase() {
    m_pagedRows = TRUE;
    m_settings.m_pRangeEntries = m_range;
    SetRange(0, -1, {0x1101, 0x1201});
}

CGridReportAnalysisBase::~CGridReportAnalysisBase() { m_settings.m_pColumnSpec = nullptr; }

// ---- items --------------------------------------------------------------------------------

void CGridReportAnalysisBase::AddItem(const char* caption, const char* function, std::initializer_list<double> arguments) {
    AnalysisItem item;
    item.caption = caption;
    item.arguments = arguments;
    item.function = FindLibraryFunction(function);
    m_items.push_back(std::move(item));
}

void CGridReportAnalysisBase::BuildAnalysisItems() {
    ClearItems();
    AddItem("开盘价", "OPEN", {});
    AddItem("收盘价", "CLOSE", {});
    AddItem("最低价", "LOW", {});
    AddItem("最高价", "HIGH", {});
    AddItem("成交量", "VOL", {});
    AddItem("成交额", "AMOUNT", {});
}

BOOL CGridReportAnalysisBase::AddIndicator(const CString& name, int type) {
    CString wanted = Trimmed(name);
    if (wanted.IsEmpty()) return FALSE;
    for (const auto& held : m_indicators)
        if (Trimmed(held->m_strName).CompareNoCase(wanted) == 0) return FALSE;
    auto item = std::make_unique<CGroupItem>();
    item->m_strName = wanted;
    item->m_lValue = type;
    item->m_extra.m_bFlag = 0xFF;
    m_indicators.push_back(std::move(item));
    return TRUE;
}

BOOL CGridReportAnalysisBase::AddIndicator(const CExpression* formula) {
    return formula ? AddIndicator(formula->GetName(), formula->GetKind()) : FALSE;
}

// ---- range and dates ----------------------------------------------------------------------

void CGridReportAnalysisBase::SetRange(int begin, int end, std::initializer_list<int> types) {
    m_settings.m_lStartDate = begin;
    if (end == -1) {
        const MarketInfo* market = GetMarketInfo(0x1100);
        const int today = market ? market->Head().m_lDate : 0;
        if (today <= 0) return;
        end = GetPreviousWeekday(today);
    }
    m_settings.m_lEndDate = end;
    for (int type : types) {
        CString name;
        if (CEnvironment* environment = GetEnvironment()) environment->GetMarketKindName(name, type & 0xFFF0, type & 0xF);
        m_range->push_back(RangeEntry{name, type});
    }
}

LRESULT CGridReportAnalysisBase::ApplyRangeRequest(const CStockParam& request) {
    // The kind is the description's second word, the flags the market word
    // after it.
    const LONG list = (request.m_lKind >> 8) & 0xF;
    if (CGridReportAnalysisBase::OnSettingsCommand(0) < 0) return -1;
    auto nameOf = [](int type) {
        CString name;
        if (CEnvironment* environment = GetEnvironment()) environment->GetMarketKindName(name, type & 0xFFF0, type & 0xF);
        return name;
    };
    if (list == 1) {
        const WORD market = request.m_code.m_wMarket;
        m_range->clear();
        if (market & 0x40) {
            for (int type : {(market & 0x000F) | 0x1100, (market & 0x000F) | 0x1200})
                m_range->push_back(RangeEntry{nameOf(type), type});
        } else {
            m_range->push_back(RangeEntry{nameOf(market), market});
        }
    } else if (list == 2 || list == 3) {
        const CString name = request.GetName32();
        if (name.IsEmpty()) return 0;
        m_range->clear();
        m_range->push_back(RangeEntry{name, RangeEntry::kBlock});
    }
    SetStockRangeText(*m_range, false);
    StartAnalysis();
    return 1;
}

void CGridReportAnalysisBase::SetExactExRights(bool on) {
    if (on) m_settings.m_wKind |= CLargeSettings::kTaskExRights;
    else m_settings.m_wKind &= static_cast<WORD>(~CLargeSettings::kTaskExRights);
}

// ---- information texts ---------------------------------------------------------------------

// The texts go to the title bar of the page that shows the report (the
// report's own page, so that a run finishing behind another page writes
// nothing into that page's bar).
void CGridReportAnalysisBase::SetInfoText(int id, const CString& text) {
    m_infoTexts[id] = text;
    if (!m_hostWindow || !::IsWindow(m_hostWindow->GetSafeHwnd())) return;
    CSuperTitle* bar = FindPageTitleBar(m_hostWindow);
    if (!bar) bar = FindPageTitleBar(m_hostWindow->GetParent());
    if (bar) bar->SetItemText(static_cast<UINT>(id), text);
    m_hostWindow->Invalidate(FALSE);
}

CString CGridReportAnalysisBase::GetStockRangeText() {
    CString text = "股票:";
    for (size_t i = 0; i < m_range->size(); ++i) {
        if (i) text += ",";
        text += (*m_range)[i].m_strText;
    }
    return text;
}

void CGridReportAnalysisBase::SetStockRangeText(const std::vector<RangeEntry>& list, bool copy) {
    CString text = "股票:";
    std::vector<RangeEntry> copies;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) text += ",";
        text += list[i].m_strText;
        if (copy) copies.push_back(RangeEntry{CString::Formatted("%s", list[i].m_strText.GetString()), list[i].m_nKind});
    }
    for (RangeEntry& entry : copies) m_range->push_back(std::move(entry));
    SetInfoText(kInfoStocks, text);
}

void CGridReportAnalysisBase::SetTimeRangeText() {
    const int end = m_settings.m_lEndDate;
    const int endYear = end / 10000, endMonth = end / 100 % 100, endDay = end % 100;
    if (end <= 19700101 || endMonth < 1 || endMonth > 12 || endDay < 1 || endDay > 31) return;
    CString text;
    const int begin = m_settings.m_lStartDate;
    if (begin >= 1) text.Format("时间：从%d年%d月%d日 到 ", begin / 10000, begin / 100 % 100, begin % 100);
    else text = "时间：";
    text = CString::Formatted("%s%04d年%02d月%02d日", text.GetString(), endYear, endMonth, endDay);
    SetInfoText(kInfoTime, text);
}

// ---- results -----------------------------------------------------------------------------------

RowValueMap& CGridReportAnalysisBase::GetOrCreateRowValues(const StockInfo* stock) {
    auto found = m_results.find(stock);
    if (found != m_results.end()) return found->second;
    if (m_stockList.empty()) m_stockList.assign(static_cast<size_t>(std::max(1, GetFixedRowCount())), nullptr);
    m_stockList.push_back(const_cast<StockInfo*>(stock));
    return m_results[stock];
}

const RowValueMap* CGridReportAnalysisBase::FindResults(const StockInfo* stock) const {
    auto found = m_results.find(stock);
    return found == m_results.end() ? nullptr : &found->second;
}

void CGridReportAnalysisBase::ShowStockResult(const TaskValueRecord* result) {
    if (!result || !result->m_pStock) return;
    const StockInfo* stock = FindStock(&result->m_pStock->m_code, false);
    if (!stock) stock = result->m_pStock;
    RowValueMap& values = GetOrCreateRowValues(stock);
    if (!result->m_pResults) return;
    const int amountColumn = FindColumnIdByCaption("成交额");
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    for (const TaskResultRecord& group : *result->m_pResults) {
        for (const auto& [id, raw] : group.m_numbers) {
            double value = raw;
            if (value == kMissingAnalysisValue || std::isnan(value) || value >= 1e300 || value <= -1e300) continue;
            if (id == amountColumn && amountColumn >= 0) value *= unit;
            values[id] = FormatAnalysisValue(value, GetColumnKind(id), stock->m_lPrevClose, unit);
        }
        for (const auto& [id, text] : group.m_texts) {
            if (text.IsEmpty()) continue;
            ResultCell cell;
            cell.number = text;
            values[id] = cell;
        }
    }
}

void CGridReportAnalysisBase::ClearResults(bool clearRows, int which) {
    if (which == -1) m_results.clear();
    if (clearRows) m_stockList.clear();
}

double CGridReportAnalysisBase::GetResultValue(const RowValueMap& values, int id) const {
    auto found = values.find(id);
    if (found == values.end()) return 0;
    return ResultCellValue(found->second, id == kTimeColumn);
}

CString CGridReportAnalysisBase::GetResultText(const RowValueMap* values, int id) const {
    if (!values) return "";
    auto found = values->find(id);
    if (found == values->end()) return "";
    return found->second.number + found->second.unit;
}

std::vector<const StockInfo*> CGridReportAnalysisBase::GetRowOrder() const {
    std::vector<const StockInfo*> order;
    for (const StockInfo* stock : m_stockList)
        if (stock) order.push_back(stock);
    return order;
}

// ---- columns -------------------------------------------------------------------------------------

int CGridReportAnalysisBase::FindColumnIdByCaption(const char* caption) {
    const CString wanted = Trimmed(caption);
    for (CGridColumn* column : m_columns)
        if (column && Trimmed(column->GetCaption()).CompareNoCase(wanted) == 0) return column->m_id;
    for (const AnalysisItem& item : m_items)
        if (Trimmed(item.caption) == wanted) return item.id;
    return -1;
}

int CGridReportAnalysisBase::GetColumnKind(int id) {
    auto found = m_columnKinds.find(id);
    if (found != m_columnKinds.end()) return found->second;
    CGridColumn* column = GetColumnObjectById(id);
    if (column) {
        const CString caption = column->GetCaption();
        for (const auto& indicator : m_indicators)
            if (!indicator->m_strName.IsEmpty() && caption.Find(Trimmed(indicator->m_strName)) >= 0) return kScaledValue;
    }
    return kPlainValue;
}

void CGridReportAnalysisBase::BuildColumnKinds() {
    m_columnKinds.clear();
    for (const char* caption : {"开盘价", "收盘价", "最低价", "最高价"}) {
        const int id = FindColumnIdByCaption(caption);
        if (id != -1) m_columnKinds[id] = kPriceValue;
    }
}

int CGridReportAnalysisBase::GetColumnFormatFlags(const char* caption) {
    const int id = CatalogueColumnOf(Trimmed(caption));
    if (id >= 0 && IsColumnDefined(id)) return GetColumnDisplayFlags(id) | static_cast<int>(kAbsoluteSort);
    return kDefaultColumnMask | 0x60100;
}

int CGridReportAnalysisBase::GetColumnDecimals(const char* caption) {
    return CatalogueColumnOf(Trimmed(caption)) >= 0 ? 2 : -1;
}

void CGridReportAnalysisBase::StyleResultColumn(int id, const CString& caption, int extraWidth) {
    CGridColumn* column = GetColumnObjectById(id);
    if (!column || caption.IsEmpty()) return;
    // The flags are the column's mask: the sign, decimal-font and sort bits
    // the painting and the sorting read. The cells' text format stays.
    const int flags = GetColumnFormatFlags(caption) & ~0x400000;
    if (CColumnDef* def = FindColumnDef(id)) {
        def->m_caption = caption;
        def->m_columnMask = flags;
        def->m_width = static_cast<int8_t>(std::min(100, caption.GetLength() + extraWidth));
    }
    if (column->mask) *column->mask = static_cast<UINT>(flags);
    column->text = caption;
    column->SetWidth(caption.GetLength() + extraWidth);
    if (GetFixedRowCount() > 0)
        if (const int index = FindColumnIndex(id); index >= 0)
            if (CGridCell* cell = GetCell(0, index)) {
                cell->text = caption;
                cell->param = reinterpret_cast<LPARAM>(column);
            }
}

void CGridReportAnalysisBase::ApplyResultColumns(const TaskResultRecord* list) {
    std::vector<std::pair<int, CString>> columns;
    if (list) {
        for (const TaskColumn& column : list->m_columns) columns.emplace_back(column.m_nId, column.m_strName);
    } else {
        for (const AnalysisItem& item : m_items) columns.emplace_back(item.id, item.caption);
    }
    for (const auto& [id, caption] : columns) {
        if (id < 0) continue;
        // The engine numbers the items' columns in item order.
        for (AnalysisItem& item : m_items)
            if (item.caption == caption) item.id = id;
        if (!GetColumnObjectById(id)) {
            CVqGridTable::AddColumn(id);
            SetColumnCount(ColumnCount());
        }
        StyleResultColumn(id, caption, 1);
    }
    RebuildColumnIndex();
    RefreshHeaderCells();
    BuildColumnKinds();
    RedrawGrid();
}

void CGridReportAnalysisBase::RefreshHeaderCells() {
    if (GetFixedRowCount() < 1 || GetRowCount() < 1) return;
    for (int index = 0; index < GetColumnCount() && index < ColumnCount(); ++index) {
        CGridColumn* column = GetColumn(index);
        if (CGridCell* cell = GetCell(0, index); cell && column) {
            cell->text = column->GetCaption();
            cell->param = reinterpret_cast<LPARAM>(column);
        }
        ResetColumnWidth(index);
    }
}

void CGridReportAnalysisBase::SetColumnOrder(const std::vector<int>& ids, int extraWidth) {
    RemoveColumns(-1, -1);
    AddFixedColumns();
    for (int id : ids)
        if (id >= 0) CVqGridTable::AddColumn(id);
    SetColumnCount(ColumnCount());
    RebuildColumnIndex();
    for (int id : ids)
        if (CColumnDef* def = id >= 0 ? FindColumnDef(id) : nullptr) StyleResultColumn(id, def->m_caption, extraWidth);
    RefreshHeaderCells();
}

void CGridReportAnalysisBase::AddFixedColumns() {
    for (int id : {kSequenceColumn, kMineColumn, kCodeColumn, kNameColumn}) CVqGridTable::AddColumn(id);
}

void CGridReportAnalysisBase::LoadColumns(const char* columnSetName) {
    RemoveColumns(-1, -1);
    AddFixedColumns();
    (void)columnSetName;
    RebuildColumnIndex();
}

// ---- rows ------------------------------------------------------------------------------------------

void CGridReportAnalysisBase::ShowResultRows() {
    GridSetup setup;
    setup.flags = 0x200000;
    setup.rowCount = static_cast<int>(m_results.size());
    SetupGrid(setup);
    SetCurrentPage(-1, TRUE);
}

void CGridReportAnalysisBase::SetRowOrder(const std::vector<const StockInfo*>& stocks) {
    m_stockList.assign(static_cast<size_t>(std::max(1, GetFixedRowCount())), nullptr);
    for (const StockInfo* stock : stocks) m_stockList.push_back(const_cast<StockInfo*>(stock));
    if (const GridPageEntry* page = m_pages.GetCurrentPage()) ShowRowRange(page);
    else RedrawGrid();
}

void CGridReportAnalysisBase::ShowRowRange(const GridPageEntry* page) {
    if (!page) return;
    const int fixedRows = GetFixedRowCount();
    try {
        SetRowCount(std::max(fixedRows, page->lastRow - page->firstRow + 1 + fixedRows));
    } catch (const std::bad_alloc&) {
        return;
    }
    if (m_focusCell.row < fixedRows) m_focusCell = CellId{fixedRows, GetFixedColumnCount()};
    for (int row = fixedRows, number = page->firstRow; row < GetRowCount(); ++row, ++number) {
        const StockInfo* stock = number >= 0 && number < static_cast<int>(m_stockList.size())
                                     ? m_stockList[static_cast<size_t>(number)]
                                     : nullptr;
        const RowValueMap* values = FindResults(stock);
        const auto mapped = stock ? m_stockCellMap.find(stock) : m_stockCellMap.end();
        const std::map<uint16_t, CGridCell>* cellMap = mapped != m_stockCellMap.end() ? &mapped->second : nullptr;
        for (int index = 0; index < GetColumnCount(); ++index) {
            CGridCell* cell = GetCell(row, index);
            CGridColumn* column = GetColumn(index);
            if (!cell || !column) continue;
            cell->text.Empty();
            cell->param = 0;
            cell->state = row == m_focusCell.row ? 0x22 : 0;
            if (!stock) continue;
            auto found = values ? values->find(column->m_id) : RowValueMap::const_iterator{};
            if (values && found != values->end()) {
                cell->text = found->second.number + found->second.unit;
                RecordTextWidth(index, cell->text.GetLength());
            } else {
                FillCellFromStock(row, index, cell, stock, number - fixedRows + 1, 2, cellMap);
                // Names differ in length from row to row (a block's is often
                // longer than a share's): the column fits the longest shown.
                if (column->m_id == kNameColumn) RecordTextWidth(index, cell->text.GetLength());
            }
        }
    }
    WidenColumnsToTexts();
    RedrawGrid();
}

void CGridReportAnalysisBase::WidenColumnsToTexts() {
    // Columns grow to the widest text shown so far, never shrink while
    // the trader pages.
    bool widened = false;
    for (int index = 0; index < GetColumnCount(); ++index) {
        CGridColumn* column = GetColumn(index);
        if (!column) continue;
        if (column->m_fitWidth > column->GetWidth()) {
            column->SetWidth(column->m_fitWidth);
            ResetColumnWidth(index);
            widened = true;
        }
        column->m_fitWidth = 0;
    }
    if (widened && GetSafeHwnd()) ResetScrollBars();
}

// ---- sorting --------------------------------------------------------------------------------------

BOOL CGridReportAnalysisBase::IsColumnSortable(int row, int column) {
    CGridColumn* item = GetColumn(column);
    return row < GetFixedRowCount() && item && item->m_id != kSequenceColumn && item->m_id != kMineColumn;
}

void CGridReportAnalysisBase::OnFixedRowClick(const CellId& cell, int direction) {
    CGridColumn* column = GetColumn(cell.col);
    if (!column || column->m_id == kSequenceColumn || column->m_id == kMineColumn) return;
    CWaitCursor wait;
    TakeHeaderSortOrder(cell.col, direction);
    RedrawGrid();
    SortByColumn(column->m_id);
}

void CGridReportAnalysisBase::SortByColumn(int id) {
    if (m_results.empty() || id == kSequenceColumn || id == kMineColumn) return;
    std::vector<const StockInfo*> stocks = GetRowOrder();
    const bool ascending = m_sortAscending != 0;
    if (id == kNameColumn || id == kCodeColumn) {
        std::stable_sort(stocks.begin(), stocks.end(), [&](const StockInfo* a, const StockInfo* b) {
            const CString ka = id == kNameColumn ? a->GetName() : a->GetCode();
            const CString kb = id == kNameColumn ? b->GetName() : b->GetCode();
            return ascending ? std::strcmp(ka.GetString(), kb.GetString()) < 0
                             : std::strcmp(ka.GetString(), kb.GetString()) > 0;
        });
    } else {
        CGridColumn* column = GetColumnObjectById(id);
        const bool absolute = column && (column->GetMask() & kAbsoluteSort);
        std::vector<std::pair<double, const StockInfo*>> keys;
        keys.reserve(stocks.size());
        for (const StockInfo* stock : stocks) {
            const RowValueMap* values = FindResults(stock);
            double value = values ? GetResultValue(*values, id) : 0;
            if (absolute) value = std::fabs(value);
            keys.emplace_back(value, stock);
        }
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : a.first > b.first;
        });
        for (size_t i = 0; i < keys.size(); ++i) stocks[i] = keys[i].second;
    }
    SetRowOrder(stocks);
}

void CGridReportAnalysisBase::SortDefault(int) {
    m_sortAscending = 0;
    if (GetColumnCount() < 1) return;
    m_sortColumn = static_cast<int16_t>(GetColumnCount() - 1);
    if (CGridColumn* column = GetColumn(m_sortColumn)) SortByColumn(column->m_id);
}

// ---- commands ---------------------------------------------------------------------------------------

void CGridReportAnalysisBase::ShowMessage(const char* text, const char* caption) {
    ::MessageBox(GetSafeHwnd(), text, caption, MB_ICONWARNING);
}

int CGridReportAnalysisBase::OnSettingsCommand(UINT) {
    if (!m_running) return 1;
    ShowMessage("对不起，只有在停止当前运行的计算才可更改设置！", "报表分析提示");
    return -1;
}

void CGridReportAnalysisBase::OpenTaskDialog(int code) {
    uint16_t dialog = 0;
    const char* caption = nullptr;
    switch (code) {
    case 29864: dialog = 0x0900; break;
    case 29865: dialog = 0x0910; break;
    case 29866: dialog = 0x0920; break;
    case 29867: dialog = 0x0930; break;
    case 29870: dialog = 0x0721, caption = "请选择技术指标"; break;
    case 29871: dialog = 0x0731, caption = "请选择添加技术指标"; break;
    default: return;
    }
    if (!g_pCompDll) return;
    CString text = caption ? caption : "";
    const uint32_t handle = caption ? handles::Register(&text) : 0;
    ExpressRequest request;
    request.Init(dialog);
    request.output = handle;
    g_pCompDll->OpenExpress(0, &request);
    if (handle) handles::Release(handle);
}

// The frame opens the range chooser on this report (it asks the range with
// code 3 and hands the chosen one back with code 1); only a choice runs
// the report again.
void CGridReportAnalysisBase::ChooseStockRange() {
    if (OnSettingsCommand(10220) < 0) return;
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !GetSafeHwnd()) return;
    if (frame->SendMessage(AnalysisCompileDataMessage(), 2, reinterpret_cast<LPARAM>(GetSafeHwnd())) != 1) return;
    SetStockRangeText(*m_range, false);
    StartAnalysis();
}

void CGridReportAnalysisBase::EditSettings() {
    if (OnSettingsCommand(10222) < 0) return;
    // Only a change of dates, range or ex-rights computes the report again.
    CDlgSelDatetime dialog(this, &m_settings, m_range.get());
    if (dialog.DoModal() != IDOK) return;
    SetTimeRangeText();
    SetStockRangeText(*m_range, false);
    StartAnalysis();
}

void CGridReportAnalysisBase::ChooseIndicators(int command) { OpenTaskDialog(command == 10224 ? 29871 : 29870); }

void CGridReportAnalysisBase::OpenConditionSelection() { OpenTaskDialog(29864); }

LRESULT CGridReportAnalysisBase::OnInfoCommand(WPARAM command, LPARAM) {
    switch (command) {
    case 10220: ChooseStockRange(); break;
    case 10222: EditSettings(); break;
    case 10224:
    case 10228: ChooseIndicators(static_cast<int>(command)); break;
    case 10229: OnSpareCommand(); break;
    case 10237: OpenConditionSelection(); break;
    case 10095: EditReportOptions(); break;
    default: OpenTaskDialog(static_cast<int>(command)); break;
    }
    return 0;
}

// ---- runs ------------------------------------------------------------------------------------------------

void CGridReportAnalysisBase::StartAnalysis() {
    const int fixedRows = GetFixedRowCount();
    if (GetRowCount() > fixedRows) SetRowCount(fixedRows);
    ClearResults(true, -1);
    m_pages = CGridPageTable{};
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    setup.text = "缺省";
    SetupGrid(setup);
}

void CGridReportAnalysisBase::PostRunRequest() {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !::IsWindow(frame->GetSafeHwnd())) return;
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    frame->PostMessage(AnalysisCompileDataMessage(), static_cast<WPARAM>(m_reportCode), 0);
}

LRESULT CGridReportAnalysisBase::PrepareRun(WORD taskFlags) {
    MarkRunning();
    m_settings.m_wKind = static_cast<WORD>(taskFlags | (m_settings.m_wKind & CLargeSettings::kTaskExRights));
    m_settings.m_pRangeEntries = m_range;
    // One data column per item the library has.
    m_columnDefs.clear();
    m_columnDefs.reserve(m_items.size());
    for (const AnalysisItem& item : m_items)
        if (item.function) m_columnDefs.push_back(MakeBuiltinDataColumn(item.caption, *item.function, item.arguments));
    m_inputs.m_dataColumns.clear();
    for (const DataColumnDef& def : m_columnDefs) m_inputs.m_dataColumns.push_back(&def);
    m_inputs.m_formulaItems.clear();
    for (const auto& indicator : m_indicators) m_inputs.m_formulaItems.push_back(indicator.get());
    m_settings.m_pColumnSpec = &m_inputs;
    return reinterpret_cast<LRESULT>(&m_settings);
}

LRESULT CGridReportAnalysisBase::OnCompileData(WPARAM code, LPARAM data) {
    if (code == reinterpret_cast<WPARAM>(this)) {
        if (!data) return 0;
        return ApplyRangeRequest(*reinterpret_cast<const CStockParam*>(data));
    }
    switch (code) {
    case 1: {
        const auto* entries = reinterpret_cast<const std::vector<RangeEntry>*>(data);
        if (!entries) return 0;
        std::vector<RangeEntry> copies;
        for (const RangeEntry& entry : *entries)
            copies.push_back(RangeEntry{CString::Formatted("%s", entry.m_strText.GetString()), entry.m_nKind});
        *m_range = std::move(copies);
        return 1;
    }
    case 2: {
        const char* name = reinterpret_cast<const char*>(data);
        std::vector<const StockInfo*> stocks = GetRowOrder();
        if (!name || !*name || stocks.empty()) return 0;
        std::vector<StockInfo*> list;
        for (const StockInfo* stock : stocks) list.push_back(const_cast<StockInfo*>(stock));
        CEnvironment* environment = GetEnvironment();
        // The add's own answer: 0 when nothing could be written.
        return environment && environment->UpdateBlockFile(name, 1, nullptr, &list, nullptr, FALSE) > 0 ? 1 : 0;
    }
    case 3: return reinterpret_cast<LRESULT>(m_range.get());
    case 4: {
        const auto* record = reinterpret_cast<const RelayRecord*>(data);
        if (!record) return 1;
        const TaskValueRecord* values = ProgressValues(*record);
        if (CDlgWaitProgress* window = TaskWaitDialog(); window && ::IsWindow(window->GetSafeHwnd())) {
            const int total = ProgressTotal(*record), done = ProgressIndex(*record) + 1;
            const StockInfo* stock = values ? values->m_pStock : nullptr;
            window->SetStatusText(stock ? CString::Formatted("进行中: %i / %i %s", done, total, stock->GetName().GetString())
                                        : CString::Formatted("进行中: %i / %i", done, total));
            window->SetProgress(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.0f);
        }
        if (values) ShowStockResult(values);
        return 1;
    }
    case 5:
        ShowResultRows();
        if (CDlgWaitProgress* window = TaskWaitDialog(); window && ::IsWindow(window->GetSafeHwnd()))
            window->DestroyWindow();
        SetResultText();
        SortDefault(0);
        MarkStopped();
        return 1;
    case 12: StartAnalysis(); return 1;
    case 30: {
        const auto* record = reinterpret_cast<const RelayRecord*>(data);
        ApplyResultColumns(record ? ColumnMessageRecord(*record) : nullptr);
        return 1;
    }
    default: return 0;
    }
}

// ---- window -------------------------------------------------------------------------------------------

int CGridReportAnalysisBase::OnCreate(LPCREATESTRUCT createStruct) {
    if (CVqGridTable::OnCreate(createStruct) == -1) return -1;
    BuildAnalysisItems();
    return 0;
}

int CGridReportAnalysisBase::SetStockParam(const CStockParam* param, void* extra) {
    if (!param) return 0;
    StoreStockParam(*param);
    int32_t code = 0;
    std::memcpy(&code, &param->m_code, sizeof code);
    if (code > 0) m_reportCode = code;
    return 1;
}

BYTE* CGridReportAnalysisBase::MakeRequest(int* total, BYTE, int* length, int, std::vector<const StockInfo*>*,
                                          RequestPackets*) {
    if (total) *total = 0;
    if (length) *length = 0;
    return nullptr;
}

BOOL CGridReportAnalysisBase::DestroyWindow() {
    if (m_running) {
        CPageHostFrame* frame = GetActivePageHost();
        const LRESULT answer = frame ? frame->SendMessage(AnalysisCompileDataMessage(), 72, 0) : 0;
        if (answer == 0) return FALSE;
        StopFormulaTask();
        m_running = false;
    }
    return CVqGridTable::DestroyWindow();
}

LRESULT CGridReportAnalysisBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == AnalysisCompileDataMessage()) return OnCompileData(wParam, lParam);
    if (message == kInfoCommandMessage) return OnInfoCommand(wParam, lParam);
    // The report menu's commands, handed on by the page frame.
    if (message == WM_COMMAND && lParam == 0) {
        const UINT id = LOWORD(wParam);
        if ((id >= 29918 && id <= 29921) || id == 29935 || id == 29936) return OnSettingsCommand(id);
    }
    return CVqGridTable::WindowProc(message, wParam, lParam);
}
