// Applying one market section of the server's market initialisation
// package to the market tables.
//
// A section: the 32-byte MarketSectionHead, K x 80-byte MarketKindInfo,
// a 4-byte field whose first two bytes are the code count C (i16), then
// C x 32-byte MarketCodeRecord. The next section starts at 36 + 80K + 32C.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/MarketInfo.h"

struct MarketCodeRecord {
    char m_szName[16];
    StockCode m_code;
    int32_t m_lFirst;   // reference price in price units
    int32_t m_lSecond;  // volume-ratio base
};
static_assert(sizeof(MarketCodeRecord) == 32);

class CodeTableProgressSink {
public:
    virtual ~CodeTableProgressSink() = default;
    // 0 stops the update.
    virtual int OnProgress(int position, int total, bool first, const char* text) = 0;
};

// Applies the section of length bytes: 1 applied (also with nothing to
// apply), 0 refused with the market untouched: a section that is short for
// its kinds or for the codes to be read, with a date of 0 or less, with
// fewer than 1 or more than 59 kinds, whose kinds describe no stock, or of
// market type 0. A market missing from the registry is created and
// registered first, also for a section then refused. market receives the
// market on success. The second integer of each record is kept with
// keepSecond, else 0. With a sink, each record is reported (0 from the sink
// stops after that record) and followed by a 5 ms pause.
int ApplyMarketCodeTable(const void* section, size_t length, int codeCount, MarketInfo** market,
                         CodeTableProgressSink* sink, bool keepSecond);
