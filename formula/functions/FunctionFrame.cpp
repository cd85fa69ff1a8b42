#include "formula/functions/FunctionFrame.h"

#include "formula/CExpression.h"

double EvaluateArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, FormulaSeries& copy) {
    // Must precede the early return: SeriesOperands reads the copy's values even when this gives
    // InvalidValue.
    copy.Init(series);
    CExpToken* node = args ? args->GetAt(i) : nullptr;
    if (!formula || !node) return InvalidValue;
    return formula->Evaluate(node, &copy);
}

FormulaNumber* PlaceholderEvaluator(FormulaNumber* result, CExpression*, CArgumentList*, FormulaSeries*, int* status) {
    if (status) *status = CallStatusInvalid;
    return SetResult(result, InvalidValue);
}
