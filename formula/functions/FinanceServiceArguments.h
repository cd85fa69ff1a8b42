// The arguments that PROFFINON and BLOCKCALC hand to the data source's
// finance services: period numbers, stock code and block name come from the
// report caller's stock-list record when the output series carries one,
// else from the call's own arguments.
#pragma once

#include "app/FormulaSeries.h"
#include "app/NumericUtil.h"
#include "app/StockParam.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/functions/FunctionFrame.h"

// The text of argument i when it is a text constant, else empty.
inline CString TextConstantArgument(CArgumentList* args, int i) {
    const CExpToken* node = args && i < args->GetCount() ? args->GetAt(i) : nullptr;
    return node && node->IsText() ? node->GetText() : CString();
}

// Argument i evaluated into `copy`; null when the argument is not there.
inline const FormulaSeries* OptionalArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series,
                                             FormulaSeries& copy) {
    if (!args || i >= args->GetCount() || !args->GetAt(i)) return nullptr;
    EvaluateArgument(formula, args, i, series, copy);
    return &copy;
}

// Argument i's value truncated to an integer; 0 when it is not there.
inline int IntegerArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series) {
    FormulaSeries copy;
    if (!args || i >= args->GetCount() || !args->GetAt(i)) return 0;
    return TruncateToInt32(EvaluateArgument(formula, args, i, series, copy));
}

struct FinanceServiceContext {
    int m_nFirst = 0;  // the two period numbers
    int m_nSecond = 0;
    CString m_code;    // stock code text (empty: the source's own stock)
    CString m_name;    // block name (empty: none)
};

// The caller's record when the output series carries one; otherwise the
// periods from arguments firstPeriod and firstPeriod + 1 and the code from
// argument codeArg (a text constant; -1: none).
inline FinanceServiceContext ReadFinanceServiceContext(CExpression* formula, CArgumentList* args,
                                                       FormulaSeries* series, int firstPeriod, int codeArg) {
    FinanceServiceContext context;
    if (const CStockParam* record = series->GetCallerRecord()) {
        context.m_nFirst = record->m_lId;
        context.m_nSecond = record->m_lKind;
        context.m_code = record->GetCodeText();
        context.m_name = record->GetName32();
        return context;
    }
    context.m_nFirst = IntegerArgument(formula, args, firstPeriod, series);
    context.m_nSecond = IntegerArgument(formula, args, firstPeriod + 1, series);
    if (codeArg >= 0) context.m_code = TextConstantArgument(args, codeArg);
    return context;
}

// A service that found nothing leaves the series empty behind the marker;
// that is no value (an empty marker result would be drawn as a number).
inline FormulaNumber* ServiceResult(FormulaNumber* result, const FormulaSeries* series) {
    if (result->m_dValue == SeriesMarker && (!series->GetValues() || series->GetCount() <= 0))
        return SetResult(result, InvalidValue);
    return result;
}
