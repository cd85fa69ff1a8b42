/*
 * Hosts one analysis report grid inside a page's table window and exposes the front report's state
 * to the end-to-end tests. MakeAnalysisTable registers the probe fields and creates the window in
 * the page. ShowReport titles the ad hoc record and lets CreateOrUpdateGrid rebind the held grid
 * or replace it, after which AfterCreation runs for a new grid only. Sizing and painting both
 * depend on InfoStripHeight: without a title bar on the page, the window keeps a strip at its top
 * for the grid's information texts.
 */
#include "grid/table/TableBaseWndReportAnalysis.h"

#include <cstring>
#include <string>

#include "app/Environment.h"
#include "controls/AgainMessageBox.h"
#include "controls/SkinScrollBar.h"
#include "chart/framework/PageHostFrame.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/reports/analysis/GridBlockReport.h"
#include "grid/reports/analysis/GridIntensityReport.h"
#include "grid/reports/analysis/GridPhaseReport.h"
#include "grid/reports/analysis/GridTechSortResult.h"
#include "grid/table/SuperTitle.h"
#include "chart/framework/PageHostView.h"
#include "platform/StateProbe.h"

IMPLEMENT_DYNCREATE(CTableBaseWndReportAnalysis, CTableBaseWnd)

namespace {

// Posted by AfterCreation to this window and passed on to the grid by WindowProc.
constexpr UINT kInfoCommandMessage = WM_USER + 10;
constexpr char kHistoryWarning[] =
    "为保证计算结果的正确，请确保历史数据的完整。\n如无完整历史数据，则先用数据下载功能下载历史数据!";

// Reads the first four bytes of the code field as a number in the machine's byte order: bytes 1,
// 0, 0, 0 give 1 on a little-endian machine. The copy avoids reading the field through a pointer
// of another type. TitleOf uses it for kind 136.
int32_t CommandOf(const CStockParam& param) {
    int32_t command = 0;
    std::memcpy(&command, &param.m_code, sizeof command);
    return command;
}

// Null at any step falls through to a null result, so callers test only the returned pointer. The
// frame's current page is looked up among the windows that already have a permanent object; the
// active view is the fallback.
CTableBaseWndReportAnalysis* FrontAnalysisTable() {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    CWnd* page = frame ? CWnd::FromHandlePermanent(frame->m_hCurrentPage) : nullptr;
    if (!page && frame) page = frame->GetActiveView();
    auto* cut = dynamic_cast<CPageHostView*>(page);
    return cut ? dynamic_cast<CTableBaseWndReportAnalysis*>(cut->GetMainTable()) : nullptr;
}

// What the end-to-end tests read of the analysis report in front:
// "code:running:rows:columns", the information texts, and the first rows'
// code and ranking texts.
// A cell's text as the painter shows it: without the sign its column drops.
CString ShownCellText(CGridReportAnalysisBase& grid, CGridColumn& column, int row, int index) {
    CString cell = grid.GetItemText(row, index);
    if (gridpaint::DataCellDropsSign(column.GetMask()) && gridpaint::StartsWithSign(cell)) cell = cell.Mid(1);
    return cell;
}

// Runs at each table creation, but the static flag lets only the first call register. The lambdas
// capture nothing and find the front table anew at each reading, so they hold no pointer to a
// table that has since been destroyed.
void RegisterAnalysisProbeFields() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("analysis.report", [] {
        CTableBaseWndReportAnalysis* table = FrontAnalysisTable();
        CGridReportAnalysisBase* grid = table ? table->GetAnalysisGrid() : nullptr;
        if (!grid) return std::string();
        // The third number counts the report's results, not the grid's rows: a running report with
        // 20 results and 12 columns ends in ":1:20:12".
        return std::to_string(grid->GetReportCode()) + ":" + (grid->IsRunning() ? "1" : "0") + ":" +
               std::to_string(grid->GetResults().size()) + ":" + std::to_string(grid->GetColumnCount());
    });
    stateprobe::RegisterField("analysis.info", [] {
        CTableBaseWndReportAnalysis* table = FrontAnalysisTable();
        CGridReportAnalysisBase* grid = table ? table->GetAnalysisGrid() : nullptr;
        if (!grid) return std::string();
        std::string text;
        for (const auto& [id, value] : grid->GetInfoTexts()) {
            // The bar is added only once there is text, so a leading empty value leaves no trace
            // while a later one does: "", "a", "", "b" give "a||b".
            if (!text.empty()) text += "|";
            text += value.str();
        }
        return text;
    });
    // The title bar of the analysis page in front: its 日期 button's screen
    // rectangle "left,top,right,bottom", then its three labels' texts.
    stateprobe::RegisterField("analysis.bar", [] {
        CTableBaseWndReportAnalysis* table = FrontAnalysisTable();
        CSuperTitle* bar = table ? FindPageTitleBar(table->GetParent()) : nullptr;
        CWnd* date = bar && bar->IsWindowVisible() ? bar->GetDlgItem(CSuperTitle::IDC_DATE) : nullptr;
        if (!date) return std::string();
        CRect r;
        date->GetWindowRect(&r);
        std::string text = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                           std::to_string(r.bottom);
        // Each label adds its bar even when the control is missing or empty, so a reader can rely
        // on the position of the three fields.
        for (UINT id : {CSuperTitle::IDC_MARKET_LABEL, CSuperTitle::IDC_DATE_LABEL, CSuperTitle::IDC_ADD_LABEL}) {
            CString label;
            if (CWnd* item = bar->GetDlgItem(static_cast<int>(id))) item->GetWindowText(label);
            text += "|" + label.str();
        }
        return text;
    });
    // The first row of the report in front as the cells show it: every
    // column's caption, "=" and its text without the sign the column drops,
    // "|" between columns.
    stateprobe::RegisterField("analysis.row", [] {
        CTableBaseWndReportAnalysis* table = FrontAnalysisTable();
        CGridReportAnalysisBase* grid = table ? table->GetAnalysisGrid() : nullptr;
        // The fixed rows come first, so their count is the index of the first data row. With one
        // fixed row and one row in all, 1 >= 1 and the field is empty.
        const int row = grid ? grid->GetFixedRowCount() : 0;
        if (!grid || row >= grid->GetRowCount()) return std::string();
        std::string text;
        for (int index = 0; index < grid->GetColumnCount(); ++index) {
            CGridColumn* column = grid->GetColumn(index);
            if (!column) continue;
            const CString cell = ShownCellText(*grid, *column, row, index);
            if (!text.empty()) text += "|";
            text += column->GetCaption().str() + "=" + cell.str();
        }
        return text;
    });
    // The captions of the report's columns too narrow for a text they show
    // on the rows now drawn, "|" between them; empty when every text fits.
    stateprobe::RegisterField("analysis.clipped", [] {
        CTableBaseWndReportAnalysis* table = FrontAnalysisTable();
        CGridReportAnalysisBase* grid = table ? table->GetAnalysisGrid() : nullptr;
        if (!grid || !grid->GetSafeHwnd()) return std::string();
        CClientDC dc(grid);
        std::string text;
        for (int index = 0; index < grid->GetColumnCount(); ++index) {
            CGridColumn* column = grid->GetColumn(index);
            if (!column) continue;
            bool clipped = false;
            // One clipped cell is enough to report the column, so the scan stops there. A column
            // 60 wide fits a text of 58 pixels and counts as clipped at 59.
            for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount() && !clipped; ++row) {
                const CString cell = ShownCellText(*grid, *column, row, index);
                // The font is asked for per cell because the measured width depends on it; the old
                // one goes back before the next cell is measured.
                CFont* old = dc.SelectObject(grid->GetCellFont(row, index));
                // The painter leaves a pixel on either side of the text.
                clipped = dc.GetTextExtent(cell).cx > grid->GetColumnWidth(index) - 2;
                dc.SelectObject(old);
            }
            if (!clipped) continue;
            if (!text.empty()) text += "|";
            text += column->GetCaption().str();
        }
        return text;
    });
}

}  // namespace

