/*
 * Keeps a ranking grid filled through a cycle of request, answer and timer. ShowPageKind304 makes
 * the grid; before that no request is built and answers are dropped. RequestData sends the grid's
 * key, ranking and scroll position, DispatchAnswer takes only a reply with the same key, and both
 * restart the timer whose tick asks again. The window tree owns the grid, so m_grid is a borrowed
 * pointer that must be cleared when the page is destroyed.
 */
#include "pages/ViewSortReport.h"

#include <cstring>

#include "app/RequestSerial.h"
#include "chart/framework/RequestQuoteData.h"
#include "app/PacketRecords.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "grid/reports/RankingTable.h"
#include "pages/ViewBlockSortReport.h"
#include "data/MarketRegistry.h"

IMPLEMENT_DYNCREATE(CViewSortReport, CViewCutPage)

namespace {

constexpr UINT kGridId = 0x020D;
constexpr DWORD kGridStyle = 0x50810000;  // child, visible, border
constexpr int kRequestFlags = 0x1802;
constexpr int kAnswerKind = 16, kAnswerCount = 18;

// Copies bytes because packet fields need not be aligned for T. The explicit T fixes the width
// written, and the caller must keep at + sizeof(T) inside the packet.
template <class T>
void Put(RequestPacket& p, size_t at, T value) {
    std::memcpy(p.data() + at, &value, sizeof value);
}
// Does no length check: DispatchAnswer first makes sure of 20 bytes, which covers its last field,
// two bytes at offset 18.
template <class T>
T Get(const BYTE* p, size_t at) {
    T value{};
    std::memcpy(&value, p + at, sizeof value);
    return value;
}

}  // namespace

CViewSortReport::CViewSortReport() = default;
CViewSortReport::~CViewSortReport() = default;

void CViewSortReport::OnInitialUpdate() { CViewCutPage::OnInitialUpdate(); }

// The timer is stopped first because KillTimer needs the window handle.
void CViewSortReport::OnDestroy() {
    StopRefresh();
    m_grid = nullptr;  // destroyed with the page's window
    CViewCutPage::OnDestroy();
}

int CViewSortReport::ShowPageKind304(const CStockParam& description) {
    // A second call keeps the existing grid and its ranking, and returns 0.
    if (m_grid) return 0;
    auto* grid = new CNuvGridTableSpe;
    CRect client;
    GetClientRect(&client);
    if (!grid->Create(client, this, kGridId, kGridStyle)) {
        delete grid;
        return 0;
    }
    m_grid = grid;
    // Only the low word picks the ranking: an m_lKind of 0x05000002 gives kind 2, and
    // BuildSortRequest sends the top byte, 5.
    grid->SetRanking(CreateRankingDescriptorByKind(static_cast<int>(description.m_lKind & 0xFFFF)));
    GridSetup setup;
    setup.fixedRowCount = 1;
    grid->SetupGrid(setup);
    // SetStockParam takes a non-const pointer, so it gets a local copy of the const description.
    CStockParam shown = description;
    grid->SetStockParam(&shown, nullptr);
    LayoutContent();
    return 1;
}

StockInfo* CViewSortReport::GetCurrentStock() {
    // Once the grid names a stock, FindStock's result is returned as it is; the base class is
    // asked only when the grid has no current stock.
    if (m_grid && ::IsWindow(m_grid->GetSafeHwnd()))
        if (const StockInfo* stock = m_grid->GetCurrentStockInfo()) return FindStock(&stock->m_code, false);
    return CViewCutPage::GetCurrentStock();
}

RequestPacket CViewSortReport::BuildSortRequest(int serial) {
    if (!m_grid || !m_grid->GetRanking()) return {};
    // The packet starts zeroed, so the bytes not written below go out as 0.
    RequestPacket p(kSortReportRequestSize, 0);
    Put<WORD>(p, 0, kSortReportRequest);
    // Only the low byte of the serial fits: 300 is sent as 44.
    p[2] = static_cast<BYTE>(serial);
    p[3] = 1 << 2;  // quotes
    Put<uint32_t>(p, 4, m_grid->GetRequestKey());
    Put<int16_t>(p, 16, 2);
    const CStockParam& description = GetPageRequest();
    Put<WORD>(p, 20, description.m_code.m_wMarket);
    Put<WORD>(p, 22, static_cast<WORD>(m_grid->GetRanking()->kind));
    Put<WORD>(p, 24, static_cast<WORD>((static_cast<DWORD>(description.m_lKind) >> 24) & 0xFF));
    // The first wanted rank, counted from 0 without the header: with one fixed row, a top visible
    // row of 21 sends 20.
    Put<int16_t>(p, 26, static_cast<int16_t>(m_grid->GetVisibleCellRange().minRow - m_grid->GetFixedRowCount()));
    Put<int16_t>(p, 28, static_cast<int16_t>(RowsPerPage()));
    return p;
}

