#include "chart/framework/RequestQuoteData.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/PacketRecords.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/PushCodeList.h"
#include "chart/framework/VqBase.h"
#include "data/StockInfo.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Wnd.h"

namespace {

// One server class's share of a request group.
struct ClassBatch {
    int key = 0;
    RequestPacketList packets;
    bool build = true;
    int flags = 0;
    int serverClass = 1;
};

struct RequestGroup {
    RequestGroup() : handle(handles::Register(this)) {}
    ~RequestGroup() { handles::Release(handle); }
    RequestGroup(const RequestGroup&) = delete;
    RequestGroup& operator=(const RequestGroup&) = delete;

    uint32_t handle;
    std::map<int, ClassBatch> batches;  // by class, sent in class order
    int flags = 0;
    int lowBits = 0;
    RequestStockList codes;
    std::vector<StockInfo> ownCodes;
    // A code-list reset went out for this group: its class-1 code lists
    // carry every pane's stocks (CPushCodeList), not only its own.
    bool owesUnion = false;

    // A group that waits for the timer keeps copies of its stocks: the
    // caller's records (a page's own stock, a panel's list) may be gone
    // before the timer sends it.
    void KeepOwnCodes() {
        ownCodes.clear();
        ownCodes.reserve(codes.size());
        for (const StockInfo* stock : codes)
            if (stock) ownCodes.push_back(*stock);
        codes.clear();
        for (StockInfo& stock : ownCodes) codes.push_back(&stock);
    }
};

// The hidden window that owns the coalescing timer.
class CRequestTimerWnd : public CWnd {
public:
    void OnTimer(UINT_PTR id) override { OnRequestTimer(id); }
};

CRequestTimerWnd* g_timerWindow = nullptr;  // made once, kept until exit
std::unordered_map<UINT_PTR, std::unique_ptr<RequestGroup>> g_pendingGroups;
UINT_PTR g_pendingId = 0;

void EnsureTimerWindow() {
    if (g_timerWindow) return;
    auto* window = new CRequestTimerWnd;
    if (window->CreateEx(0, nullptr, "RequestTimer", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)) {
        g_timerWindow = window;
    } else {
        delete window;
    }
}

// The flag bits 0-1 of an operator byte as a signed two-bit number.
int SignedFlagBits(BYTE op) {
    const int bits = op & 3;
    return bits & 2 ? bits - 4 : bits;
}

int OperatorValue(const RequestGroup& group) {
    return group.flags & kRequestOperatorOne ? 1 : group.lowBits;
}

// The code lists of every pane's stocks on class 1, after a reset whose
// group carries none of its own there.
void SendPushCodeList() {
    const RequestStockList stocks = CPushCodeList::Program().Union();
    if (stocks.empty()) return;
    RequestPacketList none;
    PackRequests(0, none, stocks, true, 0, 1, 0);
}

// Whether the group's class-1 multi-request will carry code lists.
bool BuildsClassOneLists(const RequestGroup& group) {
    const auto it = group.batches.find(1);
    return !(group.flags & kRequestPlain) && it != group.batches.end() && it->second.build;
}

// The class-1 code lists of a group that owes the union: every pane's
// stocks, then the group's own (those of a waiting group it took over).
RequestStockList WithPushUnion(const RequestStockList& own) {
    RequestStockList stocks = CPushCodeList::Program().Union();
    stocks.insert(stocks.end(), own.begin(), own.end());
    return stocks;
}

void Flush(RequestGroup& group) {
    if (group.owesUnion && !BuildsClassOneLists(group)) SendPushCodeList();
    for (auto& [serverClass, batch] : group.batches) {
        const bool build = !(group.flags & kRequestPlain) && batch.build;
        const bool unionHere = build && group.owesUnion && batch.serverClass == 1;
        PackRequests(batch.key, batch.packets, unionHere ? WithPushUnion(group.codes) : group.codes, build,
                     batch.flags, batch.serverClass, OperatorValue(group));
    }
    group.batches.clear();
}

// Moves every packet with a known class into its batch; clears the slots.
void SortIntoBatches(RequestGroup& group, int key, RequestPacketList& packets, int flags) {
    for (RequestPacket& packet : packets) {
        if (packet.empty()) continue;
        const int serverClass = GetRequestServerClass(packet.data(), static_cast<int>(packet.size()));
        if (serverClass == -1) {
            packet.clear();
            continue;
        }
        const int flagBits = SignedFlagBits(packet[3]);
        packet[3] = static_cast<BYTE>(flagBits);
        group.lowBits |= flagBits;
        const int batchClass = serverClass >= 2 && serverClass <= 6 ? serverClass : 1;
        ClassBatch& batch = group.batches[batchClass];
        batch.packets.push_back(std::move(packet));
        batch.build = !(flags & kRequestNoCodeLists);
        batch.flags = flags;
        batch.serverClass = batchClass;
        batch.key = key;
        packet.clear();
    }
}

uint32_t OwnerKeyOf(const RequestPacket& packet) {
    uint32_t owner = 0;
    if (packet.size() >= 8) std::memcpy(&owner, packet.data() + 4, sizeof owner);
    return owner;
}

WORD TypeOfPacket(const RequestPacket& packet) {
    WORD type = 0;
    if (packet.size() >= 2) std::memcpy(&type, packet.data(), sizeof type);
    return type;
}

// Whether two packets ask for the same data: equal but for the index byte
// (the asker's serial) and the operator byte (flag bits).
bool SameRequest(const RequestPacket& a, const RequestPacket& b) {
    constexpr size_t kHeadBytes = 4;
    return a.size() == b.size() && a.size() >= kHeadBytes && TypeOfPacket(a) == TypeOfPacket(b) &&
           std::equal(a.begin() + kHeadBytes, a.end(), b.begin() + kHeadBytes);
}

// Whether the group asks again what the packet asked: a packet of the same
// pane (its key field), or, when neither names a pane, the same request
// (two key-less asks of one type may come from different windows, the
// alarm list's and another's, and neither may be lost).
bool Supersedes(const RequestGroup& group, const RequestPacket& packet) {
    const uint32_t owner = OwnerKeyOf(packet);
    for (const auto& [serverClass, batch] : group.batches)
        for (const RequestPacket& mine : batch.packets) {
            if (owner != 0 && OwnerKeyOf(mine) == owner) return true;
            if (owner == 0 && OwnerKeyOf(mine) == 0 && SameRequest(mine, packet)) return true;
        }
    return false;
}

// The waiting group's packets that the newer group does not supersede go
// with the newer group, ahead of its own, and so do its stocks: a burst of
// one pane still sends only its last request, but the request of another
// pane that waited is not lost.
void TakeOverWaiting(RequestGroup& group, RequestGroup& waiting) {
    std::map<int, RequestPacketList> kept;
    for (auto& [serverClass, batch] : waiting.batches)
        for (RequestPacket& packet : batch.packets)
            if (!Supersedes(group, packet)) kept[serverClass].push_back(std::move(packet));
    for (auto& [serverClass, packets] : kept) {
        auto found = group.batches.find(serverClass);
        if (found == group.batches.end()) {
            ClassBatch batch = std::move(waiting.batches[serverClass]);
            batch.packets = std::move(packets);
            group.batches.emplace(serverClass, std::move(batch));
            continue;
        }
        RequestPacketList& mine = found->second.packets;
        mine.insert(mine.begin(), std::make_move_iterator(packets.begin()), std::make_move_iterator(packets.end()));
    }
    if (!kept.empty()) group.lowBits |= waiting.lowBits;
    group.owesUnion = group.owesUnion || waiting.owesUnion;
    for (StockInfo& stock : waiting.ownCodes) {
        const bool known = std::any_of(group.ownCodes.begin(), group.ownCodes.end(), [&](const StockInfo& mine) {
            return std::memcmp(&mine.m_code, &stock.m_code, sizeof stock.m_code) == 0;
        });
        if (!known) group.ownCodes.push_back(stock);
    }
    group.codes.clear();
    for (StockInfo& stock : group.ownCodes) group.codes.push_back(&stock);
}

bool PendingHasKey(int key) {
    const auto it = g_pendingGroups.find(g_pendingId);
    if (it == g_pendingGroups.end()) return false;
    for (const auto& [serverClass, batch] : it->second->batches)
        if (batch.key == key) return true;
    return false;
}

}  // namespace

