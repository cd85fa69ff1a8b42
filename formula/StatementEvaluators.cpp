// Evaluators of the structural nodes: statement and item lists, the two
// definitions, built-in calls, references to other formulas (optionally on
// another stock or period), calls on another data source, subscripts and
// IF statements; and the alignment of another period's values to the
// chart's bars.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/BarTime.h"
#include "app/FormulaSeries.h"
#include "app/NumericUtil.h"
#include "app/OutputLine.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "formula/CVqDataSource.h"
#include "formula/CompileMessage.h"
#include "formula/ExpHolders.h"
#include "formula/FormulaValues.h"
#include "formula/OperatorTable.h"
#include "formula/SeriesOutput.h"
#include "formula/Statements.h"
#include "formula/functions/StatementBlock.h"

// Maps values computed on another source's bars onto the calling bars.
void AlignToBars(FormulaSeries* context, const std::vector<BarRecord>& bars, CVqDataSource* other,
                 CVqDataSource* calling);

namespace {

using Evaluator = double (*)(CExpToken*, FormulaSeries*, CExpression*, double*, double*, FormulaSeries*,
                             FormulaSeries*);

// Evaluates neither child and leaves the context alone; the list itself has no value beyond this
// 0.
double StatementList(CExpToken*, FormulaSeries*, CExpression*, double*, double*, FormulaSeries*, FormulaSeries*) {
    return 0;
}

double NotProduced(CExpToken*, FormulaSeries*, CExpression*, double*, double*, FormulaSeries*, FormulaSeries*) {
    return InvalidValue;
}

// Works in two ways. While the formula's map holds ordered variables, the node is treated as
// attributes of the newest statement and yields no value. Otherwise both sides are evaluated and
// the left one is preferred, the right one serving only when the left gives nothing.
double Comma(CExpToken* node, FormulaSeries* context, CExpression* formula, double* left, double* right,
             FormulaSeries* leftContext, FormulaSeries* rightContext) {
    CExpressionMap* vars = formula->m_pVarMap;
    if (vars && vars->GetOrderedCount() > 0) {
        // At compile time: the items after a statement are its line attributes.
        auto* value = dynamic_cast<CValue*>(vars->GetOrderedAt(vars->GetOrderedCount() - 1));
        // The last ordered variable is the statement the attributes belong to; anything that is
        // not an ExpValue cannot take them.
        if (!value || !value->TestValueFlags(CValue::kIsExpValue)) return InvalidValue;
        auto* statement = static_cast<CExpValue*>(value);
        if (statement->TestValueFlags(CValue::kOwnFormulaLine)) {
            if (CExpression* own = statement->GetExpression()) formula->WrapArguments(statement, own->m_pRoot, context);
        } else {
            // A statement without a formula line of its own is recognized by its key: the node is
            // wrapped only if that name stands on its chain of left children.
            const CString key = vars->FindFormulaKeyByValue(statement);
            if (CExpression::FindNamedNode(node, key)) formula->WrapArguments(statement, node, context);
        }
        return InvalidValue;
    }
    *left = formula->Evaluate(node->m_pLeft, leftContext);
    *right = formula->Evaluate(node->m_pRight, rightContext);
    // A series on the left wins over one on the right, and a series on either side wins over a
    // plain number.
    FormulaSeries* source = leftContext->GetValues() ? leftContext : rightContext->GetValues() ? rightContext : nullptr;
    if (source) {
        if (!context) return InvalidValue;
        const int count = std::max(leftContext->GetCount(), rightContext->GetCount());
        FormulaNumber* out = AllocInvalid(context, count);
        if (!out) return InvalidValue;
        context->SetFlags(source->TestFlags(FormulaSeries::kDrawingItems));
        const FormulaNumber* values = source->GetValues();
        // The output has the longer length, but only the chosen source is copied. With 10 items on
        // the left and 15 on the right, the left fills items 0 to 9 and items 10 to 14 stay
        // without a value.
        const int available = std::min(count, source->GetCount());  // never past the source
        for (int i = 0; i < available; ++i) out[i].m_dValue = values[i].m_dValue;
        return SeriesMarker;
    }
    return *left != InvalidValue ? *left : *right;
}

// Turns a definition into a variable of the formula at compile time. The outcome is the entry
// added to the variable map, or a reported message; the return value is InvalidValue on every
// path, so callers learn nothing from it.
double Definition(CExpToken* node, FormulaSeries* context, CExpression* formula, double*, double*, FormulaSeries*,
                  FormulaSeries*) {
    if (!(node->m_byFlags & CExpToken::kCompileTimeDefinition) || !node->m_pLeft || !node->m_pLeft->GetTextPtr())
        return InvalidValue;
    CString name = *node->m_pLeft->GetTextPtr();
    // Names are stored in upper case, so the lookup and the later AddVariable must both use this
    // converted copy.
    name.MakeUpper();
    int kind = 0;
    formula->LookupName(name, &kind, -1);
    // Only kinds 0 and 4 may be defined here; 4 is the kind SetStatementValue accepts as a
    // statement. A name of another kind, such as a parameter, is reported and not redefined.
    if (kind != 0 && kind != 4) {
        ReportUnderRule(context, -1031, StatementStart(formula), formula->m_nPos, name);
        return InvalidValue;
    }
    // The new expression gets its own copy of the right side, so it does not share nodes with the
    // tree being evaluated.
    CExpToken* copy = CExpression::CopyTree(node->m_pRight);
    if (!copy) {
        ReportUnderRule(context, -1007);
        return InvalidValue;
    }
    auto* sub = new CExpression;
    sub->AttachToOuter(formula, copy);
    auto* value = new CExpValue;
    // The only difference between the two definition tokens: an output is marked as a drawn line.
    // Reference later refuses a formula that has no variable with this mark.
    if (node->m_byCode == CExpToken::kOutput) value->AddValueFlags(CValue::kDrawnLine);
    value->SetValuePtr(sub);
    formula->AddVariable(name, value);
    return InvalidValue;
}

// Calls the function of a call holder into the context.
double CallFunction(CallHolder* holder, CExpression* formula, FormulaSeries* context) {
    if (!holder || !holder->m_pFunction) {
        AddCompileMessage(-1009, -1, -1);
        return InvalidValue;
    }
    CValue* function = holder->m_pFunction;
    if (!function->TestValueFlags(CValue::kIsFunction)) return InvalidValue;
    double result = InvalidValue;
    const int status =
        static_cast<CFunExpresion*>(function)->CallEvaluator(formula, holder->m_pArgs, context, &result);
    // A negative status is the one that lets the result through; zero or a positive status gives
    // InvalidValue.
    return status < 0 ? result : InvalidValue;
}

double Call(CExpToken* node, FormulaSeries* context, CExpression* formula, double*, double*, FormulaSeries*,
            FormulaSeries*) {
    return CallFunction(static_cast<CallHolder*>(node->m_pObject), formula, context);
}

// Runs the call on the right child while the formula reads the source kept in this node. The
// source is attached and its bars are loaded before the call, and the call slot and the context's
// source are put back after it.
double OtherSourceCall(CExpToken* node, FormulaSeries* context, CExpression* formula, double*, double*,
                       FormulaSeries*, FormulaSeries*) {
    if (!node->m_pRight) return InvalidValue;
    auto* sourceHolder = static_cast<DataSourceHolder*>(node->m_pObject);
    // The other stock's bars are aligned to the bars of this calculation.
    CVqDataSource* calculation = GetCallDataSource(formula, nullptr, context, nullptr);
    if (sourceHolder && sourceHolder->m_pSource) {
        sourceHolder->m_pSource->AttachContext(calculation);
        sourceHolder->m_pSource->LoadBarsForContext("", 0, nullptr);
    }
    auto* holder = node->m_pRight->m_byCode == CExpToken::kCall ? static_cast<CallHolder*>(node->m_pRight->m_pObject)
                                                                 : nullptr;
    if (!holder || !holder->m_pFunction) {
        AddCompileMessage(-1009, -1, -1);
        return InvalidValue;
    }
    // The call reads the other source: the context's own source would win
    // over the formula's call slot, so it steps aside for the call.
    CVqDataSource* saved = context ? context->m_pDataSource : nullptr;
    if (context) context->m_pDataSource = nullptr;
    formula->SetCallSlot(sourceHolder ? &sourceHolder->m_pSource : nullptr);
    double result = InvalidValue;
    // Exceptions end here as InvalidValue so that the two restoring steps below run in any case.
    // Without them the formula would go on reading the other source after a failed call.
    try {
        result = CallFunction(holder, formula, context);
    } catch (...) {
        result = InvalidValue;
    }
    formula->SetCallSlot(nullptr);
    if (context) context->m_pDataSource = saved;
    return result;
}

// Calculates a line of another formula into the context. The formula must be compiled, have
// ordered variables and at least one drawn line, and contain the requested line; otherwise message
// -1037 is added and InvalidValue returned. With another source given, the result is then fitted
// to the calling bars.
double Reference(CExpToken* node, FormulaSeries* context, CExpression*, double*, double*, FormulaSeries*,
                 FormulaSeries*) {
    auto fail = [] {
        AddCompileMessage(-1037, -1, -1);
        return InvalidValue;
    };
    auto* holder = static_cast<FormulaRefHolder*>(node->m_pObject);
    CExpression* referenced = holder && holder->m_pValue ? holder->m_pValue->GetCompiledExpression() : nullptr;
    if (!referenced || !referenced->m_pVarMap || referenced->m_pVarMap->GetOrderedCount() == 0 || !context)
        return fail();
    CExpressionMap* vars = referenced->m_pVarMap;
    bool hasDrawn = false;
    for (int i = 0; i < vars->GetOrderedCount(); ++i) {
        auto* v = dynamic_cast<CValue*>(vars->GetOrderedAt(i));
        if (v && v->TestValueFlags(CValue::kDrawnLine)) hasDrawn = true;
    }
    if (!hasDrawn) return fail();
    // An empty line name asks for GetStatementAt(-1); otherwise the variable of that name is
    // taken, whether drawn or not.
    CValue* target = holder->m_strLine.IsEmpty() ? referenced->GetStatementAt(-1)
                                                 : static_cast<CValue*>(referenced->FindVariable(holder->m_strLine));
    if (!target) return fail();

    std::vector<BarRecord> bars;
    // Fetched before the context is switched to the other source, since the alignment at the end
    // still needs the caller's own.
    CVqDataSource* calling = GetCallDataSource(nullptr, nullptr, context, nullptr);
    CVqDataSource* other = nullptr;
    if (node->m_pRight && node->m_pRight->m_byCode == CExpToken::kOtherSource) {
        auto* sourceHolder = static_cast<DataSourceHolder*>(node->m_pRight->m_pObject);
        if (sourceHolder && sourceHolder->m_pSource) {
            other = sourceHolder->m_pSource;
            other->AttachContext(calling);
            // The bar list filled here is what AlignToBars maps onto; it reads these dates by the
            // calling source's period.
            other->LoadBarsForContext("", 1, &bars);
            context->m_pDataSource = other;
        }
    }
    // Keeps the output line of each calculated statement alive until the target is done.
    std::vector<std::unique_ptr<COutputLine>> lines;
    for (int i = 0; i < vars->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CValue*>(vars->GetOrderedAt(i));
        if (!value) continue;
        lines.push_back(std::make_unique<COutputLine>());
        COutputLine* line = lines.back().get();
        line->m_pDataSource = context->m_pDataSource;
        // Statements run in their stored order because the target may refer to earlier ones. Only
        // the target receives the context, so only its values reach the caller, and the loop stops
        // there: later statements cannot affect it.
        if (value == target) {
            value->Calc(&line, 0, 0, context, nullptr);
            break;
        }
        value->Calc(&line, 0, 0, nullptr, nullptr);
    }
    while (!lines.empty()) lines.pop_back();
    if (other) AlignToBars(context, bars, other, calling);
    return context->GetValues() ? SeriesMarker : 0;
}

// Reads the left series at the positions given by the right one. Positions count from the first
// bar and are not offsets from the current bar: values 10, 11, 12 with indexes 2, 0, 5 give 12, 10
// and no value.
double Subscript(CExpToken* node, FormulaSeries* context, CExpression* formula, double* left, double* right,
                 FormulaSeries* leftContext, FormulaSeries* rightContext) {
    if (!context || !node->m_pLeft || !node->m_pRight) return InvalidValue;
    CVqDataSource* source = GetCallDataSource(formula, nullptr, context, nullptr);
    if (!source || source->GetBarCount() <= 0) return InvalidValue;
    const int bars = source->GetBarCount();
    *left = formula->Evaluate(node->m_pLeft, leftContext);
    *right = formula->Evaluate(node->m_pRight, rightContext);
    // A plain number on either side is spread over all bars, so the loop below can treat both
    // sides as series.
    if (!leftContext->GetValues()) leftContext->Alloc(bars, *left);
    if (!rightContext->GetValues()) rightContext->Alloc(bars, *right);
    const FormulaNumber* values = leftContext->GetValues();
    const FormulaNumber* index = rightContext->GetValues();
    if (!values || !index) return InvalidValue;
    const int valueCount = leftContext->GetCount();
    const int indexCount = rightContext->GetCount();
    FormulaNumber* out = AllocInvalid(context, bars);
    if (!out) return InvalidValue;
    // The operands may be shorter than the bar count; bars past the shortest one keep "no value".
    const int end = std::min({bars, valueCount, indexCount});
    for (int i = StartIndex(context, 0); i < end; ++i) {
        // The bar's own left value must be present too, although the result is taken from position
        // k.
        if (values[i].m_dValue == InvalidValue || index[i].m_dValue == InvalidValue) continue;
        const int k = TruncateToInt32(index[i].m_dValue);
        if (k >= 0 && k < valueCount) out[i].m_dValue = values[k].m_dValue;
    }
    return SeriesMarker;
}

// Runs the block for all bars of the source. The block's work is done inside EvaluateBlock, so
// InvalidValue is returned after a successful run as well as for a missing block, context or bar.
double IfStatement(CExpToken* node, FormulaSeries* context, CExpression* formula, double*, double*, FormulaSeries*,
                   FormulaSeries*) {
    if (node->m_byCode != CExpToken::kIf || !context || !node->m_pObject) return InvalidValue;
    CVqDataSource* source = GetCallDataSource(formula, nullptr, context, nullptr);
    if (!source || source->GetBarCount() < 1) return InvalidValue;
    static_cast<StatementBlock*>(node->m_pObject)->EvaluateBlock(nullptr, formula, source->GetBarCount(), context);
    return InvalidValue;
}

}  // namespace