CTableBaseWndReportAnalysis::CTableBaseWndReportAnalysis() {
    ShowTabs(FALSE);
    SetFixedItemFlags(0);
}

int CTableBaseWndReportAnalysis::CreateChildControls(LPCREATESTRUCT create) {
    const int result = CTableBaseWnd::CreateChildControls(create);
    // Set again after the base call, so these values hold whatever that call left behind.
    ShowTabs(FALSE);
    SetFixedItemFlags(0);
    return result;
}

int CTableBaseWndReportAnalysis::LoadReportTabs(CStockParam*, int, const char*, const std::vector<CString>*,
                                               PaneTabState*) {
    return 0;
}

// Null covers both an invalid grid and one of another type, so callers need a single test.
CGridReportAnalysisBase* CTableBaseWndReportAnalysis::GetAnalysisGrid() const {
    return IsGridValid() ? dynamic_cast<CGridReportAnalysisBase*>(GetGrid()) : nullptr;
}

CString CTableBaseWndReportAnalysis::TitleOf(const CStockParam& param) {
    switch (param.m_lId) {
    case 134: return "指标排列分析";
    case 135: return "强弱报表分析";
    // Kind 136 stands for several reports, told apart by the command held in the code field.
    case 136: return CGridPhaseReport::TitleOfCode(CommandOf(param));
    case 137: return "条件选股结果";
    case 144: return "热门板块分析";
    default: return "";
    }
}

