// The exchange table and the synchronous formula calculation: numbers
// rather than selections.
//
// The exchange table (a batch task, flag 0x4000) sends one row per stock
// (code 15): the last value of line A of every condition item, in group
// and item order (0 when there is none), then the stock's share capital.
// After the last stock it sends an end row whose index is the number of
// stocks + 2, also when the run failed, but not after a stop. It sends no
// code 5.
//
// WumExchCalc evaluates one formula for one stock over a date window on
// the calling thread and copies lines A, B and C into the caller's
// buffers. It has its own loader, data source and item: a batch task may
// run meanwhile.
#pragma once

#include <cstdint>
#include <vector>

#include "app/FormulaNumber.h"
#include "app/StockCode.h"
#include "data/BarRecord.h"
#include "platform/CString.h"

class CExpression;

// lParam of code 15.
struct ExchangeRow {
    int32_t m_nIndex = 0;  // the stock's position, or the stock count + 2
    std::vector<double> m_values;
};

constexpr int kExchangeRowCode = 15;

// Where one line's values go: the buffer, its capacity in values and the
// place for the number delivered.
struct ExchOutputLine {
    FormulaNumber* m_pValues = nullptr;
    int32_t m_nCapacity = 0;
    int32_t* m_pCount = nullptr;
};

struct ExchOutput {
    ExchOutputLine m_lines[3];  // A, B, C
};

// The request of code 66, built by the caller.
struct ExchCheckRecord {
    const StockCode* m_pCode = nullptr;
    const CExpression* m_pFormula = nullptr;  // its type and name are used
    const CString* m_pLines = nullptr;        // the names of lines A, B and C
    int32_t m_lEndDate = 0;                   // yyyymmdd of the window's end bar
    int32_t m_lStartDate = 0;                 // yyyymmdd of its first bar
    int32_t m_nDataParam = 0;                 // not read: the bars are handed over as loaded
    int32_t m_nPeriod = 0;                    // 1 to 10
    const BarRecord* m_pWindowStart = nullptr;  // out: the window's first bar, valid until the next call
    ExchOutput* m_pOutput = nullptr;
    int32_t m_nExRights = 0;                  // passed to the bar loader
};

enum ExchCalcResult : int {
    kExchDelivered = 0,
    kExchNotDelivered = 1,  // a buffer or count place missing, a buffer too small, or a failure
    kExchNoBars = 100,      // no bars, or the end date lies before the first bar
    kExchBadRequest = 101,  // no record, or a period outside 1 to 10
    kExchNoLineA = 103,     // the formula gave no line A or no values
};

int WumExchCalc(ExchCheckRecord* record);
