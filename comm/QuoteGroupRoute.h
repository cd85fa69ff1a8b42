// The road by which the frame sends a group of quote requests (the initial
// transfer's batch, the tickers' quotes, the monitored list's requests). The
// chart library owns the real group sender and
// installs it at start-up; until then each packet goes through the frame's
// own send path by the class it carries.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

struct StockInfo;

using QuotePacketGroup = std::vector<std::vector<BYTE>>;
// Sends or schedules the packets (their slots may be cleared); returns what
// the sender answers.
using QuoteGroupSender = int (*)(int serial, QuotePacketGroup& packets, int flags);

// Null restores the frame's own path.
void InstallQuoteGroupSender(QuoteGroupSender sender);
bool HasQuoteGroupSender();
int SendQuoteGroup(int serial, QuotePacketGroup packets, int flags);

// The 0x0A01 code-list requests of the stocks that map to serverClass (the
// count at 16); the chart library installs its builder at start-up.
using StockListPacket = std::vector<BYTE>;
using CodeListBuilder = std::vector<StockListPacket> (*)(const std::vector<StockInfo*>& stocks, int serial,
                                                         int serverClass);
// Null removes it: no code-list requests are built then.
void InstallCodeListBuilder(CodeListBuilder builder);
CodeListBuilder GetCodeListBuilder();
