#include "grid/table/TableBaseWndDetail.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "grid/reports/detail/GridMajorIndexDetail.h"
#include "grid/reports/detail/GridSpread.h"
#include "grid/reports/detail/GridHisBuySellOrder.h"
#include "grid/reports/detail/GridTechDetail.h"
#include "grid/reports/detail/GridTrendDetail.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/DetailKinds.h"
#include "grid/table/SuperTitle.h"
#include "chart/framework/PageHostView.h"
#include "platform/StateProbe.h"

IMPLEMENT_DYNCREATE(CTableBaseWndDetail, CTableBaseWnd)

namespace {
// Posted to the window: the page frame is active, the grid asks for its data.
constexpr UINT kListParamMessage = WM_USER + 1;

// The grid of the detail table on the page in front, or null.
CVqGridTable* FrontDetailGrid() {
    CPageHostFrame* frame = GetActivePageHost(nullptr);
    CWnd* page = frame ? CWnd::FromHandlePermanent(frame->m_hCurrentPage) : nullptr;
    if (!page && frame) page = frame->GetActiveView();
    auto* cut = dynamic_cast<CPageHostView*>(page);
    auto* table = cut ? dynamic_cast<CTableBaseWndDetail*>(cut->GetMainTable()) : nullptr;
    return table && table->IsGridValid() ? table->GetGrid() : nullptr;
}

// What the end-to-end tests read of the detail table in front:
// "kind:code:records:rows" (the records the table holds, the rows on its page).
void RegisterDetailProbeField() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("detail.table", [] {
        auto* detail = dynamic_cast<CGridTableDetailBase*>(FrontDetailGrid());
        if (!detail || !detail->GetStockRecord()) return std::string();
        return std::to_string(detail->GetStockParam().m_lId) + ":" +
               std::string(detail->GetStockRecord()->GetCode().GetString()) + ":" +
               std::to_string(std::max(0, detail->m_pages.m_pagedTotal - detail->GetFixedRowCount())) + ":" +
               std::to_string(std::max(0, detail->GetRowCount() - detail->GetFixedRowCount()));
    });
    // The price-volume table in front: its levels' 外盘 and 内盘 in shares,
    // then how many rows of its page show a number in each of the two
    // columns ("outer,inner|rows,rows"); empty for other tables.
    stateprobe::RegisterField("detail.spread", [] {
        auto* spread = dynamic_cast<CGridSpread*>(FrontDetailGrid());
        if (!spread) return std::string();
        long long outer = 0, inner = 0;
        for (const SpreadLevel* level : spread->Levels()) {
            outer += level->outer;
            inner += level->inner;
        }
        auto shown = [spread](int id) {
            const int column = spread->FindColumnIndex(id);
            int rows = 0;
            for (int row = spread->GetFixedRowCount(); column >= 0 && row < spread->GetRowCount(); ++row) {
                const CString text = spread->GetItemText(row, column);
                rows += std::any_of(text.GetString(), text.GetString() + text.GetLength(),
                                    [](char c) { return c >= '1' && c <= '9'; });
            }
            return std::to_string(rows);
        };
        return std::to_string(outer) + "," + std::to_string(inner) + "|" + shown(kSpreadOuterColumn) + "," +
               shown(kSpreadInnerColumn);
    });
    // The title bar's text of the page in front ("" without a title bar).
    stateprobe::RegisterField("detail.title", [] {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        CWnd* page = frame ? CWnd::FromHandlePermanent(frame->m_hCurrentPage) : nullptr;
        if (!page && frame) page = frame->GetActiveView();
        CSuperTitle* bar = FindPageTitleBar(page);
        return bar && bar->IsWindowVisible() ? std::string(bar->GetTitle().GetString()) : std::string();
    });
}

// The title bar of the page showing the table names the stock and table.
void ShowTitleInPage(CWnd* table, const CStockParam& shown) {
    if (CSuperTitle* bar = FindPageTitleBar(table->GetParent())) bar->SetTitle(DetailKindTitle(shown.m_lId), &shown.m_code);
}

}  // namespace

CTableBaseWndDetail::CTableBaseWndDetail() {
    ShowTabs(FALSE);
    SetFixedItemFlags(0);
}

