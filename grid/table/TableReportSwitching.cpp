// Switching the report a quote-table window shows: by a page's request, by a
// click on a report tab, into and out of HTML tabs, and when the market class
// changes.
#include <algorithm>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "chart/framework/PageHostFrame.h"
#include "grid/GridColumn.h"
#include "grid/reports/GridTableReport.h"
#include "grid/table/TableBaseWnd.h"
#include "chart/framework/PageHostView.h"

namespace {

// Lists of these two categories go by a block name, not by a market. ShowReport therefore keeps
// the tab set for them even when the market class differs, and OnActiveTabChanged puts the tab's
// name into their description.
bool IsBlockCategory(LONG category) { return category == 0x200 || category == 0x300; }

// A new report grid starts with its header row; its page area is the client
// less that row.
void PrepareNewGrid(CVqGridTable* grid) {
    // Row 0 is written below, so a grid without rows is left alone.
    if (grid->m_rowHeights.empty()) return;
    CRect client;
    grid->GetClientRect(&client);
    grid->m_rowHeights[0] = static_cast<UINT>(grid->m_headerHeight);
    // A grid just created has an empty rectangle, so client height less header is negative; it is
    // held at 0.
    grid->m_pageAreaHeight = std::max(0, client.Height() - grid->m_headerHeight);
}

// One row in all, and that row is fixed: the grid starts with its header and no data rows. The
// column set name in text is left for the caller to fill.
GridSetup DefaultSetup() {
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    return setup;
}

}  // namespace

// Fills both strings and returns a reference to the caller's name, so the result lives only as
// long as that string. Only bits 8 to 11 of the kind decide: 0xB02 and 0x1B02 both give 财务数据. A
// kind outside the list leaves name empty while typeName may still be set, which ShowReport
// answers with a fallback. For a block with its own name, that name replaces the type name too.
CString& CTableBaseWnd::GetReportName(CString& name, const CStockParam* param, CString& typeName) {
    name.Empty();
    typeName.Empty();
    if (!param) return name;
    if (CEnvironment* environment = GetEnvironment()) environment->GetCodeTypeName(typeName, &param->m_code);
    switch (param->m_lKind & 0xF00) {
        case 0xB00: name = "财务数据"; break;
        case 0xC00: name = "财务指标"; break;
        case 0xD00: name = "基金周报"; break;
        case 0xA00: name = "股本权息"; break;
        case 0x700: name = "条件选股"; break;
        case 0x100: name = typeName; break;
        case 0x200:
        case 0x300:
            if (!param->GetName32().IsEmpty()) {
                name = param->GetName32();
                typeName = name;
            } else {
                name = typeName;
            }
            break;
        default: break;
    }
    return name;
}

ReportTabRecord* CTableBaseWnd::GetCurrentTabRecord() const {
    const CoolTabItem* item = m_strip.GetCurItem();
    return item ? reinterpret_cast<ReportTabRecord*>(item->data) : nullptr;
}

int CTableBaseWnd::ResetGridView(CVqGridTable* grid) {
    if (!grid || !::IsWindow(grid->GetSafeHwnd())) return 0;
    grid->SetScrollPos32(SB_VERT, 0, FALSE);
    grid->SetScrollPos32(SB_HORZ, 0, FALSE);
    return 1;
}

// Stores the place of the tab being left in its own record. It has to run before the grid takes
// another description, because the page, focus row and sort are read from the grid as it stands.
void CTableBaseWnd::KeepTabPosition() {
    if (!m_shownRecord || !IsGridValid()) return;
    const GridPageEntry* page = m_grid->m_pages.GetCurrentPage();
    m_shownRecord->m_topRow = page ? page->firstRow : -1;
    m_shownRecord->m_focusRow = m_grid->GetAbsoluteFocusRow();
    // The sort stays with the tab it was chosen on. The grid drops it before
    // the next list comes in: a sort left on would empty that list's rows
    // to wait for a sorted answer that is never asked for.
    const CGridColumn* sorted =
        m_grid->m_sortColumn >= 0 && m_grid->GetRankingColumn() == -1 ? m_grid->GetColumn(m_grid->m_sortColumn) : nullptr;
    // The sort is kept by column id, not by index, and 0 stands for no sort. A sort on a ranking
    // report is not recorded, yet it is still reset below.
    m_shownRecord->m_sortColumnId = sorted ? sorted->m_id : 0;
    m_shownRecord->m_sortAscending = m_grid->m_sortAscending;
    if (m_grid->m_sortColumn >= 0) m_grid->ResetSortState();
}

