// Answers and sent requests of the information service for the dialog
// tests: tables keyed to a window as the loopback server sends them, and a
// recorder of the packets that leave for the quote connection.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/ServicePacket.h"
#include "comm/RequestSending.h"
#include "info/service/InfoServiceSend.h"
#include "platform/ui/Wnd.h"
#include "tools/quoteserver/ServerAnswers.h"

namespace infoservicetest {

using Rows = std::vector<std::vector<std::string>>;

inline std::string Table(const CWnd& window, int16_t function, const std::vector<std::string>& columns,
                         const Rows& rows, int32_t result = 0) {
    RequestHeader request{};
    request.m_wType = 0x0C0A;
    request.m_lKey = static_cast<int32_t>(HandleFromHwnd(window.GetSafeHwnd()));
    return BuildServiceTableAnswer(request, function, columns, rows, result);
}

inline LRESULT Deliver(CWnd& window, const std::string& answer) {
    CommNotify record;
    record.m_dwEvent = kCommEventData;
    record.m_state = kCommDataComplete;
    record.m_pData = reinterpret_cast<const BYTE*>(answer.data());
    record.m_dwReceived = record.m_dwTotal = static_cast<DWORD>(answer.size());
    return window.SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
}

// One request as it left: its function and its text's fields.
struct SentRequest {
    int16_t function = 0;
    uint32_t key = 0;
    std::vector<std::string> fields;
};

// Records every packet sent while it lives.
class SentRequests {
public:
    SentRequests() {
        ClearInfoServicePackets();
        SetServerRequestRecorder([this](const void* data, int length, int, int) {
            m_packets.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
            return 1;
        });
    }
    ~SentRequests() {
        ClearInfoServicePackets();
        SetServerRequestRecorder(nullptr);
    }
    // Sends what waits in the queue and returns everything sent so far.
    std::vector<SentRequest> Take() {
        FlushInfoServicePackets();
        std::vector<SentRequest> out;
        for (const std::string& p : m_packets) {
            SentRequest r;
            if (p.size() < 43) continue;
            // Only the information service's requests: a page or timer an
            // earlier case left may still send its own kinds.
            WORD type = 0;
            std::memcpy(&type, p.data(), 2);
            if (type != kServiceRequestType) continue;
            std::memcpy(&r.function, p.data() + 28, 2);
            std::memcpy(&r.key, p.data() + 4, 4);
            int32_t length = 0;
            std::memcpy(&length, p.data() + 35, 4);
            std::string text = p.substr(43, static_cast<size_t>(length));
            size_t start = 0;
            for (size_t at; (at = text.find('\x01', start)) != std::string::npos; start = at + 1)
                r.fields.push_back(text.substr(start, at - start));
            out.push_back(std::move(r));
        }
        m_packets.clear();
        return out;
    }

private:
    std::vector<std::string> m_packets;
};

// The value of a named field of a one-row request.
inline std::string Field(const SentRequest& r, const std::string& name) {
    if (r.fields.size() < 2) return {};
    const size_t cols = static_cast<size_t>(std::atoi(r.fields[0].c_str()));
    for (size_t i = 0; i < cols && 2 + i < r.fields.size(); ++i)
        if (r.fields[2 + i] == name && 2 + cols + i < r.fields.size()) return r.fields[2 + cols + i];
    return "<missing>";
}

}  // namespace infoservicetest
