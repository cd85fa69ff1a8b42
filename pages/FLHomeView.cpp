#include "pages/FLHomeView.h"

#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "comm/RequestSending.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/PageRequests.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/STSplitterWnd.h"
#include "pages/ViewBlockPage.h"
#include "pages/VqSplitterWnd.h"

IMPLEMENT_DYNCREATE(CFLHomeView, CViewCutPage)

namespace {

constexpr DWORD kLinkedLayout = 2;  // the pane shows its tables itself
constexpr LONG kReportKind = 272, kIntradayKind = 96;
constexpr LONG kBlockIndexList = 320, kBlockList = 512, kIntradayOption = 48;
constexpr WORD kBlockIndexMarket = 0x110E;
const char* const kBlockIndexColumns = "板块指数列分组";

struct PanePlace {
    int row, col, cx, cy;
};
// Creation order: the two tables first, then the two trends.
constexpr PanePlace kPanes[] = {{0, 0, 400, 300}, {1, 0, 400, 300}, {0, 1, 100, 300}, {1, 1, 100, 300}};

const COLORREF* BarColour() {
    CEnvironment* env = GetEnvironment();
    CLineAttr* item = env ? env->FindColorItem(kColorChartFrame) : nullptr;
    return item ? &item->color : nullptr;
}

// The pane shows the description with its tables in itself.
void ShowInPane(CViewBlockPage* pane, const CStockParam& description) {
    pane->SetHostFlag(kLinkedLayout, TRUE);
    pane->ShowPage(description, TRUE, TRUE, 0, FALSE);
    pane->ClearHostFlag(kLinkedLayout, TRUE);
}

void ShowTableInPane(CViewBlockPage* pane, const CStockParam& description, const char* columnGroup) {
    ShowInPane(pane, description);
    const TableWindowOps& ops = GetTableWindowOps();
    if (CWnd* table = pane->GetMainTable(); table && ops.showInPane) ops.showInPane(table, columnGroup, description);
}

}  // namespace

CViewBlockPage* CFLHomeView::GetPane(int row, int col) const {
    ST_SplitterWnd* splitter = GetSplitter();
    return splitter ? dynamic_cast<CViewBlockPage*>(splitter->GetPane(row, col)) : nullptr;
}

void CFLHomeView::OnInitialUpdate() {
    CViewCutPage::OnInitialUpdate();
    if (GetSplitter()) return;
    if (!BuildPanes()) {
        // A page whose panes could not all be made stays empty.
        if (ST_SplitterWnd* splitter = GetSplitter()) splitter->DestroyWindow();
        m_hSplitter = nullptr;
        return;
    }
    CViewBlockPage* indexes = GetPane(0, 0);
    CViewBlockPage* members = GetPane(1, 0);
    CViewBlockPage* indexTrend = GetPane(0, 1);
    CViewBlockPage* memberTrend = GetPane(1, 1);
    const TableWindowOps& ops = GetTableWindowOps();

    CStockParam description;
    description.Zero();
    description.m_lId = kReportKind;
    description.m_lKind = kBlockIndexList;
    description.m_code.m_wMarket = kBlockIndexMarket;
    ShowTableInPane(indexes, description, kBlockIndexColumns);

    CWnd* indexTable = indexes->GetMainTable();
    CWnd* indexGrid = indexTable && ops.grid ? ops.grid(indexTable) : nullptr;
    if (indexGrid) {
        const StockInfo* selected = ops.currentStock ? ops.currentStock(indexTable) : nullptr;
        description.Zero();
        description.m_lId = kReportKind;
        description.m_lKind = kBlockList;
        if (selected) description.SetName32(selected->m_code.GetCode().Left(6));
        ShowTableInPane(members, description, nullptr);
        if (CWnd* memberTable = members->GetMainTable(); memberTable && ops.linkTable)
            ops.linkTable(indexTable, memberTable);
    }

    // The trends take the last description with the intraday kind. A pane
    // that shows no chart without a stock still keeps that kind: the stock
    // its table hands it later opens as the intraday chart the page asks
    // for, not as a page of the pane's own choosing.
    description.m_lId = kIntradayKind;
    description.m_lKind = kIntradayOption;
    for (CViewBlockPage* trend : {indexTrend, memberTrend}) {
        ShowInPane(trend, description);
        if (trend->GetPageRequest().m_lId == 0) trend->GetPageRequest() = description;
    }

    indexes->AddLinkedView(indexTrend);
    indexes->AddRequestView(indexTrend);
    indexes->AddRequestView(members);
    members->AddLinkedView(memberTrend);

    SetTimer(kRefreshTimer, kStartDelayMs, nullptr);
}