// The counterpart of KeepTabPosition. The record becomes the shown one before any early return, so
// that the next KeepTabPosition files the position under the right tab even if this grid had no
// rows.
void CTableBaseWnd::RestoreTabPosition(ReportTabRecord* record) {
    m_shownRecord = record;
    if (!IsGridValid()) return;
    CVqGridTable* grid = m_grid;
    const int fixed = grid->GetFixedRowCount();
    const int last = grid->m_pages.m_pagedTotal - 1;
    // Without data rows or pages there is no place to return to. This exit also guarantees fixed
    // <= last, which std::clamp below requires.
    if (last < fixed || grid->m_pages.GetPageCount() < 1) {
        ResetGridView(grid);
        return;
    }
    // The tab's own sort comes back with its rows (asked of the server like
    // a header click).
    if (record && record->m_sortColumnId != 0 && grid->m_sortColumn < 0)
        grid->SortByColumnId(record->m_sortColumnId, record->m_sortAscending);
    // The focus row wins over the page's first row, and the first data row is the last resort. The
    // list may have shrunk since: with one header row and 51 rows in all, last is 50, so a stored
    // focus row of 80 becomes 50.
    int row = fixed;
    if (record && record->m_focusRow >= fixed) row = record->m_focusRow;
    else if (record && record->m_topRow >= fixed) row = record->m_topRow;
    grid->SetCurrentPage(std::clamp(row, fixed, last), TRUE);
    const int page = grid->m_pages.m_currentPage;
    // On the last page the scroll position is one more than the page index. With four pages, page
    // 3 gives position 4 and page 2 gives 2; a single page stays at 0.
    grid->SetScrollPos32(SB_VERT, page == grid->m_pages.GetPageCount() - 1 && page > 0 ? page + 1 : page, TRUE);
    grid->SetScrollPos32(SB_HORZ, 0, FALSE);
    grid->Invalidate();
}