// Fills the slots indexed by token code. The highest code set here is 180, so the table needs at
// least 181 entries. Both definition tokens share one evaluator, which tells them apart by the
// node's code.
void RegisterStatementOperators(OperatorEvaluator* table) {
    table[CExpToken::kStatements] = StatementList;
    table[CExpToken::kComma] = Comma;
    table[CExpToken::kAssign] = Definition;
    table[CExpToken::kOutput] = Definition;
    table[CExpToken::kCall] = Call;
    table[CExpToken::kReference] = Reference;
    table[CExpToken::kOtherSource] = OtherSourceCall;
    table[CExpToken::kSubscript] = Subscript;
    table[CExpToken::kIf] = IfStatement;
    for (int code : {176, 177, 178, 180}) table[code] = NotProduced;
}

// Follows only left children, starting with the node itself, and returns the first whose text
// matches without regard to case. Names in right subtrees are not found; a null or empty name
// gives null.
CExpToken* CExpression::FindNamedNode(CExpToken* node, const char* name) {
    if (!name || !*name) return nullptr;
    for (CExpToken* n = node; n; n = n->m_pLeft)
        if (const CString* text = n->GetTextPtr())
            if (text->CompareNoCase(name) == 0) return n;
    return nullptr;
}

void CExpression::SetStatementValue(FormulaNumber* result, CExpToken* node, int bar, const FormulaNumber* value) {
    // Set first, so that each early return below leaves the caller with "no value".
    if (result) result->AssignValue(FormulaNumber(InvalidValue));
    if (!node || !node->GetTextPtr() || !value) return;
    int kind = 0;
    CValue* found = LookupName(*node->GetTextPtr(), &kind, -1);
    if (kind != 4 || !found->TestValueFlags(CValue::kIsExpValue)) return;
    ExpValueRange& range = static_cast<CExpValue*>(found)->GetRange();
    auto* values = static_cast<FormulaNumber*>(range.m_pValues);
    // Only a statement that already has storage can be written, and only at bars from 0 up to, but
    // not including, the end of its range.
    if (!values || bar < 0 || bar >= range.m_nEnd) return;
    values[bar].AssignValue(*value);
    if (result) result->AssignValue(*value);
}

