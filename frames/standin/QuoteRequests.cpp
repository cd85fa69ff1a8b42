/*
 * Logs each group, then sends its packets one by one in their given order.
 */
#include "frames/standin/QuoteRequests.h"

#include "frames/RequestSending.h"

namespace standin {

std::vector<QuoteRequestGroup>& QuoteRequestGroups() {
    static std::vector<QuoteRequestGroup> groups;
    return groups;
}

int RequestQuoteData(int serial, const std::vector<std::vector<BYTE>>& packets, int flags) {
    // Logged before sending, so the group is listed even when sends fail and the returned count
    // falls short of its packets.
    QuoteRequestGroups().push_back({serial, flags, packets});
    int sent = 0;
    for (const std::vector<BYTE>& packet : packets)
        if (SendRequestAuto(packet.data(), static_cast<int>(packet.size()), 0, -1) > 0) ++sent;
    return sent;
}

}  // namespace standin
