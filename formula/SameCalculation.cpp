#include "formula/SameCalculation.h"

#include <algorithm>
#include <cstring>

#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CFunExpresion.h"
#include "formula/ExpHolders.h"
#include "formula/functions/BarCounters.h"
#include "formula/functions/ConditionFunctions.h"
#include "formula/functions/MarketDataFunctions.h"
#include "formula/functions/MovingAverages.h"
#include "formula/functions/ReferenceFunctions.h"

namespace {

// Deeper argument trees are not compared (a repeated one is rare).
constexpr int kMaxDepth = 16;

// The built-in functions whose result depends only on their arguments and
// the bars, and whose evaluation leaves nothing behind but its result.
bool IsPlainFunction(const CValue* value) {
    if (!value || !value->TestValueFlags(CValue::kIsFunction)) return false;
    const BuiltinEvaluator evaluator = static_cast<const CFunExpresion*>(value)->m_pfnEvaluate;
    for (BuiltinEvaluator plain : {EvalOpen, EvalHigh, EvalLow, EvalClose, EvalVol, EvalAmount, EvalMa, EvalEma,
                                   EvalSma, EvalHhv, EvalLlv, EvalRef, EvalSum, EvalCount, EvalMax, EvalMin, EvalAbs})
        if (evaluator == plain) return true;
    return false;
}

bool IsArithmetic(BYTE code) {
    return code == CExpToken::kPlus || code == CExpToken::kMinus || code == CExpToken::kMultiply ||
           code == CExpToken::kDivide;
}

// A name of an earlier statement or of a parameter (nothing else: a name of
// another formula runs it).
bool IsPlainName(const CExpToken* node, CExpression* formula) {
    const CString* text = node->GetTextPtr();
    if (!text || (node->m_byFlags & CExpToken::kConstantText) || node->m_pLeft || node->m_pRight) return false;
    int kind = 0;
    formula->LookupName(*text, &kind, -1);
    return kind == 4 || kind == 6;
}

bool Same(const CExpToken* a, const CExpToken* b, CExpression* formula, int level, int* depth) {
    if (!a || !b || level > kMaxDepth || a->m_byCode != b->m_byCode) return false;
    *depth = std::max(*depth, level);
    switch (a->m_byCode) {
    case CExpToken::kNumber:
        return !a->m_pLeft && !a->m_pRight && !b->m_pLeft && !b->m_pRight &&
               std::memcmp(&a->m_dNumber, &b->m_dNumber, sizeof a->m_dNumber) == 0;
    case CExpToken::kName:
        // The same text names the same thing: one lookup decides for both.
        return a->GetTextPtr() && b->GetTextPtr() && *a->GetTextPtr() == *b->GetTextPtr() &&
               (a->m_byFlags & CExpToken::kConstantText) == (b->m_byFlags & CExpToken::kConstantText) &&
               !b->m_pLeft && !b->m_pRight && IsPlainName(a, formula);
    case CExpToken::kCall: {
        const auto* x = static_cast<const CallHolder*>(a->m_pObject);
        const auto* y = static_cast<const CallHolder*>(b->m_pObject);
        if (!x || !y || x->m_pFunction != y->m_pFunction || !IsPlainFunction(x->m_pFunction)) return false;
        const int count = x->m_pArgs ? x->m_pArgs->GetCount() : 0;
        if (count != (y->m_pArgs ? y->m_pArgs->GetCount() : 0)) return false;
        for (int i = 0; i < count; ++i)
            if (!Same(x->m_pArgs->GetAt(i), y->m_pArgs->GetAt(i), formula, level + 1, depth)) return false;
        return true;
    }
    default:
        return IsArithmetic(a->m_byCode) && Same(a->m_pLeft, b->m_pLeft, formula, level + 1, depth) &&
               Same(a->m_pRight, b->m_pRight, formula, level + 1, depth);
    }
}

}  // namespace

bool SameCalculation(const CExpToken* a, const CExpToken* b, CExpression* formula, int* depth) {
    *depth = 0;
    return formula && Same(a, b, formula, 1, depth);
}
