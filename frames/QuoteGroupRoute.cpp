/*
 * Passes each group to the installed sender, or to the frame's own path without one.
 */
#include "frames/QuoteGroupRoute.h"

#include "frames/standin/QuoteRequests.h"

namespace {

QuoteGroupSender g_sender = nullptr;

}  // namespace

void InstallQuoteGroupSender(QuoteGroupSender sender) { g_sender = sender; }

bool HasQuoteGroupSender() { return g_sender != nullptr; }

int SendQuoteGroup(int serial, QuotePacketGroup packets, int flags) {
    // The group is a local copy, so a sender may clear its slots.
    if (g_sender) return g_sender(serial, packets, flags);
    return standin::RequestQuoteData(serial, packets, flags);
}