// Picks or makes the tab for the description, gives the grid that description, then restores the
// tab's position. A non-null wanted selects the tab by record instead of by name. Returns 0 when
// there is no description or no grid in the end, otherwise 1. It does not ask for rows itself;
// LoadReportTabs, for one, calls RequestGridData afterwards.
int CTableBaseWnd::ShowReport(const CStockParam* param, ReportTabRecord* wanted, BOOL followClass) {
    if (!param) return 0;
    // A copy is needed because callers pass the m_param of a tab record, and LoadReportTabs below
    // discards the records.
    CStockParam block = *param;
    const LONG category = block.GetListKind();
    const uint16_t marketClass = static_cast<uint16_t>(GetMarketClass(block.m_code.m_wMarket));
    bool firstForClass = false;
    // Must be read before the tab is remembered for its class further down, or no class would ever
    // count as new.
    if (!IsBlockCategory(category)) firstForClass = m_lastTabByClass.find(marketClass) == m_lastTabByClass.end();
    if (!IsCompactPage() && m_grid && followClass && !IsBlockCategory(category) &&
        GetMarketClass(m_grid->GetStockParam().m_code.m_wMarket) != marketClass) {
        LoadReportTabs(&block, 0, "", nullptr, nullptr);
        wanted = nullptr;  // the records of the old set are gone
    }
    CString name, typeName;
    GetReportName(name, &block, typeName);
    // FindReportTab gives up on an empty name even when a wanted record is passed, so the selected
    // caption or a default fills in.
    if (name.IsEmpty()) {
        const CoolTabItem* selected = m_strip.GetCurItem();
        name = selected ? selected->caption : CString("自选板块");
    }
    int index = -1;
    ReportTabRecord* record = FindReportTab(name, &block, &index, wanted);
    if (record) {
        m_lastTabByClass[marketClass] = record;
        const CoolTabItem* item = m_strip.GetItemAt(index);
        if (item && item->image == 0x800) {
            m_htmlTabMode = 1;
            SwitchHtmlMode(record, TRUE);
        } else if (m_htmlTabMode) {
            m_htmlTabMode = 0;
            SwitchHtmlMode(record, FALSE);
        }
        // The old tab's position must be saved before CreateOrUpdateGrid changes the grid's
        // description and rows.
        if (record != m_shownRecord) KeepTabPosition();
        record->m_grid = CreateOrUpdateGrid(typeName, &block, record, static_cast<UINT>(-1));
        m_shownRecord = record;
        record->SetName(typeName);
        SetWindowText(typeName);
        OnReportShown(&block, 1);
        SetHostView(GetParent());
    }
    // The ad-hoc tab is reused for one unlisted report after another, so its caption has to follow
    // the report. Reports with id 0x83 leave the caption as it is.
    if (index >= 0 && block.m_lId != 0x83)
        if (CoolTabItem* item = m_strip.GetItemAt(index)) {
            item->caption = name;
            m_strip.Invalidate();
        }
    if (!m_grid) return 0;
    if (record) {
        // The tab's rows are shown at its own place, as a click on the tab shows them.
        RestoreTabPosition(record);
    } else {
        const int reset = ResetGridView(m_grid);
        if (reset != 0 && reset != 3) m_grid->ResetScrollBars();
    }
    if (IsSplitHtmlQuote()) {
        const CString page =
            GetIniStringDefault("选项", "报价htm", GetDirectory(DIR_SETTING) + "FilterMenu.cfg", "report.htm");
        GetOrCreateHtmlView(page);
    }
    RecalcLayout();
    // The first time a market class is shown, a leading HTML tab takes over from the grid, if the
    // tab set has one. ActivateTab does nothing when the first tab is an ordinary one.
    if (firstForClass && !IsCompactPage() && !m_grid->IsInSplitPage()) return ActivateTab(nullptr, FALSE) ? 1 : 1;
    return 1;
}

// Selects the matching tab and overwrites its record's description with param. The first match
// wins if captions repeat. On an empty name it returns null and leaves index untouched, so callers
// set index beforehand.
ReportTabRecord* CTableBaseWnd::FindReportTab(const char* nameText, const CStockParam* param, int* index,
                                              ReportTabRecord* wanted) {
    const CString name = nameText ? nameText : "";
    if (name.IsEmpty()) return nullptr;
    int found = -1;
    for (int i = 0; i < m_strip.GetItemCount() && found < 0; ++i) {
        const CoolTabItem* item = m_strip.GetItemAt(i);
        if (!item) continue;
        CString text = item->caption.Left(128);
        text.Trim();
        if (wanted ? reinterpret_cast<ReportTabRecord*>(item->data) == wanted : text == name) found = i;
    }
    if (found >= 0) {
        m_strip.SetCurSel(found, FALSE);
        auto* record = reinterpret_cast<ReportTabRecord*>(m_strip.GetItemAt(found)->data);
        if (index) *index = found;
        if (record && param) record->m_param = *param;
        return record;
    }
    // No tab names the report: the one ad-hoc tab shows it.
    m_strip.SetCurSel(-1, FALSE);
    // The ad-hoc record is a member of the window and not an entry of m_records. Its strip item is
    // found again by that member's address, so a second unlisted report takes over the same tab
    // instead of adding another.
    if (param) m_adHoc.m_param = *param;
    m_adHoc.SetName(name);
    m_adHoc.m_owner = this;
    int adHoc = m_strip.FindItemByData(reinterpret_cast<LPARAM>(&m_adHoc));
    if (adHoc < 0) adHoc = m_strip.InsertItem(9, m_strip.GetItemCount(), name, 49, reinterpret_cast<LPARAM>(&m_adHoc), 0, "");
    m_strip.SetCurSel(adHoc, FALSE);
    if (index) *index = adHoc;
    return &m_adHoc;
}