int CTableBaseWndDetail::CreateChildControls(LPCREATESTRUCT create) {
    const int result = CTableBaseWnd::CreateChildControls(create);
    ShowTabs(FALSE);
    SetFixedItemFlags(0);
    return result;
}

int CTableBaseWndDetail::LoadReportTabs(CStockParam*, int, const char*, const std::vector<CString>*, PaneTabState*) {
    return 0;
}

CString CTableBaseWndDetail::GetReportTitle() {
    const CStockParam* shown = GetCurrentReportTab();
    CString title = shown ? DetailKindTitle(shown->m_lId) : "";
    return title.IsEmpty() ? CString(" ") : title;
}

CVqGridTable* CTableBaseWndDetail::MakeDetailGrid(LONG kind, CWnd* host) {
    CGridTableDetailBase* grid = nullptr;
    switch (kind) {
    case 97:
    case 99: grid = new CGridTrendDetail(host); break;
    case 98: grid = new CGridSpread(host); break;
    case 101: grid = new CGridTechDetail(host); break;
    case 104: grid = new CGridHisBuySellOrder(host); break;
    case 102:
    case 103: {
        auto* index = new CGridMajorIndexDetail(host);
        index->SetSectionName(kind == 102 ? "[大盘-一分钟成交明细]" : "[大盘-五分钟成交明细]");
        grid = index;
        break;
    }
    default: return nullptr;
    }
    grid->m_autoDelete = 0;  // the table window owns its grid
    return grid;
}

CVqGridTable* CTableBaseWndDetail::CreateOrUpdateGrid(const char* key, const CStockParam* param,
                                                      ReportTabRecord* record, UINT id) {
    if (!param) return nullptr;
    CStockParam shown = *param;
    AdjustDetailKind(shown, 0);
    CVqGridTable*& slot = GridSlot();
    if (slot && ::IsWindow(slot->GetSafeHwnd())) {
        const CStockParam& old = slot->GetStockParam();
        if (old.m_lId == shown.m_lId && std::memcmp(&old.m_code, &shown.m_code, sizeof(StockCode)) == 0 &&
            old.m_lKind == shown.m_lKind) {
            if (record) record->m_param = shown;
            ShowTitleInPage(this, shown);
            return slot;
        }
    }
    // A detail table is bound to one stock and kind: another makes a new one,
    // which takes the keyboard when the old one had it.
    bool hadKeys = false;
    if (slot) {
        CVqGridTable* old = slot;
        CWnd* focus = CWnd::GetFocus();
        hadKeys = focus && ::IsWindow(old->GetSafeHwnd()) && (focus == old || old->IsChild(focus));
        slot = nullptr;
        if (::IsWindow(old->GetSafeHwnd())) old->DestroyWindow();
        delete old;
    }
    CVqGridTable* grid = MakeDetailGrid(shown.m_lId, this);
    if (!grid) return nullptr;
    // The grid binds to its stock before its window decides its layout.
    grid->SetStockParam(&shown, nullptr);
    CRect client;
    GetClientRect(&client);
    if (!grid->Create(client, this, id)) {
        delete grid;
        return nullptr;
    }
    grid->m_hostWindow = this;
    grid->SetReportKey(key);
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    setup.text = "缺省";
    grid->SetupGrid(setup);
    if (!grid->m_rowHeights.empty()) {
        grid->m_rowHeights[0] = static_cast<UINT>(grid->m_headerHeight);
        grid->m_pageAreaHeight = std::max(0, client.Height() - grid->m_headerHeight);
    }
    if (record) record->m_param = shown;
    slot = grid;
    if (hadKeys) grid->SetFocus();
    ShowTitleInPage(this, shown);
    return grid;
}

CTableBaseWndDetail* MakeDetailTable(CWnd* page, const CStockParam& param) {
    if (!page) return nullptr;
    RegisterDetailProbeField();
    auto* table = new CTableBaseWndDetail;
    if (!table->CreateInPage(page, param)) {
        delete table;
        return nullptr;
    }
    table->PostMessage(kListParamMessage);
    return table;
}
