// Range calculation: a compiled formula evaluated over a range of bars into
// an output line; and the formula text search.
#include <algorithm>

#include "app/FormulaSeries.h"
#include "app/NumericUtil.h"
#include "app/OutputLine.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/FormulaValues.h"

namespace {
struct SubRange {
    int32_t m_nFirst;
    int32_t m_nEnd;
};
}  // namespace

int CExpression::CalcRange(COutputLine** output, int first, int end, FormulaSeries* copyTarget, ExpValueRange* stored,
                           void* subRange) {
    if (!output || !*output || first < 0) return 0;
    if (!m_pRoot) return 0;
    COutputLine* line = *output;
    FormulaSeries context(0);
    context.m_pDataSource = line->m_pDataSource;
    context.m_pHost = line->m_pOwner;
    context.m_nFirst = first;
    context.m_nEnd = end;
    const double result = EvaluateRoot(&context);
    line->m_dwFlags |= context.TestFlags(FormulaSeries::kDrawingItems);

    const FormulaNumber* values = context.GetValues();
    if (!values) {
        if (TruncateToInt32(result) == static_cast<int32_t>(InvalidValue)) return 1;
        if (!line->m_pValues && first == 0 && end == 0) return 1;
        // Written only inside the line's buffer; callers reserve [first, end).
        const int stop = std::min(end, line->m_pValues ? line->m_nCapacity : 0);
        for (int i = first; i < stop; ++i) line->m_pValues[i].AssignValue(FormulaNumber(result));
        return 1;
    }
    const int n = context.GetCount();
    auto copyValue = [&](int i) {
        FormulaNumber& target = line->m_pValues[i];
        if (values[i].m_pAttached) {
            target.CopyFrom(&values[i]);
        } else {
            target.ReleaseAttached();
            target.m_dValue = values[i].m_dValue;
        }
    };
    // First = end = 0 asks for every bar: the line is sized to the result
    // and takes all of it, whether it is empty or holds an earlier
    // calculation (a chart recalculates this way on each new bar; copying
    // nothing into a filled line would leave its range empty and later
    // statements that refer to it without values).
    if (first == 0 && end == 0) {
        if (copyTarget) copyTarget->Alloc(n, InvalidValue);
        if (stored) {
            stored->m_nFirst = 0;
            stored->m_nEnd = n;
        }
        FormulaNumber* target = copyTarget ? copyTarget->GetValues() : nullptr;
        const int targetStop = target ? std::min(n, copyTarget->GetCount()) : 0;
        for (int i = 0; i < targetStop; ++i) target[i].m_dValue = values[i].m_dValue;
        // A first calculation takes the evaluation's own array whole, its
        // attachments with it; a pool entry or borrowed items are copied.
        int owned = 0;
        if (FormulaNumber* array = context.DetachValues(&owned)) {
            line->Adopt(array, owned);
            return 1;
        }
        line->Reserve(n, 0);
        const int lineStop = line->m_pValues ? std::min(n, line->m_nCapacity) : 0;
        for (int i = 0; i < lineStop; ++i) copyValue(i);
        return 1;
    }
    if (!line->m_pValues) return 1;
    const int capacity = line->m_nCapacity;
    int from = first;
    int stop = std::min(n, end);
    if (n == end && subRange) {
        const auto* range = static_cast<const SubRange*>(subRange);
        from = range->m_nFirst;
        stop = std::min(range->m_nEnd, n);
    }
    stop = std::min(stop, capacity);
    for (int i = std::max(from, 0); i < stop; ++i) copyValue(i);
    return 1;
}

int CExpression::FindText(const char* text, CString& result, DWORD fields) {
    result.Empty();
    BOOL found = FALSE;
    auto search = [&](DWORD bit, CString field) {
        if (found || !(fields & bit) || !text) return;
        field.MakeUpper();
        if (field.Find(text) >= 0) found = TRUE;
    };
    search(0x200, GetName());
    search(0x400, GetDescribe());
    search(0x800, GetNote());
    search(0x1000, GetParamHelp());
    search(0x2000, GetText());
    CString body = GetText();
    while (!body.IsEmpty() && body[body.GetLength() - 1] == '\0') body = body.Left(body.GetLength() - 1);
    result = GetFullName() + "公式全名" + GetDescribe() + "公式描述" + GetNote() + "公式注释" + GetParamHelp() +
             "参数精灵" + body + "公式表达式";
    return found;
}