namespace {
// Converts a date by the period settings of the source it came from, so that bars of different
// periods can be compared on one time scale.
int64_t TimeOf(uint32_t date, const CVqDataSource* source) {
    return BarTimeToCTime(date, 0, source->GetPeriodType(), source->GetMultiPeriodKind()).GetTime();
}
}  // namespace

// First bar of the list later than the other source's first date (0 when none).
int FindFirstLaterBar(const std::vector<BarRecord>& bars, const CVqDataSource* calling, int64_t firstTime) {
    // The comparison is strict: with bar times 10, 20, 30 and a first time of 20 the answer is 2,
    // not 1.
    for (size_t i = 0; i < bars.size(); ++i)
        if (TimeOf(bars[i].m_dwDate, calling) > firstTime) return static_cast<int>(i);
    return 0;
}

// First index of the dates at or after p whose time is not earlier than t; -1 when none.
int FindBarAtOrAfter(const FormulaNumber* dates, int count, int p, const CVqDataSource* other, int64_t t) {
    // Starting at p spares a repeated scan of earlier dates; entries without a date are passed
    // over.
    for (int j = std::max(p, 0); j < count; ++j) {
        if (dates[j].m_dValue == InvalidValue) continue;
        if (TimeOf(static_cast<uint32_t>(TruncateToInt64(dates[j].m_dValue)), other) >= t) return j;
    }
    return -1;
}