bool CFLHomeView::BuildPanes() {
    auto* splitter = new ST_SplitterWnd;
    splitter->m_bAutoDelete = TRUE;
    splitter->SetPaneMode(4, BarColour());
    if (!splitter->CreateStatic(this, 2, 2, WS_CHILD | WS_VISIBLE, kSplitterId)) {
        if (splitter->GetSafeHwnd()) splitter->DestroyWindow();
        else delete splitter;
        return false;
    }
    m_hSplitter = splitter->GetSafeHwnd();
    for (const PanePlace& place : kPanes)
        if (!splitter->CreateView(place.row, place.col, RUNTIME_CLASS(CViewBlockPage), SIZE{place.cx, place.cy},
                                  nullptr))
            return false;
    for (const PanePlace& place : kPanes)
        if (!GetPane(place.row, place.col)) return false;
    for (const PanePlace& place : kPanes) GetPane(place.row, place.col)->OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    splitter->MoveWindow(&client);
    splitter->SetActivePane(0, 0);
    return true;
}

LRESULT CFLHomeView::OnCommData(WPARAM, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    ST_SplitterWnd* splitter = GetSplitter();
    if (!splitter || !GetChildFrame() || !notify || notify->m_state != kCommDataComplete || !notify->m_pData)
        return 0;
    // Gathered first: a pane may change the page while it takes the answer.
    std::vector<HWND> panes;
    for (int row = 0; row < splitter->GetRowCount(); ++row)
        for (int col = 0; col < splitter->GetColumnCount(); ++col)
            if (auto* pane = dynamic_cast<CViewCutPage*>(splitter->GetPane(row, col))) panes.push_back(pane->GetSafeHwnd());
    for (HWND hwnd : panes)
        if (CViewCutPage* pane = PageOf(hwnd)) pane->DispatchAnswer(0, lParam);
    AdvanceStartState(notify);
    return -2;
}

LRESULT CFLHomeView::DispatchAnswer(WPARAM, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    if (GetSplitter() && GetChildFrame() && notify && notify->m_state == kCommDataComplete && notify->m_pData)
        AdvanceStartState(notify);
    return -2;
}

void CFLHomeView::AdvanceStartState(const CommNotify* notify) {
    if (m_startState != kRefreshAsked || IsAlternateChannel(notify)) return;
    m_startState = kAnswered;
    SetTimer(kHandOverTimer, kStartDelayMs, nullptr);
}

void CFLHomeView::RerequestData() {
    std::vector<CViewCutPage*> panes;
    for (const PanePlace& place : kPanes) panes.push_back(GetPane(place.row, place.col));
    SendPaneRequests(panes);
}

// The trend beside the block indexes shows the selected one when the page
// first asks for its data: offline no server answer ever triggers the
// hand-over. Its request goes out at once: waiting, it would be replaced
// by the next group sent (the lower trend's, when its table fills).
void CFLHomeView::ShowSelectedIndexTrend() {
    const TableWindowOps& ops = GetTableWindowOps();
    CViewBlockPage* indexes = GetPane(0, 0);
    CViewBlockPage* trend = GetPane(0, 1);
    CWnd* table = indexes ? indexes->GetMainTable() : nullptr;
    const StockInfo* selected = table && ops.currentStock ? ops.currentStock(table) : nullptr;
    if (!trend || !selected || !trend->ShowStockRecord(selected, 0)) return;
    if (GetChildFrame()) SendPaneRequests({trend}, true);
}

void CFLHomeView::OnTimer(UINT_PTR id) {
    if (id == kRefreshTimer) {
        KillTimer(id);
        ShowSelectedIndexTrend();
        if (CPageHostFrame* frame = GetChildFrame()) frame->RequestPageData();
        m_startState = kRefreshAsked;
        return;
    }
    if (id == kHandOverTimer) {
        KillTimer(id);
        const TableWindowOps& ops = GetTableWindowOps();
        CViewBlockPage* indexes = GetPane(0, 0);
        if (CWnd* table = indexes ? indexes->GetMainTable() : nullptr; table && ops.showLinkedBlock)
            ops.showLinkedBlock(table, TRUE);
        return;
    }
    CViewCutPage::OnTimer(id);
}
