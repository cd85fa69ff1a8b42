/*
 * Holds the process-wide link in an atomic pointer and forwards a stamped copy of a trade request
 * through it.
 */
#include "formula/TradeLink.h"

#include <atomic>

namespace {
std::atomic<ITradeLink*> g_link{nullptr};
}

void SetTradeLink(ITradeLink* link) { g_link.store(link); }
ITradeLink* GetTradeLink() { return g_link.load(); }

intptr_t AnswerTradeRequest(const void* record) {
    ITradeLink* link = GetTradeLink();
    if (!record || !link) return 0;
    TradeRequest request;
    // Copied bytewise, so the caller's record stays unchanged and needs no alignment.
    std::memcpy(static_cast<void*>(&request), record, sizeof(request));
    request.m_nLink = link->GetLinkNumber();
    request.m_nWindow = 0;
    return reinterpret_cast<intptr_t>(link->Send(request));
}