void NoteSentPackets(const RequestPacketList& packets) {
    for (const RequestPacket& packet : packets) {
        if (packet.size() < 20) continue;
        uint32_t owner = 0;
        std::memcpy(&owner, packet.data() + 4, sizeof owner);
        if (CPaneRequests* pane = CPaneRequests::OwnerOfKey(owner)) pane->Note(packet);
        else if (CVqBase* object = CVqBase::FromRequestKey(owner)) object->OwnRequests().Note(packet);
    }
}

int RequestQuoteData(int key, RequestPacketList& packets, const RequestStockList& codes, int flags) {
    EnsureTimerWindow();
    NoteSentPackets(packets);
    if (!(flags & kRequestPlain)) CPushCodeList::Program().Set(CPushCodeList::PanesOf(packets), codes);
    auto group = std::make_unique<RequestGroup>();
    group->flags = flags;
    group->codes = codes;
    SortIntoBatches(*group, key, packets, flags);

    if (!(flags & kRequestPlain)) {
        if (group->batches.empty() && !codes.empty()) {
            // Only code lists: one multi-request per class; the first also
            // carries the caller's (now empty) slots.
            for (const int serverClass : {1, 2, 4, 5, 6})
                PackRequests(key, packets, codes, true, flags, serverClass, OperatorValue(*group));
            return 1;
        }
        // The reset ends every pane's pushes: what follows it names the
        // stocks of all of them, at once unless this group's own class-1
        // lists will (it waits at most the coalescing time).
        SendCodeListReset();
        group->owesUnion = true;
        const bool kept = (flags & kRequestAtOnce) || (g_timerWindow && !group->batches.empty());
        if (!kept || !BuildsClassOneLists(*group)) {
            SendPushCodeList();
            group->owesUnion = false;
        }
    }
    if (flags & kRequestAtOnce) {
        Flush(*group);
        return 1;
    }
    if (!g_timerWindow || group->batches.empty()) return 1;
    group->KeepOwnCodes();
    if (g_pendingId) {
        if ((flags & kRequestKeepPending) && PendingHasKey(key)) {
            // Dropped, but its reset went out: the waiting group owes the union.
            if (group->owesUnion) g_pendingGroups[g_pendingId]->owesUnion = true;
            return 1;
        }
        g_timerWindow->KillTimer(g_pendingId);
        if (const auto waiting = g_pendingGroups.find(g_pendingId); waiting != g_pendingGroups.end())
            TakeOverWaiting(*group, *waiting->second);
        g_pendingGroups.erase(g_pendingId);
        g_pendingId = 0;
    }
    const UINT_PTR id = group->handle;
    g_timerWindow->SetTimer(id, kRequestCoalesceMs);
    g_pendingGroups.emplace(id, std::move(group));
    g_pendingId = id;
    return 1;
}

UINT_PTR PendingRequestTimerId() { return g_pendingId; }

void OnRequestTimer(UINT_PTR id) {
    if (g_timerWindow) g_timerWindow->KillTimer(id);
    if (id == 0) return;
    const auto it = g_pendingGroups.find(id);
    if (it == g_pendingGroups.end()) return;
    std::unique_ptr<RequestGroup> group = std::move(it->second);
    g_pendingGroups.erase(it);
    if (g_pendingId == id) g_pendingId = 0;
    Flush(*group);
}

void DiscardPendingRequests() {
    if (g_timerWindow && g_pendingId) g_timerWindow->KillTimer(g_pendingId);
    g_pendingGroups.clear();
    g_pendingId = 0;
    CPushCodeList::Program().Clear();
}