// Gives the window's grid a new description, or creates the grid first if there is none. Null
// means no description, a kind without a quote grid, or a failed window creation; in these cases
// m_grid is unchanged.
CVqGridTable* CTableBaseWnd::CreateOrUpdateGrid(const char* key, const CStockParam* param, ReportTabRecord* record,
                                                UINT id) {
    if (!param) return nullptr;
    GridSetup setup = DefaultSetup();
    CVqGridTable* grid = m_grid;
    // The kind is checked when there is no grid or record yet, or when the record held another id.
    // A grid that already exists is kept in every case and only set up anew.
    if (!grid || !record || record->m_param.m_lId != param->m_lId) {
        const LONG kind = param->m_lId;
        if (kind != 0x82 && kind != 0x84 && kind != 0x85 && kind != 0x110) return nullptr;
        if (!grid) {
            auto* report = new CGridTableReport;
            report->m_autoDelete = 0;  // the table window owns its grid
            if (!report->Create(CRect(0, 0, 0, 0), this, id)) {
                delete report;
                return nullptr;
            }
            report->m_hostWindow = this;
            // The stock list keeps an empty entry per header row: the header
            // must exist before the first list is made, or every stock moves
            // up a row and the first one hides under the header.
            report->SetFixedRowCount(setup.fixedRowCount);
            m_grid = report;
            grid = report;
        }
    }
    grid->SetStockParam(param, nullptr);
    grid->SetReportKey(key);
    if (!grid->GetColumnSetName(setup.text, "缺省")) setup.text = "缺省";
    if (record) {
        // A column set chosen for the tab overrides the grid's own default set.
        setup.text = record->GetColumnSetName().IsEmpty() ? setup.text : record->GetColumnSetName();
        record->m_param = *param;
    }
    grid->SetupGrid(setup);
    PrepareNewGrid(grid);
    return grid;
}

// Shows the tab now selected in the strip; the four negative codes below are ignored. Returns 1
// when an HTML tab took over and 0 otherwise, so 0 does not mean failure.
int CTableBaseWnd::OnActiveTabChanged(WPARAM, int* code) {
    const int value = code ? *code : -1;
    if (value == -2 || value == -3 || value == -5 || value == -6) return 0;
    if (!GetActivePageHost() || m_strip.GetCurSel() < 0) return 0;
    const CoolTabItem* item = m_strip.GetCurItem();
    auto* record = item ? reinterpret_cast<ReportTabRecord*>(item->data) : nullptr;
    if (!record) return 0;
    record->SetName(item->caption.Left(128));
    if (item->image == 0x800) {
        m_htmlTabMode = 1;
        SwitchHtmlMode(record, TRUE);
        return 1;
    }
    if (m_htmlTabMode) {
        m_htmlTabMode = 0;
        SwitchHtmlMode(record, FALSE);
    }
    if (m_grid) m_grid->SetFocus();
    if (record != m_shownRecord) KeepTabPosition();
    // A block list is identified by name, so the tab's name has to be in the description before
    // the grid receives it.
    if (IsBlockCategory(record->m_param.GetListKind())) record->m_param.SetName32(record->GetName());
    if (!m_grid) {
        // The first tab shown has no grid yet; ShowReport creates it from the same record.
        ShowReport(&record->m_param, nullptr, FALSE);
        RecalcLayout();
        return 0;
    }
    // The order counts: description, key and columns first, then the tab's position, and the
    // request for rows last, when the grid is ready for the new list.
    m_grid->SetStockParam(&record->m_param, nullptr);
    ExpandForeignMarketTab(record->m_param);
    m_grid->SetReportKey(record->GetName());
    GridSetup setup = DefaultSetup();
    if (!m_grid->GetColumnSetName(setup.text, "缺省")) setup.text = record->GetColumnSetName();
    m_grid->SetupGrid(setup);
    PrepareNewGrid(m_grid);
    RestoreTabPosition(record);
    RequestGridData(-1, -1, nullptr, 0);
    RecalcLayout();
    return 0;
}

