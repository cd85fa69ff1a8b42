/*
 * Shows the stocks picked by a selection run and answers the frame codes that create the grid,
 * empty it or pass its rows to a block. HandleResultGridCode makes the window for code 37 and
 * records it in ResultGridWindowSlot, which codes 8 and 21 read back and OnDestroy clears.
 * OnCompileData starts a run: it copies the caller's settings into members and returns the address
 * of m_settings. The selection name stored there is used up by MarkStopped, so a run has to pass
 * through OnCompileData before its hits can be saved.
 */
#include "grid/reports/analysis/GridSelectionResult.h"

#include <vector>

#include "chart/framework/PageHostFrame.h"
#include "chart/framework/CompileDataHandlers.h"
#include "tasks/TaskWindowSlots.h"
#include "grid/GridColumn.h"
#include "grid/reports/GridTableReport.h"
#include "tasks/TaskEngine.h"

namespace {

constexpr int kFirstKind = 29864;
constexpr int kLastKind = 29868;
constexpr int kDefaultColumns[] = {10073, 10075, 10058, 10047, 10048, 10049, 10050, 10051, 10052, 10053,
                                   10054, 10055, 10056, 10057, 10067, 10122, 10070, 10059, 10060};

CGridSelectionResult::BlockAdder g_blockAdder = nullptr;

}  // namespace

void CGridSelectionResult::SetBlockAdder(BlockAdder adder) { g_blockAdder = adder; }

IMPLEMENT_DYNAMIC(CGridSelectionResult, CGridReportAnalysisBase)

CGridSelectionResult::CGridSelectionResult() {
    m_sectionName = "[条件选股结果]";
    m_reportCode = kFirstKind;
}

const char* CGridSelectionResult::KindName(int code) {
    switch (code) {
    case 29864: return "条件选股";
    case 29865: return "定制选股";
    case 29866: return "指标选股";
    case 29867: return "智能选股";
    case 29868: return "插件选股";
    default: return "";
    }
}

void CGridSelectionResult::LoadColumns(const char* columnSetName) {
    // The loop below only adds columns, so the old ones have to go first.
    RemoveColumns(-1, -1);
    CString name = columnSetName ? columnSetName : "";
    if (name.IsEmpty()) GetColumnSetName(name, "缺省");
    m_columnSetName = name;
    std::vector<int> ids;
    // The default name skips the read and leaves ids empty. A named set that yields no ids takes
    // the same path and is renamed to the default, so m_columnSetName matches the columns shown.
    if (name != "缺省") ids = ReadColumnSet(name);
    if (ids.empty()) {
        m_columnSetName = "缺省";
        ids.assign(std::begin(kDefaultColumns), std::end(kDefaultColumns));
    }
    for (int id : ids) CVqGridTable::AddColumn(id);
    RebuildColumnIndex();
}

void CGridSelectionResult::SetResultText() {
    const int found = static_cast<int>(m_results.size());
    const size_t total = RangeStockList().size();
    // A whole percentage, cut and not rounded: 7 hits among 300 stocks give 2.33, shown as 2. An
    // empty range gives 0 instead of a division by zero.
    const int rate = total ? static_cast<int>(static_cast<double>(found) / static_cast<double>(total) * 100) : 0;
    const CString kind = KindName(m_reportCode);
    SetInfoText(kInfoResult, CString::Formatted("%s,共选中 %i 个，选中率 %i%s。 ", kind.GetString(), found, rate, "%"));
}

void CGridSelectionResult::StartAnalysis() {
    CPageHostFrame* frame = GetActivePageHost();
    // The base class's StartAnalysis is not called here; OnCompileData calls it once a selection
    // code reaches it.
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->SendMessage(AnalysisCompileDataMessage(), kFirstKind, 0);
}

void CGridSelectionResult::MarkStopped() {
    // m_sortColumn is a position while SortByColumn wants a column id, hence the lookup. A
    // negative position means no column is sorted.
    if (m_sortColumn >= 0)
        if (CGridColumn* column = GetColumn(m_sortColumn)) SortByColumn(column->m_id);
    if (!m_selectionName.IsEmpty()) {
        const CString name = m_selectionName;
        // The member is emptied before the send, so another MarkStopped, even one reached during
        // the send, doesn't save again. The local copy keeps the text alive until SendMessage
        // returns.
        m_selectionName.Empty();
        SendMessage(AnalysisCompileDataMessage(), 2, reinterpret_cast<LPARAM>(name.GetString()));
    }
    CGridReportAnalysisBase::MarkStopped();
}

