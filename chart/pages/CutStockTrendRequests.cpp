// The intraday page's requests: which packets it builds in which state and
// how it sends them, at once or 150 ms after the last of a burst of keys.
#include <algorithm>
#include <cstring>

#include "app/RequestSerial.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Wnd.h"

using namespace trendstate;

namespace {

constexpr int kPlainLength = 28;
// The two longer packets have room for the day that MakePagePacket writes as four bytes at offset
// 28; a plain packet ends exactly there.
constexpr int kDayLength = 36;
constexpr int kMultiDayLength = 40;
constexpr UINT kDelayMs = 150;

}  // namespace

// Picks the request type from the code's text: two codes get 0x0309, the rest 0x0304. The flag is
// written on both paths, so it is cleared again when the page moves on to another stock.
// OnDayTrend reads it later to decide how the average line is filled.
int CCutStockTrend::GetDayTrendRequestType(const StockCode& code, BYTE* indexDay) {
    const CString text = code.GetCode();
    const bool lead = text == "1A0001" || text == "2A01";
    if (indexDay) *indexDay = lead ? 1 : 0;
    return lead ? 0x0309 : 0x0304;
}

// Lays the request out in a zeroed buffer of at least 28 bytes: type at 0, low byte of the serial
// at 2, key at 4, stock code at 8 and again at 20, count at 16. Without a stock both code fields
// stay zero.
RequestPacket CCutStockTrend::MakePacket(WORD type, int serial, const StockInfo* stock, DWORD key, int length) const {
    RequestPacket p(static_cast<size_t>(std::max(length, kPlainLength)), 0);
    std::memcpy(p.data(), &type, 2);
    p[2] = static_cast<BYTE>(serial);
    std::memcpy(p.data() + 4, &key, 4);
    const int16_t count = length > kPlainLength ? 2 : 1;
    std::memcpy(p.data() + 16, &count, 2);
    if (stock) {
        std::memcpy(p.data() + 8, &stock->m_code, 8);
        std::memcpy(p.data() + 20, &stock->m_code, 8);
    }
    return p;
}

RequestPacket CCutStockTrend::BuildPagePacket(int serial, const StockInfo* stock, int kind, RequestPacketList* packets) {
    // The list may already hold packets of other panes, so its size is taken first; NoteRequests
    // can then tell the ones added by this call from the earlier ones.
    const size_t before = packets ? packets->size() : 0;
    RequestPacket packet = MakePagePacket(serial, stock, kind, packets);
    NoteRequests(packet, packets ? *packets : RequestPacketList{}, before);
    return packet;
}

// The main packet is returned and companions are appended to packets. The states are tested in a
// fixed order (tick, multi-day, mini, history), and kind counts only when none of them holds. A
// null stock means the page's own; an empty result means there is no main packet to send.
RequestPacket CCutStockTrend::MakePagePacket(int serial, const StockInfo* stock, int kind, RequestPacketList* packets) {
    if (!stock) stock = m_pStock.get();
    if (!stock) return {};
    const DWORD key = GetKeyHandle();
    auto dayPacket = [&](int day, int length) {
        RequestPacket p = MakePacket(static_cast<WORD>(GetDayTrendRequestType(stock->m_code, &m_bIndexLead)), serial,
                                     stock, key, length);
        std::memcpy(p.data() + 28, &day, 4);
        return p;
    };
    if (TestState(kTick)) return MakePacket(0x0305, serial, stock, key, kPlainLength);
    if (TestState(kMultiDay)) {
        if (!packets) return {};
        const size_t before = packets->size();
        if (m_bAlsoToday) packets->push_back(dayPacket(0, kMultiDayLength));
        // Only days not yet held are asked for, numbered backwards from today. With 2 days in
        // m_dayList and m_nDays at 5, i runs 2, 3, 4 and the packets carry -3, -4 and -5.
        for (int i = static_cast<int>(m_dayList.size()); i < m_nDays; ++i) packets->push_back(dayPacket(-(i + 1), kMultiDayLength));
        // Days beyond the count go with their minutes.
        if (static_cast<int>(m_dayList.size()) > m_nDays) TrimDays(m_nDays);
        (void)before;
        // Empty even on success: in this state every request is in the list, so callers must test
        // the result before pushing it.
        return {};
    }
    if (TestState(kMini)) return dayPacket(0, kDayLength);
    if (TestState(kHistory)) return dayPacket(m_historyDay.head.date, kDayLength);
    switch (kind) {
    case 0x0302: {
        CDrawTOverlayTrend* overlay = FindOverlay(stock);
        // An overlay's request carries the overlay's own key instead of the page's.
        const DWORD overlayKey = overlay ? overlay->GetKeyHandle() : key;
        if (!overlay && m_nSubMode == '3' && packets) packets->push_back(MakePacket(0x060B, serial, m_pStock.get(), key, kPlainLength));
        return MakePacket(0x0302, serial, stock, overlayKey, kPlainLength);
    }
    case 0x0303: case 0x060B: case 0x0301: case 0x0E06:
        return MakePacket(static_cast<WORD>(kind), serial, stock, key, kPlainLength);
    case 0x0304: case 0x0309:
        return MakePacket(0, serial, stock, 0, kPlainLength);
    default: break;
    }
    // Asked for until m_bInfoLoaded is set; LoadStockData clears that flag, so a new stock asks
    // again.
    if (!m_bInfoLoaded && packets)
        if (CVqView* host = GetOwnHost(); host && !host->IsAlternateLayout())
            BuildInfoRequest(host, stock, serial, 96, *packets);
    if (m_nSubMode == '4' && packets) {
        // The ETF lines: the values request goes with the lines request.
        int length = 0;
        RequestPacket lines = BuildEtfLineRequest(stock, serial, length, 1, m_priceLineSet);
        RequestPacket values = BuildEtfLineRequest(stock, serial, length, 0, m_secondLineSet);
        if (!values.empty()) packets->push_back(std::move(values));
        return lines;
    }
    // The ordinary page: 0x0E06 is the main request, 0x060B always goes along when there is a
    // list, and 0x0303 joins in sub-mode '1', whose figure shows buy and sell volumes.
    RequestPacket main = MakePacket(0x0E06, serial, stock, key, kPlainLength);
    if (packets) {
        if (m_nSubMode == '1') packets->push_back(MakePacket(0x0303, serial, stock, key, kPlainLength));
        packets->push_back(MakePacket(0x060B, serial, stock, key, kPlainLength));
    }
    return main;
}

