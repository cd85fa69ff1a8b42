// The road by which the frame sends a group of quote requests (the initial
// transfer's batch, the tickers' quotes, the monitored list's requests). The
// chart library owns the real group sender and
// installs it at start-up; until then each packet goes through the frame's
// own send path by the class it carries.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

using QuotePacketGroup = std::vector<std::vector<BYTE>>;
// Sends or schedules the packets (their slots may be cleared); returns what
// the sender answers.
using QuoteGroupSender = int (*)(int serial, QuotePacketGroup& packets, int flags);

// Null restores the frame's own path.
void InstallQuoteGroupSender(QuoteGroupSender sender);
bool HasQuoteGroupSender();
int SendQuoteGroup(int serial, QuotePacketGroup packets, int flags);
