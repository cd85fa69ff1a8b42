// The contract every built-in function follows: call statuses, reading an
// argument through the calling formula, and the evaluator that stands in
// for functions whose own evaluator is not there.
#pragma once

#include "app/FormulaNumber.h"
#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CFunExpresion.h"
#include "formula/FormulaValues.h"

class CExpression;
class CVqDataSource;

enum CallStatus : int {
    CallStatusInvalid = 0,        // the call cannot be made
    CallStatusNone = -1,          // start value; the call is valid
    CallStatusReport = 1,         // start value of the report tasks
    CallStatusBlockValue = -10000,
    CallStatusBlockCount = -20000,
    CallStatusDateValue = -30000,
};

// Evaluates argument i of the call into `copy` (re-initialised from the
// output series: same data source, caller context and range; no flags, no
// items). Returns the scalar, or SeriesMarker when the argument is the
// copy's items; InvalidValue when the formula or the node is missing.
double EvaluateArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series,
                        FormulaSeries& copy);

// The two operands of a binary series function, each evaluated into its own
// copy: the scalar (SeriesMarker when per-bar), the per-bar values (null for
// a scalar) and their count (0 for a scalar).
struct SeriesOperands {
    FormulaSeries aCopy, bCopy;
    double a, b;
    const FormulaNumber* A;
    const FormulaNumber* B;
    int countA, countB;

    SeriesOperands(CExpression* formula, CArgumentList* args, FormulaSeries* series)
        : a(EvaluateArgument(formula, args, 0, series, aCopy)),
          b(EvaluateArgument(formula, args, 1, series, bCopy)),
          A(aCopy.GetValues()),
          B(bCopy.GetValues()),
          countA(A ? aCopy.GetCount() : 0),
          countB(B ? bCopy.GetCount() : 0) {}
    bool AnySeries() const { return A || B; }
    int LongerCount() const { return countA > countB ? countA : countB; }
};

// Sets the result and returns it (evaluators end with `return SetResult(...)`).
inline FormulaNumber* SetResult(FormulaNumber* result, double value) {
    result->AssignValue(FormulaNumber(value));
    return result;
}

// Stands in for an evaluator that a function family has not supplied yet:
// the call cannot be made (status 0) and gives no value.
FormulaNumber* PlaceholderEvaluator(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                                    FormulaSeries* series, int* status);
