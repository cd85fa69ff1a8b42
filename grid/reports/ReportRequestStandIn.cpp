/*
 * Keeps one serial byte for the whole program, matches answers against it and passes request
 * packets on to the quote servers.
 */
#include "grid/reports/ReportRequestStandIn.h"

#include <cstring>

#include "app/PacketRecords.h"
#include "app/ui/standin/ChildFrames.h"
#include "frames/RequestSending.h"

namespace {
BYTE g_serial = 0;
}

BYTE ReportNextRequestSerial(int step) {
    // The byte wraps from 255 to 0.
    if (step == 1) ++g_serial;
    return g_serial;
}

BOOL ReportIsCurrentAnswer(const BYTE* answer, int length) {
    // Three bytes cover the type word and the serial after it.
    if (!answer || length < 3) return FALSE;
    WORD type;
    std::memcpy(&type, answer, sizeof type);
    if (type >= 0x0A00 && type <= 0x0AFF) return TRUE;
    return answer[2] == g_serial;
}

int SendReportRequests(BYTE, RequestPackets& packets, int, bool) {
    if (!GetActiveChildFrame()) return 0;
    int sent = 0;
    for (const auto& packet : packets.packets)
        if (SendServerRequest(packet.data(), static_cast<int>(packet.size()), 0, kServerClassQuotes) != 0) ++sent;
    return sent;
}
