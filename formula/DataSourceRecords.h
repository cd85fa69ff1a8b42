// Records that the formula data source exchanges with its host: bar
// records, the stock and bar-file requests, and the request records of the
// "Compile Data" codes. The bar, request and finance records keep the byte
// layouts of the files and packets they come from.
#pragma once

#include <cstdint>

#include "app/DataRequest.h"
#include "app/StockCode.h"
#include "data/BarRecord.h"
#include "data/ExRightsRecord.h"
#include "data/FinanceRecord.h"
#include "platform/WinTypes.h"

// What the data source keeps of a bar request: its first 20 bytes.
using BarFileRequest = BarRequestHead;

// Request 0x10004: the bars of a stock.
struct BarLoadRequest {
    const BarFileRequest* m_pBarRequest;
    const DataRequest* m_pStockRequest;
    const StockCode* m_pStock;
};

// Request 0x10009: is the stock in the block?
struct BlockQuery {
    const char* m_pszCode;
    const char* m_pszBlock;
    int32_t m_nOne;  // always 1
};
