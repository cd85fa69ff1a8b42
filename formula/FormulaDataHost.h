// What a formula data source asks of its host ("Compile Data" requests):
// stock entries, price units, bars, finance and ex-rights records,
// real-time quotes and block membership. The frames implement the host;
// tests and batch tasks inject their own.
//
// Threads: a data source asks from the thread that calculates, often a
// formula task's worker. A GUI-side host must therefore do its GUI work
// through guitask::RunOnGuiAndWait (platform/GuiTask.h): GUI-side waits for
// workers serve such hand-overs, so a worker asking while the GUI thread
// waits on that worker cannot deadlock. Never block on a plain message send.
#pragma once

#include <cstdint>

enum FormulaDataRequest : int {
    kRequestStockInfo = 0x10001,      // code text -> const StockInfo* or 0
    kRequestPriceUnit = 0x10002,      // const StockCode* -> price unit (power of ten; 1 when none)
    kRequestPriceDecimals = 0x10003,  // const StockCode* -> decimals
    kRequestBars = 0x10004,           // const BarLoadRequest* -> const BarArray* or 0
    kRequestFinance = 0x10005,        // const StockCode* -> const FinanceRecord* or 0
    kRequestExRights = 0x10006,       // const StockCode* -> const ExRightsList* (pointer array) or 0
    kRequestQuote = 0x10007,          // code text -> const RealtimeQuote* (the real-time record) or 0
    kRequestFindStock = 0x10008,      // const StockCode* -> const StockInfo* or 0
    kRequestInBlock = 0x10009,        // const BlockQuery* -> 1 when the stock is in the block
    kRequestExternal = 0x1000A,       // TradeRequest -> const TradeRequest* answer or 0 (AnswerTradeRequest)
};

class IFormulaDataHost {
public:
    virtual ~IFormulaDataHost() = default;
    // The answer to one request (see FormulaDataRequest); 0 for none. Answers
    // that are pointers stay valid while the host keeps that stock's data.
    virtual intptr_t RequestData(int code, const void* record) = 0;
};

// The process-wide host (installed by the frames); null when none.
void SetFormulaDataHost(IFormulaDataHost* host);
IFormulaDataHost* GetFormulaDataHost();
