// A formula tried out over one stock's day bars before it is saved: each
// drawn line's name and last value, on the calling thread with a loader,
// data source and item of its own (a batch task may run meanwhile).
#pragma once

#include <vector>

#include "platform/CString.h"

class CExpression;
struct StockInfo;

struct FormulaTestLine {
    CString name;
    double value = 0;  // InvalidFormulaValue when the line has none at the last bar
};

struct FormulaTestResult {
    int barCount = 0;  // 0: the stock has no day bars
    std::vector<FormulaTestLine> lines;
};

// Calculates a compiled copy of the formula over the stock's day bars.
// False when the formula does not compile or draws no line, or without bars
// (barCount tells which).
bool RunFormulaTest(const CExpression& formula, const StockInfo& stock, FormulaTestResult& result);