// Never returns an empty text: without a current tab, or for a kind without a title, the result is
// one space.
CString CTableBaseWndReportAnalysis::GetReportTitle() {
    const CStockParam* shown = GetCurrentReportTab();
    const CString title = shown ? TitleOf(*shown) : CString();
    return title.IsEmpty() ? CString(" ") : title;
}

// The caller owns the new grid and must delete it if its window can't be created. Other kinds give
// null.
CGridReportAnalysisBase* CTableBaseWndReportAnalysis::MakeAnalysisGrid(LONG kind) {
    CGridReportAnalysisBase* grid = nullptr;
    switch (kind) {
    case 134: grid = new CGridTechSortResult; break;
    case 135: grid = new CGridIntensityReport; break;
    case 136: grid = new CGridPhaseReport; break;
    case 144: grid = new CGridBlockReport; break;
    default: return nullptr;
    }
    grid->m_autoDelete = 0;  // the table window owns its grid
    return grid;
}

// Returns null for a null description, a refused close, a kind without a grid or a failed window
// creation. The record takes the new description only on success.
CVqGridTable* CTableBaseWndReportAnalysis::CreateOrUpdateGrid(const char* key, const CStockParam* param,
                                                              ReportTabRecord* record, UINT id) {
    if (!param) return nullptr;
    // A reference, so the assignments below change the window's own grid pointer.
    CVqGridTable*& slot = GridSlot();
    // Only the kind decides on reuse. A new description of the same kind is bound to the held
    // grid, and AfterCreation with its warning isn't run again.
    if (auto* held = GetAnalysisGrid(); held && held->GetStockParam().m_lId == param->m_lId) {
        held->SetStockParam(param, nullptr);
        if (record) record->m_param = *param;
        return held;
    }
    if (slot) {
        CVqGridTable* old = slot;
        // A running report first asks the frame to cancel; a refusal keeps it.
        if (::IsWindow(old->GetSafeHwnd()) && !old->DestroyWindow()) return nullptr;
        // Cleared before the delete, so that a failure further down leaves the table without a
        // grid rather than with a dangling pointer.
        slot = nullptr;
        delete old;
    }
    CGridReportAnalysisBase* grid = MakeAnalysisGrid(param->m_lId);
    if (!grid) return nullptr;
    // Bound before the window is created, so the grid knows its report while its window is being
    // set up.
    grid->SetStockParam(param, nullptr);
    CRect client;
    GetClientRect(&client);
    // An id of -1, which ShowReport passes, means that the default table id is used.
    if (!grid->Create(client, this, id == static_cast<UINT>(-1) ? kReportTableId : id)) {
        delete grid;
        return nullptr;
    }
    grid->m_hostWindow = this;
    grid->SetReportKey(key);
    // One row, and that one fixed: the grid starts with a heading and no data rows.
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    setup.text = "缺省";
    grid->SetupGrid(setup);
    if (record) record->m_param = *param;
    // Must precede AfterCreation, whose posted message WindowProc can deliver only to a grid the
    // window already holds.
    slot = grid;
    grid->SetStockRangeText(grid->GetRange(), false);
    grid->SetTimeRangeText();
    AfterCreation(param->m_lId, grid);
    return grid;
}

void CTableBaseWndReportAnalysis::AfterCreation(LONG kind, CGridReportAnalysisBase* grid) {
    // The hot-block report reads quotes, not history.
    if (kind == 144) return;
    // Kind 144 has already returned, so the last choice is left for kind 136.
    const char* section = kind == 134 ? "指标排序报价分析" : kind == 135 ? "强弱排序报价分析" : "阶段排序报价分析";
    AgainMessageBox(GetSafeHwnd(), kHistoryWarning, "提示", 0x2000030, 0, FALSE, section);
    // The ranking opens its indicator chooser at once.
    if (kind == 134 && GetSafeHwnd()) PostMessage(kInfoCommandMessage, static_cast<WPARAM>(grid->GetReportCode()), 0);
}

