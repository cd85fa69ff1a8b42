// One stock's recorded trades in the floating profit and loss calculator,
// and the history file (".ykh") that keeps the calculator's capital, tax
// rate and records: a class-library archive of the two capitals (f64), the
// tax rate (f32), the record count (i32) and the records. A record stores
// its six code characters, its market type, code text, name, the averages
// and quantities, date, profit and floating profit, then its four fill
// lists, each a count followed by (quantity i32, price f32) pairs.
#pragma once

#include <cstdint>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/Object.h"

class CArchive;

struct TradeFill {
    float price = 0;
    int32_t quantity = 0;
};

class CProfitLossTrade : public CObject {
public:
    void Serialize(CArchive& ar) override;

    StockCode code{};
    CString codeText;
    CString name;
    std::vector<TradeFill> buyAdds, buyRemoves, sellAdds, sellRemoves;
    float buyAverage = 0;
    int32_t buyQuantity = 0;
    float sellAverage = 0;
    int32_t sellQuantity = 0;
    float profit = 0;
    float floatingProfit = 0;
    CString date;
};

struct ProfitLossHistory {
    double totalCapital = 0;
    double remainingCapital = 0;
    float taxRate = 0;
    std::vector<CProfitLossTrade> trades;

    // Stores the header and the records, or loads them (records appended
    // to trades). A damaged archive throws CArchiveException; counts are
    // bounded by the bytes left, so a forged count fails without a large
    // allocation. Header values read before a failure stay.
    void Serialize(CArchive& ar);
};

// Writes the history by atomic replace (the old file stays whole when the
// write fails); false on failure.
bool SaveProfitLossHistory(const CString& path, ProfitLossHistory& history);
// Reads the history; false when the file cannot be opened or is damaged
// (the records are then empty).
bool LoadProfitLossHistory(const CString& path, ProfitLossHistory& history);