// Serves a caller that sends the packets itself: the main packet is returned and is not in the
// list, so the caller has to add it. The page's stock comes first in codes, followed by each
// overlay that has a stock record.
RequestPacket CCutStockTrend::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    if (!m_pStock) return {};
    codes.push_back(m_pStock.get());
    RequestPacket main = BuildPagePacket(serial, nullptr, 0, &packets);
    for (auto& overlay : m_overlays) {
        if (StockInfo* stock = overlay.second->GetStockRecord()) {
            packets.push_back(BuildPagePacket(serial, stock, 0x0302, nullptr));
            codes.push_back(stock);
        }
    }
    return main;
}

void CCutStockTrend::Refresh() {
    CVqView* host = GetOwnHost();
    if (!host || !m_pStock || !GetFrameDataSink()) return;
    // One serial is shared by all packets of this refresh, the right panel's included.
    const int serial = NextRequestSerial(1);
    RequestPacketList packets;
    RequestStockList codes{m_pStock.get()};
    auto appendPanel = [&] {
        CVqView* partner = host->GetRightPanel();
        CVqDrawObj* panel = partner ? partner->GetRightPanelRegion() : nullptr;
        if (!panel) return;
        RequestStockList panelCodes;
        RequestPacket p = panel->BuildRequests(serial, panelCodes, packets);
        if (!p.empty()) packets.push_back(std::move(p));
        // The strip's stocks (its index tab's index) stay among the pushed
        // codes when the page asks again.
        codes.insert(codes.end(), panelCodes.begin(), panelCodes.end());
    };
    if (TestState(kTick | kHistory) && !TestState(kMultiDay)) {
        RequestPacket p = BuildPagePacket(serial, nullptr, 0, &packets);
        if (!p.empty()) packets.push_back(std::move(p));
        appendPanel();
        RequestQuoteData(serial, packets, codes, 1);
        return;
    }
    // The mini state sends its single day packet alone: neither the right panel nor the other
    // panes are asked.
    if (TestState(kMini) && !TestState(kMultiDay)) {
        RequestPacket p = BuildPagePacket(serial, nullptr, 0, &packets);
        if (p.empty()) return;
        packets.push_back(std::move(p));
        RequestQuoteData(serial, packets, codes, 1);
        return;
    }
    // The companions are collected apart because they are produced before the main packet is
    // returned; this way the main packet still goes ahead of them.
    RequestPacketList extras;
    RequestPacket own = BuildPagePacket(serial, nullptr, 0, &extras);
    if (!own.empty()) packets.push_back(std::move(own));
    for (auto& p : extras) packets.push_back(std::move(p));
    appendPanel();
    // The window's other panes add their requests only when the page has no overlays; otherwise
    // the overlays' packets take that place.
    if (m_overlays.empty()) {
        host->CollectPaneRequests(serial, codes, packets);
        RequestQuoteData(serial, packets, codes, TestState(kMultiDay) ? 2 : 1);
        return;
    }
    for (auto& overlay : m_overlays) {
        if (StockInfo* stock = overlay.second->GetStockRecord()) {
            packets.push_back(BuildPagePacket(serial, stock, 0x0302, nullptr));
            codes.push_back(stock);
        }
    }
    RequestQuoteData(serial, packets, codes, 1);
}

// ---- the delayed request --------------------------------------------------------------

namespace {
// A window timer repeats until it is killed, so it is stopped before anything else and each delay
// leads to one Refresh at most.
void DelayedRequestTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(window, id);
    if (id == 0) return;
    // A page destroyed meanwhile has left the registry: nothing is called.
    auto* object = handles::ResolveAs<CVqBase>(static_cast<uint32_t>(id));
    // The handle may resolve to some other kind of object or to nothing; the cast then gives null
    // and the tick ends quietly.
    if (auto* page = dynamic_cast<CCutStockTrend*>(object)) page->Refresh();
}
}  // namespace

void CCutStockTrend::RequestDelayed() {
    CVqView* host = GetOwnHost();
    HWND window = host ? host->GetWindow() : nullptr;
    // Without a window there is nothing to hang the timer on, so the request goes out at once.
    if (!window) {
        Refresh();
        return;
    }
    // Every call starts the wait afresh. Keys at 0, 100 and 200 ms lead to one Refresh at about
    // 350 ms.
    if (m_nDelayTimer) ::KillTimer(window, m_nDelayTimer);
    // The timer id is the page's handle, never its address.
    m_nDelayTimer = ::SetTimer(window, GetKeyHandle(), kDelayMs, &DelayedRequestTimerProc);
}