// Works on the window's ad hoc record and ignores the record and flag passed in. Returns 1 when
// the report is shown, otherwise 0.
int CTableBaseWndReportAnalysis::ShowReport(const CStockParam* param, ReportTabRecord*, BOOL) {
    if (!param) return 0;
    ReportTabRecord& record = GetAdHocRecord();
    const CString title = TitleOf(*param);
    record.SetName(title);
    if (!CreateOrUpdateGrid(title, param, &record, static_cast<UINT>(-1))) {
        // The old grid may already be gone here, so the window is repainted.
        Invalidate();
        return 0;
    }
    SetWindowText(title);
    RecalcLayout();
    return 1;
}

void CTableBaseWndReportAnalysis::OnSize(UINT type, int cx, int cy) {
    // Moving the grid makes it lay out its scroll bars, which asks this
    // window for its layout again: that inner call is left out.
    if (m_layingOut) return;
    // The flag is raised around the base layout and again around the moves below. Each stretch
    // must lower it again, or every later resize would be ignored.
    m_layingOut = true;
    CTableBaseWnd::OnSize(type, cx, cy);
    m_layingOut = false;
    if (!GetSafeHwnd() || !IsGridValid()) return;
    m_layingOut = true;
    // Without the page's title bar the information strip takes the top of
    // the window.
    const int strip = InfoStripHeight();
    // Only the top edge moves and the bottom stays, so the child gets shorter: with a strip of 20,
    // a child from 0 to 400 becomes 20 to 400. With a strip of 0, a child at the top stays as it
    // is.
    for (CWnd* child : {static_cast<CWnd*>(GetGrid()), static_cast<CWnd*>(GetVertBar())}) {
        if (!child || !::IsWindow(child->GetSafeHwnd()) || !child->IsWindowVisible()) continue;
        CRect r;
        child->GetWindowRect(&r);
        // The rectangle comes in screen coordinates, while moving a child takes those of its
        // parent.
        ScreenToClient(&r);
        if (r.top >= strip) continue;
        r.top = strip;
        child->MoveWindow(&r);
    }
    m_layingOut = false;
}

// The strip is drawn after the base has painted, so it lies on top. OnSize keeps the grid and the
// vertical bar out of this area.
void CTableBaseWndReportAnalysis::OnPaint() {
    CTableBaseWnd::OnPaint();
    CGridReportAnalysisBase* grid = GetAnalysisGrid();
    if (!grid || InfoStripHeight() == 0) return;
    CClientDC dc(this);
    CRect strip;
    GetClientRect(&strip);
    strip.bottom = strip.top + kInfoStripHeight;
    CEnvironment* environment = GetEnvironment();
    const CLineAttr* back = environment ? environment->FindColorItem(4) : nullptr;  // 背景
    // Black stands in when there is no environment or no colour item.
    dc.FillSolidRect(&strip, back ? back->GetColor() : RGB(0, 0, 0));
    dc.SetTextColor(RGB(255, 255, 0));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CString text;
    // The texts appear in this fixed order, and absent or empty ones are skipped together with
    // their gap: without a time, the result follows the stocks after one gap.
    for (int id : {kInfoStocks, kInfoTime, kInfoResult}) {
        auto found = grid->GetInfoTexts().find(id);
        if (found == grid->GetInfoTexts().end() || found->second.IsEmpty()) continue;
        if (!text.IsEmpty()) text += "    ";
        text += found->second;
    }
    strip.left += 6;
    dc.DrawText(text, &strip, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc.SetBkMode(oldMode);
}

// Both OnSize and OnPaint ask here, which keeps the space left free and the strip drawn in step.
int CTableBaseWndReportAnalysis::InfoStripHeight() const {
    return FindPageTitleBar(GetParent()) ? 0 : kInfoStripHeight;
}

// The grid's answer is returned to the sender; without a valid grid the message is dropped with 0
// and doesn't reach the base class.
LRESULT CTableBaseWndReportAnalysis::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kInfoCommandMessage) {
        CVqGridTable* grid = IsGridValid() ? GetGrid() : nullptr;
        return grid ? grid->SendMessage(message, wParam, lParam) : 0;
    }
    return CTableBaseWnd::WindowProc(message, wParam, lParam);
}

// Null for a missing page or a failed creation; in the latter case the table object is deleted
// here, so the caller has nothing to free.
CTableBaseWndReportAnalysis* MakeAnalysisTable(CWnd* page, const CStockParam& param) {
    if (!page) return nullptr;
    RegisterAnalysisProbeFields();
    auto* table = new CTableBaseWndReportAnalysis;
    if (!table->CreateInPage(page, param)) {
        delete table;
        return nullptr;
    }
    return table;
}
