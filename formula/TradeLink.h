// The link to the external trading program. The shipped terminal has none;
// a trading plug-in (or a test) installs one process-wide. The host answers
// the "Compile Data" trading request through AnswerTradeRequest.
#pragma once

#include <cstdint>

#include "formula/TradeRequest.h"

class ITradeLink {
public:
    virtual ~ITradeLink() = default;
    // The number the host writes into a request before forwarding it.
    virtual int32_t GetLinkNumber() const = 0;
    // Forwards one request; the answer record, or null for none. The answer
    // stays valid while the link lives. Called from evaluation threads.
    virtual const TradeRequest* Send(const TradeRequest& request) = 0;
};

// The process-wide link; null (the default) when none.
void SetTradeLink(ITradeLink* link);
ITradeLink* GetTradeLink();

// The host side of a trading request (a 64-byte TradeRequest): the link's
// number at 32-35 and 0 at 36-39, forwarded to the link. The answer record
// as an integer, 0 without a record, without a link or without an answer.
intptr_t AnswerTradeRequest(const void* record);
