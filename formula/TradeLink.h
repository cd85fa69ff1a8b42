// The link to the external trading program. The shipped terminal has none;
// a trading plug-in, the trading bar's program channel (or a test) installs
// one process-wide. The host answers the "Compile Data" trading request
// through AnswerTradeRequest.
//
// Besides the formula requests the link carries the copy-data messages of
// the trading dialogs: a message is a kind, the sending window's handle
// and its bytes, addressed to the program's trading window. The program's
// messages back name the window they are for and reach it as WM_COPYDATA on
// the GUI thread. Without a link there is no trading window, no simulated
// account and no account record, and nothing is sent.
#pragma once

#include <cstdint>

#include "formula/TradeRequest.h"

#pragma pack(push, 1)
// The trading window that trades a contract: its handle at 0 and the
// trading account's text at 18.
struct TradeTargetRecord {
    uint32_t m_window = 0;
    uint8_t m_reserved[14] = {};
    char m_szAccount[32] = {};
};
static_assert(sizeof(TradeTargetRecord) == 50);

// A trading account of the program; only its type (offset 30) is read.
struct TradingAccountRecord {
    uint8_t m_reserved[30] = {};
    int32_t m_nType = 0;
};
static_assert(sizeof(TradingAccountRecord) == 34);
#pragma pack(pop)

class ITradeLink {
public:
    virtual ~ITradeLink() = default;
    // The number the host writes into a request before forwarding it.
    virtual int32_t GetLinkNumber() const = 0;
    // Forwards one request; the answer record, or null for none. The answer
    // stays valid while the link lives. Called from evaluation threads.
    virtual const TradeRequest* Send(const TradeRequest& request) = 0;

    // ---- copy-data messages; GUI thread ----
    // Hands one message for the trading window over; true when taken.
    virtual bool SendCopyData(uint32_t /*kind*/, uint32_t /*sender*/, const void* /*bytes*/, uint32_t /*size*/) {
        return false;
    }
    // The trading window of a contract code (empty: the default window)
    // into *out; false when the program has named none.
    virtual bool FindTradingWindow(const char* /*code*/, TradeTargetRecord* /*out*/) { return false; }
    virtual bool IsSimulatedTrading() { return false; }
    // The account that trades a code (empty: the current one), or null.
    virtual const TradingAccountRecord* FindTradeAccount(const char* /*code*/) { return nullptr; }
    // Asks the program to close its trading window.
    virtual void CloseTradingWindow() {}
};

// The process-wide link; null (the default) when none.
void SetTradeLink(ITradeLink* link);
ITradeLink* GetTradeLink();

// The host side of a trading request (a 64-byte TradeRequest): the link's
// number at 32-35 and 0 at 36-39, forwarded to the link. The answer record
// as an integer, 0 without a record, without a link or without an answer.
intptr_t AnswerTradeRequest(const void* record);