// Gives each calling bar the value of the first other bar that is not earlier. Other times 10, 20,
// 30 with values 1, 2, 3 and calling times 5, 15, 25, 35 give 2, 2, 3, 3: the bar at 15 takes 2
// and passes it back to 5, the one at 25 takes 3, and 35 has no match and repeats 3.
void AlignToBars(FormulaSeries* context, const std::vector<BarRecord>& bars, CVqDataSource* other,
                 CVqDataSource* calling) {
    if (!context || !context->GetValues() || bars.empty() || !other || !calling) return;
    const FormulaNumber* dates = other->GetFieldSeries(CVqDataSource::kDate);
    const int dateCount = other->GetBarCount();
    if (!dates || dateCount <= 0) return;
    const int m = context->GetCount();
    // The values are copied out because the context is both input and output: AllocInvalid resizes
    // it and wipes what it held.
    std::vector<double> copy(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) copy[static_cast<size_t>(i)] = context->GetValues()[i].m_dValue;
    const int n = static_cast<int>(bars.size());
    FormulaNumber* out = AllocInvalid(context, n);
    if (!out) return;
    const int64_t firstTime = TimeOf(static_cast<uint32_t>(TruncateToInt64(dates[0].m_dValue)), other);
    int p = 0;
    // Index of the last value used; -1 also means that no bar has been mapped yet.
    int lastMapped = -1;
    for (int i = FindFirstLaterBar(bars, calling, firstTime); i < n; ++i) {
        const int j = FindBarAtOrAfter(dates, dateCount, p, other, TimeOf(bars[static_cast<size_t>(i)].m_dwDate, calling));
        if (j < 0) continue;
        // The search resumes at j itself, not after it, because several calling bars may fall
        // under the same bar of a longer period.
        p = j;
        // The source can have more dates than the result has values; such a bar gets nothing here.
        if (j >= m) continue;
        const double v = copy[static_cast<size_t>(j)];
        // The first mapped value also fills the bars before it, so the line does not begin with a
        // gap.
        if (lastMapped < 0)
            for (int k = i; k >= 0; --k) out[k].m_dValue = v;
        out[i].m_dValue = v;
        lastMapped = j;
    }
    // Bars after the last match repeat the last mapped value. The walk goes backwards and stops at
    // the first bar that has a value, so gaps further inside stay as they are.
    if (lastMapped >= 0)
        for (int k = n - 1; k > 0 && out[k].m_dValue == InvalidValue; --k)
            out[k].m_dValue = copy[static_cast<size_t>(lastMapped)];
}
