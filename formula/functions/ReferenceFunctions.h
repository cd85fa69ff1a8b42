// Reference and window functions: REF, HHV, LLV, HHVBARS, LLVBARS, COUNT,
// SUM, SUMBARS, BACKSET.
#pragma once

#include "app/FormulaSeries.h"
#include "formula/functions/MarketDataFunctions.h"

// Number of leading entries without a value (the index of the first value);
// count when there is none, 0 for a null array.
int LeadingInvalidCount(const FormulaNumber* items, int count);

CORVEL_DECLARE_EVALUATOR(EvalRef);
CORVEL_DECLARE_EVALUATOR(EvalHhv);
CORVEL_DECLARE_EVALUATOR(EvalLlv);
CORVEL_DECLARE_EVALUATOR(EvalHhvBars);
CORVEL_DECLARE_EVALUATOR(EvalLlvBars);
CORVEL_DECLARE_EVALUATOR(EvalCount);
CORVEL_DECLARE_EVALUATOR(EvalSum);
CORVEL_DECLARE_EVALUATOR(EvalSumBars);
CORVEL_DECLARE_EVALUATOR(EvalBackSet);

class CExpToken;

// HHV and LLV over windows up to this many bars scan each window afresh;
// longer ones keep a queue of candidates.
inline constexpr int kScannedPeriod = 32;

// Whether a node is an HHV or LLV call of two arguments (high: HHV).
bool IsWindowExtremeCall(const CExpToken* node, bool* high);

// An HHV or LLV call over a per-bar X and a whole period up to
// kScannedPeriod, read block by block instead of into an array of its own:
// every bar as the call's own scan gives it.
class ShortWindowExtremes {
public:
    // Evaluates the call's arguments in the call's series as the call does;
    // false when the call is not of that shape (it is then evaluated as
    // usual: its arguments are plain calculations, evaluated again).
    bool Prepare(CExpression* formula, CArgumentList* args, FormulaSeries* series, bool high);
    int Count() const { return m_nCount; }
    // The results of bars [i0, i0 + len) into out.
    void Block(int i0, int len, double* out) const;

private:
    FormulaSeries m_Data;  // X
    bool m_bHigh = false;
    int m_nPeriod = 0;
    int m_nFrom = 0;  // earlier bars have no value
    int m_nCount = 0;
};
