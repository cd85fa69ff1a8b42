// The operator table and node evaluation: every node is evaluated through
// the evaluator of its operator code; a code without one is a leaf resolved
// by its name.
#include "formula/OperatorTable.h"

#include "app/FormulaSeries.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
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

int EvaluationDepth() { return t_evaluationDepth; }

EvaluationDepthShift::EvaluationDepthShift(int levels) : m_nLevels(levels) { t_evaluationDepth += levels; }
EvaluationDepthShift::~EvaluationDepthShift() { t_evaluationDepth -= m_nLevels; }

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

namespace {
// Position of a value in the statement order of a variable map; -1 when absent.
int StatementOrder(const CExpressionMap* map, const CValue* value) {
    for (int i = map->GetOrderedCount(); i-- > 0;)
        if (map->GetOrderedAt(i) == value) return i;
    return -1;
}

// The definition of a name that a statement reads: the latest one made
// before that statement. A later redefinition must not change what an
// earlier statement computes (it is not even calculated yet when the
// earlier statement is), and a statement that uses its own name reads the
// definition before it.
CValue* DefinitionInForce(CValue* latest, const CExpression* formula) {
    const CExpression* outer = formula->GetOuter();
    const CExpressionMap* map = outer ? outer->m_pVarMap : nullptr;
    int self = -1;
    if (map)
        for (int i = map->GetOrderedCount(); i-- > 0 && self < 0;) {
            const auto* statement = dynamic_cast<const CValue*>(map->GetOrderedAt(i));
            if (statement && statement->IsValuePtr(formula)) self = i;
        }
    if (self < 0) {
        CValue* earlier = latest->FindEarlierOf(formula);
        return earlier ? earlier : latest;
    }
    for (CValue* value = latest; value; value = value->GetLatestEarlier()) {
        const int at = StatementOrder(map, value);
        if (at < 0) break;
        if (at < self) return value;
    }
    CValue* earlier = latest->FindEarlierOf(formula);
    return earlier ? earlier : latest;
}
}  // namespace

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
        value = DefinitionInForce(value, this);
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
