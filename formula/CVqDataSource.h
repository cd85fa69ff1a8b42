// CVqDataSource: the data source that gives formulas their bars as arrays
// of FormulaNumbers by field kind and answers real-time quote values
// through its host. This class holds what the evaluators rely on; loading
// bars, the host requests and the rest of the data source fill in its
// virtual operations.
#pragma once

#include <cstdint>

#include "app/FormulaDataSourceBase.h"
#include "app/FormulaNumber.h"

class CArgumentList;
class CExpression;
class FormulaSeries;
struct RealtimeQuote;

class CVqDataSource : public CFormulaDataSourceBase {
public:
    enum FieldKind : uint16_t {
        kOpen = 1, kHigh = 2, kLow = 3, kClose = 4, kVolume = 5, kAmount = 6, kDate = 7, kExtra = 8,
    };

    explicit CVqDataSource(DWORD options = kDefaultOptions) : CFormulaDataSourceBase(options) {}
    ~CVqDataSource() override = default;

    // Number of bars held (0 when none).
    virtual int GetBarCount() const { return 0; }
    // The per-bar array of a field kind, GetBarCount() items, owned by the
    // data source and valid until its bars change; null when not held.
    virtual FormulaNumber* GetFieldSeries(uint16_t kind) { return nullptr; }
    // The current real-time quote of a stock (null code text: the source's
    // own stock) and its market's price unit; false when the host has none.
    virtual bool GetRealtimeQuote(const char* codeText, RealtimeQuote& quote, double& priceUnit) { return false; }
    // Data source linked under this one for the time of a calculation
    // (slot 1: intraday trend link, slot 2: K-line link); null when none.
    virtual CVqDataSource* GetLinkedSource(int slot) const { return nullptr; }

    // Quote value of a code (RealtimeQuote.h); -2147483648 when the host
    // has no quote for the stock. The flag does not change these codes.
    double GetFinanceValue(int code, int flag, const char* codeText);
};

// The data source an evaluation reads: the series' own, else the formula's
// call data source (a call on another stock or period), else a source
// linked under the program-wide default one, else the default itself.
CVqDataSource* GetCallDataSource(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status);
