/*
 * Paces request packets with a queue and a thread timer. A packet is wrapped and queued, then
 * either sent at once when the pause has already passed or left to the timer, which sends one per
 * tick and stops when the queue is empty. The state sits in one queue object without a lock, so
 * calls belong on the thread whose message loop serves the timer.
 */
#include "info/service/InfoServiceSend.h"

#include <deque>
#include <string>

#include "app/PacketRecords.h"
#include "data/DataBuffer.h"
#include "comm/RequestSending.h"
#include "info/service/InfoRequest.h"
#include "platform/Time.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr DWORD kPause = 40;

struct Waiting {
    uint32_t key;
    std::string bytes;
};

struct SendQueue {
    std::deque<Waiting> packets;
    UINT_PTR timer = 0;
    // Means something only once sentOnce is set. The unsigned difference of two tick counts stays
    // right when the counter wraps to 0.
    DWORD lastSend = 0;
    bool sentOnce = false;
};

SendQueue& Queue() {
    static SendQueue queue;
    return queue;
}

bool KeyResolves(uint32_t key) { return key == 0 || ::IsWindow(HwndFromHandle(key)); }

// Sends the first waiting packet whose key still resolves; false when none.
bool SendNext() {
    SendQueue& q = Queue();
    while (!q.packets.empty()) {
        // The packet leaves the queue before it is sent, so it is not tried again whatever the
        // send gives. A dropped packet leaves lastSend alone and costs no pause.
        Waiting next = std::move(q.packets.front());
        q.packets.pop_front();
        if (!KeyResolves(next.key)) continue;
        SendServerRequest(next.bytes.data(), static_cast<int>(next.bytes.size()), 0, kServerClassQuotes);
        q.lastSend = GetTickCount();
        q.sentOnce = true;
        return true;
    }
    return false;
}

void StopTimer() {
    SendQueue& q = Queue();
    if (q.timer) ::KillTimer(nullptr, q.timer);
    q.timer = 0;
}

void OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    SendNext();
    if (Queue().packets.empty()) StopTimer();
}

}  // namespace

int SendInfoServicePacket(const DataBuffer& packet, uint32_t key) {
    DataBuffer wrapped;
    if (WrapInfoPayload(packet, wrapped, key) <= 0) return 0;
    SendQueue& q = Queue();
    q.packets.push_back({key, std::string(reinterpret_cast<const char*>(wrapped.GetData()),
                                          static_cast<size_t>(wrapped.GetLength()))});
    // Idle for the pause already: the packet leaves at once.
    if (!q.timer && q.packets.size() == 1 && (!q.sentOnce || GetTickCount() - q.lastSend >= kPause)) SendNext();
    // Packets queued at 0, 5 and 10 ms: the first leaves at once, the second starts the timer at 5
    // and leaves near 45, the third leaves near 85, and that tick stops the timer.
    if (!q.packets.empty() && !q.timer) {
        q.timer = ::SetTimer(nullptr, 0, kPause, OnTimer);
        // Without a timer (no window system) nothing would ever send it.
        if (!q.timer) FlushInfoServicePackets();
    }
    return 1;
}

int SendInfoServiceText(const char* text, int16_t function, uint32_t key) {
    DataBuffer packet;
    if (!text || InfoServicePacket(text, function, key, packet) <= 0) return 0;
    return SendInfoServicePacket(packet, key);
}

size_t PendingInfoServicePackets() { return Queue().packets.size(); }

int FlushInfoServicePackets() {
    int sent = 0;
    while (SendNext()) ++sent;
    StopTimer();
    return sent;
}

void ClearInfoServicePackets() {
    // lastSend stays as it is, so a packet queued right after clearing still keeps the pause.
    Queue().packets.clear();
    StopTimer();
}