LRESULT CGridSelectionResult::OnCompileData(WPARAM code, LPARAM data) {
    if (code < static_cast<WPARAM>(kFirstKind) || code > static_cast<WPARAM>(kLastKind))
        return CGridReportAnalysisBase::OnCompileData(code, data);
    // A negative value ends here, before the report code or settings change. Zero goes on and runs
    // with the settings kept from the last time.
    if (data < 0) return 0;
    m_reportCode = static_cast<int>(code);
    CGridReportAnalysisBase::StartAnalysis();
    if (const auto* dialog = reinterpret_cast<const CLargeSettings*>(data)) {
        m_settings.m_wKind = dialog->m_wKind;
        m_settings.m_lValue = dialog->m_lValue;
        m_settings.m_wOptions = dialog->m_wOptions;
        // Without range entries from the caller, the range already in m_range stays in force.
        if (dialog->m_pRangeEntries && !dialog->m_pRangeEntries->empty()) {
            m_range->clear();
            SetStockRangeText(*dialog->m_pRangeEntries, true);
        }
        m_selectionName.Format("%s", dialog->m_strTitle.GetString());
        m_selectionItem.Assign(dialog->m_pItem.get());
        if (dialog->m_pGroups) m_selectionList.CopyFrom(*dialog->m_pGroups);
        m_settings.m_lEndDate = dialog->m_lEndDate;
        m_settings.m_lStartDate = dialog->m_lStartDate;
    }
    SetTimeRangeText();
    SetResultText();
    MarkRunning();
    m_settings.m_pColumnSpec = nullptr;
    m_settings.m_pRangeEntries = m_range;
    m_settings.m_strTitle = m_selectionName;
    // The item and groups are new copies made from the members, so m_settings doesn't depend on
    // the caller's objects after this call.
    m_settings.m_pItem = std::make_unique<CGroupItem>();
    m_settings.m_pItem->Assign(&m_selectionItem);
    m_settings.m_pGroups = std::make_unique<CGroupList>();
    m_settings.m_pGroups->CopyFrom(m_selectionList);
    // This points at a member: it is valid only while the grid lives, and the next run overwrites
    // what it refers to.
    return reinterpret_cast<LRESULT>(&m_settings);
}

void CGridSelectionResult::OnDestroy() {
    // Only the grid's own entry is cleared, so a slot that already names another window keeps it.
    if (ResultGridWindowSlot() == this) ResultGridWindowSlot() = nullptr;
    CGridReportAnalysisBase::OnDestroy();
}

// Returns true when the code belongs here, even if nothing could be done, with 0 in result. For
// other codes it returns false and leaves result untouched.
bool CGridSelectionResult::HandleResultGridCode(CPageHostFrame* frame, WPARAM code, LPARAM, LRESULT* result) {
    if (code == 8 || code == 21) {
        *result = 0;
        auto* grid = dynamic_cast<CGridSelectionResult*>(ResultGridWindowSlot());
        if (!grid || !::IsWindow(grid->GetSafeHwnd())) return true;
        if (code == 21) {
            // The rows go; the hits the grid keeps stay.
            grid->DeleteNonFixedRows();
            grid->Invalidate();
            return true;
        }
        // The selected rows (else the current one) into a block chosen in the
        // block manager.
        std::vector<const StockInfo*> stocks;
        for (StockInfo* stock : grid->GetSelectedRowStocks())
            if (stock) stocks.push_back(stock);
        CWnd* owner = frame ? static_cast<CWnd*>(frame) : grid;
        // The list is a local vector passed by address, so the adder must finish with it before
        // returning.
        if (!stocks.empty() && g_blockAdder) *result = g_blockAdder(*owner, reinterpret_cast<LPARAM>(&stocks));
        return true;
    }
    if (code != 37) return false;
    *result = 0;
    CWnd* host = TaskHostWindowSlot();
    if (!host || !::IsWindow(host->GetSafeHwnd())) return true;
    // A reference, so the assignments below change the shared slot itself. It is set to null even
    // when the old window is already gone, and filled again only after Create succeeds.
    CWnd*& slot = ResultGridWindowSlot();
    if (slot && ::IsWindow(slot->GetSafeHwnd())) slot->DestroyWindow();
    slot = nullptr;
    auto* grid = new CGridSelectionResult;
    CRect client;
    host->GetClientRect(&client);
    // A child with a border that the tab key reaches.
    if (!grid->Create(client, host, kControlId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP)) {
        delete grid;
        return true;
    }
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    setup.text = "缺省";
    grid->SetupGrid(setup);
    slot = grid;
    *result = reinterpret_cast<LRESULT>(grid);
    return true;
}

void InstallSelectionResultGrid() { AddCompileDataHandler(&CGridSelectionResult::HandleResultGridCode); }