int CTableBaseWnd::OnActiveTabRButtonUp(WPARAM index, int* code) {
    const int tab = static_cast<int>(static_cast<intptr_t>(index));
    const int value = code ? *code : -1;
    if (tab == -7 && value == -7) return 0;
    m_strip.SetCurSel(tab, FALSE);
    // A right click on a tab other than the one given in code also shows it, as a left click
    // would. The handler gets a copy of the code.
    if (tab != value) {
        int notify = value;
        OnActiveTabChanged(index, &notify);
    }
    return 0;
}

// With flag set, shows the record's report unless its tab is already current. With flag clear,
// record is ignored and only an HTML tab in first place is activated; 0 then means there was none.
int CTableBaseWnd::ActivateTab(ReportTabRecord* record, BOOL flag) {
    if (flag) {
        if (record && record != GetCurrentTabRecord()) return ShowReport(&record->m_param, nullptr, TRUE);
        return 0;
    }
    const CoolTabItem* first = m_strip.GetItemAt(0);
    if (m_strip.GetItemCount() > 0 && first && first->image == 0x800) {
        m_htmlTabMode = 1;
        SwitchHtmlMode(reinterpret_cast<ReportTabRecord*>(first->data), TRUE);
        m_strip.SetCurSel(0, FALSE);
        return 1;
    }
    return 0;
}

// Finds the tab for a description by its ids rather than its caption, selects it and stores the
// description in it. Without a match a new record joins m_records but gets no strip item, so index
// stays -1.
ReportTabRecord* CTableBaseWnd::FindReportTabByParam(const CStockParam* param, int* index, const char* name) {
    if (!param) return nullptr;
    if (index) *index = -1;
    const LONG category = param->GetListKind();
    for (int i = 0; i < m_strip.GetItemCount(); ++i) {
        const CoolTabItem* item = m_strip.GetItemAt(i);
        auto* record = item ? reinterpret_cast<ReportTabRecord*>(item->data) : nullptr;
        if (!record) continue;
        const CStockParam& r = record->m_param;
        bool match = false;
        // Id 0x99 compares only the low four bits of the kind, and 0x83 only the market. Otherwise
        // id and category must agree; category 0x100 also needs the same market, while a block
        // category accepts the first tab of that category, whatever its block.
        if (param->m_lId == 0x99) match = r.m_lId == 0x99 && (r.m_lKind & 0xF) == (param->m_lKind & 0xF);
        else if (param->m_lId == 0x83) match = r.m_code.m_wMarket == param->m_code.m_wMarket;
        else
            match = r.m_lId == param->m_lId && r.GetListKind() == category &&
                    ((category == 0x100 && r.m_code.m_wMarket == param->m_code.m_wMarket) || IsBlockCategory(category));
        if (!match) continue;
        m_strip.SetCurSel(i, FALSE);
        record->m_param = *param;
        if (index) *index = i;
        return record;
    }
    // Id 0x83 never adds a record: it falls back to the first one, with index still -1.
    if (param->m_lId == 0x83) return m_records.empty() ? nullptr : m_records.front();
    auto* record = new ReportTabRecord;
    record->m_owner = this;
    record->m_param = *param;
    record->SetName(name);
    m_records.push_back(record);
    return record;
}

void CTableBaseWnd::SetTabTextFromParam(const CStockParam* param, int index) {
    if (index == -1) index = m_strip.GetCurSel();
    CoolTabItem* item = m_strip.GetItemAt(index);
    if (!param || !item) return;
    CString name, typeName;
    // A kind that GetReportName does not list gives an empty caption.
    item->caption = GetReportName(name, param, typeName);
    m_strip.Invalidate();
}