int CViewSortReport::RowsPerPage() const {
    int rows = 9;
    if (m_grid && m_grid->GetSafeHwnd() && m_grid->GetParent() && m_grid->GetParent()->GetParent()) {
        const int height = m_grid->GetGridClientRect().Height();
        const int rowHeight = m_grid->GetDefaultRowHeight();
        // The half pixel makes an exact fit count one row less: with 20-pixel rows, a height of
        // 200 gives 9 and 201 gives 10.
        const int fit = rowHeight > 0 ? static_cast<int>((height * 1.0 - 0.5) / rowHeight) : 0;
        if (fit > 0) rows = fit;
    }
    return rows;
}

// The request travels in packets; the returned packet is always empty.
RequestPacket CViewSortReport::BuildRequests(int serial, RequestStockList&, RequestPacketList& packets) {
    RequestPacket p = BuildSortRequest(serial);
    if (!p.empty()) packets.push_back(std::move(p));
    return {};
}

void CViewSortReport::RequestData() {
    // Stopping comes before the early returns, so a page without a grid or ranking is left with no
    // timer running.
    StopRefresh();
    if (!m_grid) return;
    const int serial = NextRequestSerial(1);
    RequestPacket p = BuildSortRequest(serial);
    if (p.empty()) return;
    RequestPacketList packets{std::move(p)};
    RequestQuoteData(serial, packets, RequestStockList{}, kRequestFlags);
    // Asked again in five seconds unless an answer restarts the wait first.
    ArmRefresh();
}

void CViewSortReport::RerequestData() { RequestData(); }

void CViewSortReport::ResetGridRows() {
    if (!m_grid) return;
    GridSetup setup;
    // One row that is also fixed leaves just the header.
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    m_grid->SetupGrid(setup);
    m_grid->Invalidate();
}

LRESULT CViewSortReport::DispatchAnswer(WPARAM, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    if (!m_grid || !notify || notify->m_state != kCommDataComplete || !notify->m_pData) return 0;
    const BYTE* data = notify->m_pData;
    const int length = static_cast<int>(notify->m_dwReceived);
    if (length < kAnswerCount + 2) return 0;
    // The key ties the answer to this grid, so a reply meant for another one is dropped.
    if (Get<WORD>(data, 0) != AnswerType() || Get<uint32_t>(data, 4) != m_grid->GetRequestKey()) return 0;
    const RankingDescriptor* ranking = m_grid->GetRanking();
    if (!ranking) return 0;
    const WORD kind = Get<WORD>(data, kAnswerKind);
    // Kinds are bits, so one shared bit is enough: an answer kind of 6 passes for ranking 2, a
    // kind of 4 does not. A dropped answer leaves the rows and the running timer as they are.
    if (!(kind & static_cast<WORD>(ranking->kind)) || Get<int16_t>(data, kAnswerCount) <= 0) return 0;
    m_grid->OnPagedRankingAnswer(data, length, ranking->index);
    OnRowsFilled();
    ArmRefresh();
    return 0;
}

void CViewSortReport::OnTimer(UINT_PTR id) {
    if (id != kSortReportTimerId) {
        CViewCutPage::OnTimer(id);
        return;
    }
    // A hidden page keeps its timer and asks nothing until it shows again.
    if (!IsWindowVisible()) return;
    RequestData();
}

void CViewSortReport::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    LayoutContent();
}

void CViewSortReport::LayoutContent() {
    if (!m_grid || !::IsWindow(m_grid->GetSafeHwnd())) return;
    CRect content;
    GetClientRect(&content);
    CRect now;
    m_grid->GetWindowRect(&now);
    // GetWindowRect gives screen coordinates; they must be converted before comparing with the
    // client rectangle.
    ScreenToClient(&now);
    if (now.right != content.right || now.bottom != content.bottom) m_grid->MoveWindow(&content, FALSE);
}

// Restarts the full wait: an answer one second after its request puts the next request five
// seconds after the answer. If SetTimer fails, the flag stays false and no tick follows.
void CViewSortReport::ArmRefresh() {
    if (!GetSafeHwnd()) return;
    if (m_timerArmed) KillTimer(kSortReportTimerId);
    m_timerArmed = SetTimer(kSortReportTimerId, kSortReportRefreshMs, nullptr) != 0;
}

// The flag is cleared even when the window is already gone, so repeated calls do no harm.
void CViewSortReport::StopRefresh() {
    if (m_timerArmed && GetSafeHwnd()) KillTimer(kSortReportTimerId);
    m_timerArmed = false;
}

void InstallSortReportPage() {
    (void)RUNTIME_CLASS(CViewSortReport);
    (void)RUNTIME_CLASS(CViewBlockSortReport);
}
