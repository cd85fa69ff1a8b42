// The operator table and node evaluation: every node is evaluated through
// the evaluator of its operator code; a code without one is a leaf resolved
// by its name.
#include "formula/OperatorTable.h"

#include "app/FormulaSeries.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaValues.h"
#include "formula/Statements.h"

namespace {
struct OperatorTableData {
    OperatorEvaluator entries[256] = {};
    OperatorTableData() {
        RegisterArithmeticOperators(entries);
        RegisterStatementOperators(entries);
    }
};

// Filled completely before any thread can read it (a function-local static).
const OperatorTableData& Table() {
    static const OperatorTableData table;
    return table;
}

thread_local int t_evaluationDepth = 0;
}  // namespace

void InitOperatorTable() { (void)Table(); }

OperatorEvaluator GetOperator(uint16_t code) { return code < 256 ? Table().entries[code] : nullptr; }

void ReportUnderRule(const FormulaSeries* context, int code, int start, int end, const char* text) {
    if (!context || context->TestFlags(FormulaSeries::kReportErrors)) AddCompileMessage(code, start, end, text);
}

double CExpression::Evaluate(CExpToken* node, FormulaSeries* context) {
    if (!node || node->m_byCode == 0) {
        ReportUnderRule(context, -1000);
        return InvalidValue;
    }
    // Deep trees (left-deep chains of thousands of operators, references
    // that come back to their own formula) stop here instead of exhausting
    // the stack.
    struct DepthGuard {
        DepthGuard() { ++t_evaluationDepth; }
        ~DepthGuard() { --t_evaluationDepth; }
    } guard;
    if (t_evaluationDepth > kMaxEvaluationDepth) {
        ReportUnderRule(context, -1002);
        return InvalidValue;
    }
    double left = InvalidValue;
    double right = InvalidValue;
    FormulaSeries leftContext;
    FormulaSeries rightContext;
    try {
        leftContext.Init(context);
        rightContext.Init(context);
        const OperatorEvaluator evaluator = GetOperator(node->m_byCode);
        return evaluator ? evaluator(node, context, this, &left, &right, &leftContext, &rightContext)
                         : EvaluateLeaf(node, context);
    } catch (...) {
        return InvalidValue;
    }
}

double CExpression::EvaluateRoot(FormulaSeries* context) {
    if (!m_pRoot) return InvalidValue;
    return Evaluate(m_pRoot, context);
}

double CExpression::EvaluateLeaf(CExpToken* node, FormulaSeries* context) {
    const CString* name = node ? node->GetTextPtr() : nullptr;
    if (!name) {
        ReportUnderRule(context, -1032);
        return InvalidValue;
    }
    int kind = 0;
    CValue* value = LookupName(*name, &kind, -1);
    if (kind == 4) {
        if (!value->TestValueFlags(CValue::kIsExpValue)) return InvalidValue;
        // A statement that uses its own name reads the earlier definition.
        if (CValue* earlier = value->FindEarlierOf(this)) value = earlier;
        auto* statement = dynamic_cast<CExpValue*>(value);
        if (!statement) return InvalidValue;
        const ExpValueRange& range = statement->GetRange();
        auto* values = static_cast<FormulaNumber*>(range.m_pValues);
        const int count = range.m_nEnd;
        if (!values || count <= 0) return InvalidValue;
        if (!context) return InvalidValue;
        if (context->TestFlags(FormulaSeries::kOneBarRequest) && context->m_nIndex >= 0 && context->m_nIndex < count)
            return values[context->m_nIndex].m_dValue;
        context->Borrow(values, count);  // shared, not copied
        return SeriesMarker;
    }
    if (kind != 0) return value->GetValue(context);
    if (context) {
        double attribute = 0;
        int32_t attributeKind = 0;
        if (ParseLineAttribute(&attribute, *name, &attributeKind)) {
            context->m_nIndex = attributeKind;  // the indicator loader reads the kind here
            return attribute;
        }
    }
    ReportUnderRule(context, -1003);
    return InvalidValue;
}
