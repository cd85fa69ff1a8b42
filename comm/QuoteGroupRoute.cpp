/*
 * Routes a group of quote packets to the installed sender when there is one, and otherwise sends
 * them one by one by the class each packet names.
 */
#include "comm/QuoteGroupRoute.h"

#include "comm/RequestSending.h"

namespace {

QuoteGroupSender g_sender = nullptr;

// The frame's own path: each packet by the class bits it carries.
int SendEachPacket(const QuotePacketGroup& packets) {
    int sent = 0;
    // Counts just the sends that returned more than 0, so an empty packet and one that names no
    // class (-1) are passed over.
    for (const std::vector<BYTE>& packet : packets)
        if (!packet.empty() && SendRequestAuto(packet.data(), static_cast<int>(packet.size()), 0, -1) > 0) ++sent;
    return sent;
}

}  // namespace

void InstallQuoteGroupSender(QuoteGroupSender sender) { g_sender = sender; }

bool HasQuoteGroupSender() { return g_sender != nullptr; }

int SendQuoteGroup(int serial, QuotePacketGroup packets, int flags) {
    if (g_sender) return g_sender(serial, packets, flags);
    return SendEachPacket(packets);
}

namespace {
CodeListBuilder g_codeListBuilder = nullptr;
}  // namespace

void InstallCodeListBuilder(CodeListBuilder builder) { g_codeListBuilder = builder; }
CodeListBuilder GetCodeListBuilder() { return g_codeListBuilder; }
