// The local channel side of CVqDisk: checking and dispatching request
// packets and delivering answers as the plug-in's data events.
#include <atomic>
#include <cstring>
#include <vector>

#include "app/PacketRecords.h"
#include "data/CVqDisk.h"
#include "data/DataBuffer.h"
#include "data/DataPaths.h"

namespace {
std::atomic<AnswerNotifySender> g_sender{nullptr};

constexpr uint16_t kMultiPacket = 0x8FFE;
constexpr int kHead = static_cast<int>(sizeof(RequestHeader));

int16_t ReadI16(const uint8_t* p) {
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
}  // namespace

void SetAnswerNotifySender(AnswerNotifySender sender) { g_sender = sender; }

CVqDisk::CVqDisk(DWORD notifyWindow, UINT notifyMessage)
    : m_hNotifyWindow(notifyWindow), m_uNotifyMessage(notifyMessage) {
    InitDataStore();
}

int CVqDisk::HandleRequests(const uint8_t* packet, int length, int force) {
    if (!packet || length < kHead) return 0;
    RequestHeader head;
    std::memcpy(&head, packet, sizeof head);
    if (head.m_wType != kMultiPacket) {
        HandleRequest(packet, length, force);
        return 1;
    }
    // The lengths of the inner packets follow the count; every one must be
    // positive and all of them must lie inside the block.
    const int count = head.m_nCount;
    if (count <= 0) return 0;
    int64_t offset = 18 + 2 * static_cast<int64_t>(count);
    if (offset > length) return 0;
    std::vector<int> lengths;
    lengths.reserve(static_cast<size_t>(count));
    int64_t total = offset;
    for (int i = 0; i < count; ++i) {
        const int inner = ReadI16(packet + 18 + 2 * i);
        if (inner <= 0) return 0;
        lengths.push_back(inner);
        total += inner;
    }
    if (total > length) return 0;
    for (int inner : lengths) {
        HandleRequest(packet + offset, inner, force);
        offset += inner;
    }
    return 1;
}

int CVqDisk::HandleRequest(const uint8_t* packet, int length, int force) {
    if (!packet || length < kHead) return -2;
    RequestHeader head;
    std::memcpy(&head, packet, sizeof head);
    const uint16_t type = head.m_wType;
    const uint16_t group = type & 0x1F00;
    if (!force && group != 0x0500 && type != 0x0A08) return 0;
    // The body the count announces must lie inside the packet.
    if (length < kHead + head.BodyLength()) return -2;
    // Builders read the header and body from the caller's packet, which is
    // at least length bytes long.
    const auto* request = reinterpret_cast<const RequestHeader*>(packet);

    if (type == 0x0E05) {
        // The visible-window quote request: answered as a code list, same
        // records, the request's head echoed.
        AnswerQuotes(request, length);
    } else if (type == 0x0E06 || type == 0x0F06) {
        AnswerMinuteTrend(request, length);
    } else if (type == 0x0E07 || type == 0x0F07 || type == 0x1402) {
        AnswerBars(request, length);
    } else if (type == 0x060B) {
        AnswerMinutePrices(request, length);
    } else {
        switch (group) {
        case 0x0100: AnswerMajorIndexes(request); break;
        case 0x0200:
            if (type == 0x0205) AnswerStoredGen(request, length);
            else HandleSnapshotRequest(request, length);
            break;
        case 0x0300:
            if (type == 0x0305) AnswerTickGroup(request, length);
            else if (type == 0x0304) AnswerTrendFile(request, length);
            else AnswerTrendGroup(request, length);
            break;
        case 0x0600: AnswerTickGroup(request, length); break;
        case 0x0900: AnswerOtherData(request, length); break;
        case 0x0400: AnswerBars(request, length); break;
        case 0x0500: AnswerInfoFile(request, length); break;
        case 0x0700: AnswerMinuteDetail(request, length); break;
        case 0x0800: AnswerFinanceFile(request, length); break;
        default: break;  // no local answer for the other groups here
        }
    }
    return 0;
}

void CVqDisk::MakeAnswerHead(uint8_t* answer, const RequestHeader* request) {
    std::memset(answer, 0, 16);
    if (!request) return;
    std::memcpy(answer, request, 16);  // type, index, operator, key, code
}

void CVqDisk::SendAnswer(const uint8_t* answer, int length) {
    if (!answer || length < 1) return;
    if (m_sink) {
        m_sink(answer, length);
        return;
    }
    DataBuffer copy;
    if (!copy.AllocText(length)) return;
    std::memcpy(copy.GetData(), answer, static_cast<size_t>(length));
    CommNotify event;
    event.m_hConnection = m_dwHandle;
    event.m_dwEvent = 32;
    event.m_state = 1;
    event.m_dwTotal = static_cast<DWORD>(length);
    event.m_dwReceived = 0;
    event.m_pData = copy.GetData();
    const AnswerNotifySender sender = g_sender.load();
    if (!sender || !m_hNotifyWindow) return;
    if (!sender(m_hNotifyWindow, m_uNotifyMessage, &event)) return;
    event.m_state = 4;
    event.m_dwReceived = static_cast<DWORD>(length);
    sender(m_hNotifyWindow, m_uNotifyMessage, &event);
}
