/*
 * Turns the stocks that live source windows currently show into request packets. Each window fills
 * a vector of pointers during a synchronous SendMessage, and the pointers are resolved to stocks
 * in one shared list. That list is then run through the packet builder once per server class, and
 * the packets are restamped before they join the caller's list.
 */
#include "tasks/PushRequests.h"

#include "app/ui/ProgramGlobals.h"
#include "bars/DynNewsWnd.h"
#include "data/MarketRegistry.h"
#include "app/ProgramWindowSlots.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/ByteReader.h"
#include "tasks/alarms/HqAlarmStore.h"

namespace {

constexpr WORD kPushAnswerType = 0x0A03;
constexpr WORD kQuoteAnswerType = 0x0201;
constexpr int kOperatorOffset = 3;
constexpr int kCountOffset = 16;

// The LPARAM is a bare vector pointer, so the element type must match what the window writes; the
// dynamic_cast decides which one applies.
void CollectShownStocks(CWnd* source, RequestStockList& stocks) {
    if (dynamic_cast<CDynNewsWnd*>(source)) {
        std::vector<const StockCode*> codes;
        source->SendMessage(g_uMsgCompileData, 7, reinterpret_cast<LPARAM>(&codes));
        for (const StockCode* code : codes)
            if (code) stocks.push_back(FindStock(code, true));
        return;
    }
    std::vector<HqAlarmCondition*> conditions;
    source->SendMessage(g_uMsgCompileData, 7, reinterpret_cast<LPARAM>(&conditions));
    for (const HqAlarmCondition* c : conditions)
        if (c) stocks.push_back(FindStock(&c->m_code, true));
}

}  // namespace

std::vector<CWnd*> PushSourceWindows() {
    std::vector<CWnd*> windows;
    for (CWnd* window : {AlarmListWindowSlot(), static_cast<CWnd*>(GetDynNewsWnd())})
        if (window && ::IsWindow(window->GetSafeHwnd())) windows.push_back(window);
    return windows;
}

void BuildPushRequests(const std::vector<CWnd*>& sources, RequestPacketList* requests) {
    if (!requests) return;
    RequestStockList stocks;
    for (CWnd* source : sources)
        if (source && ::IsWindow(source->GetSafeHwnd())) CollectShownStocks(source, stocks);
    for (int serverClass = 1; serverClass <= 6; ++serverClass) {
        for (RequestPacket& packet : BuildCodeListRequest(stocks, 0, serverClass)) {
            // The count occupies bytes 16 and 17, so a packet under 18 bytes is passed over before
            // anything is written to it.
            if (packet.size() < kCountOffset + sizeof(SHORT)) continue;
            StoreUnaligned<WORD>(packet.data(), kPushAnswerType);
            // The low two bits stay and the class goes above them: 0x01 with class 3 becomes 0x0D.
            packet[kOperatorOffset] = static_cast<BYTE>((packet[kOperatorOffset] & 0x03) | (serverClass << 2));
            const bool namesStocks = LoadUnaligned<SHORT>(packet.data() + kCountOffset) > 0;
            // Pushed as a copy because the same buffer is restamped and moved below.
            requests->push_back(packet);
            if (namesStocks) {
                StoreUnaligned<WORD>(packet.data(), kQuoteAnswerType);
                requests->push_back(std::move(packet));
            }
        }
    }
}
