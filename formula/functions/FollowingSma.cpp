/*
 * Saves a pass over the bars when one statement averages the statement before it, or when two
 * neighbouring EMAs read the same input. While the first statement is calculated, a Prepare method
 * recognises the pair by the shape of their expression trees, and the pass then keeps both the
 * input and the output of the second average. When the second statement is evaluated, Take
 * compares the call and the input bits and copies the kept output. The order is Prepare, the pass,
 * Take; m_ready carries that state, and the thread-local instances keep threads apart.
 */
#include "formula/functions/FollowingSma.h"

#include <bit>
#include <cstdint>

#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "formula/ExpHolders.h"
#include "formula/SameCalculation.h"
#include "formula/functions/BarCounters.h"
#include "formula/functions/MovingAverages.h"

namespace {
// Longer passes are left alone: the kept values (two arrays of doubles per
// thread) stay within the size of the arrays kept for reuse elsewhere.
constexpr int kMaxBars = 1 << 16;

// Recognises a function by its evaluator pointer, not by its name. The order of the tests matters:
// the token code must be checked before m_pObject is cast to a CallHolder, and the flag before the
// value is cast to a CFunExpresion.
bool IsCallOf(const CExpToken* node, BuiltinEvaluator evaluator, int argCount) {
    if (!node || node->m_byCode != CExpToken::kCall || !node->m_pObject) return false;
    const auto* holder = static_cast<const CallHolder*>(node->m_pObject);
    const CValue* function = holder->m_pFunction;
    return function && function->TestValueFlags(CValue::kIsFunction) &&
           static_cast<const CFunExpresion*>(function)->m_pfnEvaluate == evaluator && holder->m_pArgs &&
           holder->m_pArgs->GetCount() == argCount;
}
bool IsSmaCall(const CExpToken* node) { return IsCallOf(node, EvalSma, 3); }

bool NamesStatement(const CExpToken* node, const CString& name) {
    const CString* text = node ? node->GetTextPtr() : nullptr;
    // A string literal with the same spelling is not a reference, so constant text is excluded;
    // the node must also be a leaf, since a name with operands is a larger expression.
    return text && node->m_byCode == CExpToken::kName && !(node->m_byFlags & CExpToken::kConstantText) &&
           !node->m_pLeft && !node->m_pRight && !name.IsEmpty() && text->CompareNoCase(name) == 0;
}

// Two leaves written alike: calls of one function without arguments (a bar
// field), or one name.
bool OneFieldOrName(const CExpToken* a, const CExpToken* b) {
    if (!a || !b || a->m_byCode != b->m_byCode || a->m_pLeft || a->m_pRight || b->m_pLeft || b->m_pRight) return false;
    if (a->m_byCode == CExpToken::kCall) {
        const auto* x = static_cast<const CallHolder*>(a->m_pObject);
        const auto* y = static_cast<const CallHolder*>(b->m_pObject);
        // Both calls must share one function object, and both argument lists must be absent or
        // empty, since arguments could make the two results differ.
        return x && y && x->m_pFunction && x->m_pFunction == y->m_pFunction && (!x->m_pArgs || !x->m_pArgs->GetCount()) &&
               (!y->m_pArgs || !y->m_pArgs->GetCount());
    }
    const CString* text = a->GetTextPtr();
    return a->m_byCode == CExpToken::kName && text && NamesStatement(b, *text);
}

// A number or a parameter: evaluating it leaves nothing behind.
bool IsPlainNumber(const CExpToken* node, CExpression* formula) {
    int depth = 0;
    return node && (node->m_byCode == CExpToken::kNumber || node->m_byCode == CExpToken::kName) &&
           SameCalculation(node, node, formula, &depth);
}

// The statement after the one `formula` calculates when it is exactly a
// call of `evaluator` with `argCount` arguments: that statement's name
// first, then numbers or parameters. Its formula, and its arguments in args.
CExpression* FollowingCall(CExpression* formula, BuiltinEvaluator evaluator, int argCount, CArgumentList** args) {
    // Finds the following statement and tests its root. The out parameter args is written before
    // the last checks, so it means something only when the return value is not null.
    CString name;
    CExpValue* next = NextStatement(formula, &name);
    CExpression* nextFormula = next ? next->GetFormula() : nullptr;
    CExpToken* root = nextFormula ? nextFormula->GetRoot() : nullptr;
    if (!IsCallOf(root, evaluator, argCount)) return nullptr;
    *args = static_cast<CallHolder*>(root->m_pObject)->m_pArgs;
    if (!NamesStatement((*args)->GetAt(0), name)) return nullptr;
    for (int i = 1; i < argCount; ++i)
        if (!IsPlainNumber((*args)->GetAt(i), nextFormula)) return nullptr;
    return nextFormula;
}
}  // namespace

// Compares bits instead of values: a NaN matches itself and 0 differs from -0, so equal means the
// recursion would see the very same input. An empty range counts as equal.
bool SameBits(const FormulaNumber* X, const double* kept, int from, int to) {
    uint64_t differs = 0;
    for (int i = from; i < to; ++i) differs |= std::bit_cast<uint64_t>(X[i].m_dValue) ^ std::bit_cast<uint64_t>(kept[i]);
    return differs == 0;
}

FollowingSma& FollowingSma::OfThread() {
    static thread_local FollowingSma following;
    return following;
}

bool FollowingSma::Prepare(CExpression* formula, const CArgumentList* own, FormulaSeries* series, int start,
                           int count) {
    // Cleared before any test, so a refused Prepare cannot leave an earlier pass ready for Take.
    m_ready = false;
    if (count <= 0 || count > kMaxBars || start < 0 || start > count || !formula) return false;
    // This call must be the whole statement (its values are the statement's).
    CExpToken* ownRoot = formula->GetRoot();
    // The argument list is compared by address, which ties the running call to the root of the
    // statement. An SMA nested in a larger expression fails here, because its values are not those
    // the next statement reads.
    if (!IsSmaCall(ownRoot) || static_cast<CallHolder*>(ownRoot->m_pObject)->m_pArgs != own) return false;
    CArgumentList* args = nullptr;
    CExpression* nextFormula = FollowingCall(formula, EvalSma, 3, &args);
    if (!nextFormula) return false;
    int n = 0, m = 0;
    if (!ConstantIntArgument(nextFormula, args, 1, series, &n) || !ConstantIntArgument(nextFormula, args, 2, series, &m) ||
        n <= 0 || m <= 0 || n < m)
        return false;
    // The two pointers are borrowed and serve only as identities for Take, which compares them and
    // does not dereference them.
    m_formula = nextFormula;
    m_args = args;
    m_start = start;
    m_count = count;
    m_recursion = SmaRecursion{n, m};
    // resize does not clear old contents, so entries below start may be left from an earlier pass;
    // Pass and Take touch only the indices from start on.
    m_input.resize(static_cast<size_t>(count));
    m_output.resize(static_cast<size_t>(count));
    return true;
}

void FollowingSma::Pass(const FormulaNumber* X, FormulaNumber* out, SmaRecursion* own) {
    // Local copies: stores to the arrays cannot then touch the recursions.
    SmaRecursion a = *own;
    SmaRecursion b = m_recursion;
    double* const input = m_input.data();
    double* const output = m_output.data();
    for (int i = m_start; i < m_count; ++i) {
        // The second recursion takes the first one's result of the same bar, so it seeds a bar
        // later. With both at n 3, m 1 and X = 30, 60, 85, the first gives no value, 40, 55; the
        // second seeds on 40 and gives (40 * 2 + 55) / 3 = 45 at the third bar.
        const double k = a.Step(X[i].m_dValue);
        out[i].m_dValue = k;
        input[i] = k;
        output[i] = b.Step(k);
    }
    *own = a;
    m_recursion = b;
    // Set only after the loop, when the kept arrays are complete.
    m_ready = true;
}

bool FollowingSma::Take(const CExpression* formula, const CArgumentList* args, int n, int m, int start,
                        const FormulaNumber* X, int count, FormulaNumber* out, FormulaSeries* series) {
    const bool ready = m_ready;
    // The offer is used up by whichever Take comes first, even one that does not match, so another
    // SMA evaluated in between discards it and the next statement calculates for itself.
    m_ready = false;
    if (!ready || formula != m_formula || args != m_args || n != m_recursion.n || m != m_recursion.m ||
        start != m_start || count != m_count || !X || !out)
        return false;
    // Matching the call is not enough, as the input may have changed since the pass. Bars before
    // start are not compared because they get no value anyway.
    if (!SameBits(X, m_input.data(), start, count)) return false;
    for (int i = 0; i < start; ++i) out[i].m_dValue = InvalidValue;
    for (int i = start; i < count; ++i) out[i].m_dValue = m_output[static_cast<size_t>(i)];
    // Without a seed there is no average to report, and the series' scalar stays as it was.
    if (m_recursion.seeded) series->m_Scalar = m_recursion.y;
    ++m_taken;
    return true;
}

FollowingEma& FollowingEma::OfThread() {
    static thread_local FollowingEma following;
    return following;
}

bool FollowingEma::Prepare(CExpression* formula, const CArgumentList* const (&own)[2], FormulaSeries* series,
                           int start, int count) {
    m_ready = false;
    if (count <= 0 || count > kMaxBars || start < 0 || start > count || !formula) return false;
    // The statement must be exactly the first EMA less the second.
    const CExpToken* root = formula->GetRoot();
    // The order of own matters: own[0] must be the left operand and own[1] the right, since
    // exchanging them would change the sign of the difference.
    if (!root || root->m_byCode != CExpToken::kMinus || !IsCallOf(root->m_pLeft, EvalEma, 2) ||
        !IsCallOf(root->m_pRight, EvalEma, 2) ||
        static_cast<const CallHolder*>(root->m_pLeft->m_pObject)->m_pArgs != own[0] ||
        static_cast<const CallHolder*>(root->m_pRight->m_pObject)->m_pArgs != own[1])
        return false;
    CArgumentList* args = nullptr;
    CExpression* nextFormula = FollowingCall(formula, EvalEma, 2, &args);
    int n = 0;
    if (!nextFormula || !ConstantIntArgument(nextFormula, args, 1, series, &n) || n <= 0) return false;
    return Hold(nextFormula, args, n, start, count);
}

bool FollowingEma::PrepareSameSeries(CExpression* formula, const CArgumentList* own, FormulaSeries* series, int start,
                                     int count) {
    m_ready = false;
    if (count <= 0 || count > kMaxBars || start < 0 || start > count || !formula || !own) return false;
    const CExpToken* root = formula->GetRoot();
    if (!IsCallOf(root, EvalEma, 2) || static_cast<const CallHolder*>(root->m_pObject)->m_pArgs != own) return false;
    CString name;
    CExpValue* next = NextStatement(formula, &name);
    CExpression* nextFormula = next ? next->GetFormula() : nullptr;
    CExpToken* nextRoot = nextFormula ? nextFormula->GetRoot() : nullptr;
    if (!IsCallOf(nextRoot, EvalEma, 2)) return false;
    CArgumentList* args = static_cast<CallHolder*>(nextRoot->m_pObject)->m_pArgs;
    // X written alike (the next EMA still takes the values only for the
    // very bits read here).
    if (!OneFieldOrName(own->GetAt(0), args->GetAt(0))) return false;
    int n = 0;
    if (!IsPlainNumber(args->GetAt(1), nextFormula) || !ConstantIntArgument(nextFormula, args, 1, series, &n) || n <= 0)
        return false;
    return Hold(nextFormula, args, n, start, count);
}

// Leaves m_ready false: the caller must fill Input and Output from start to count and then call
// Finish, or Take will refuse.
bool FollowingEma::Hold(CExpression* nextFormula, CArgumentList* args, int n, int start, int count) {
    m_formula = nextFormula;
    m_args = args;
    m_n = n;
    m_start = start;
    m_count = count;
    m_input.resize(static_cast<size_t>(count));
    m_output.resize(static_cast<size_t>(count));
    return true;
}

bool FollowingEma::Take(const CExpression* formula, const CArgumentList* args, int n, int start,
                        const FormulaNumber* X, int count, FormulaNumber* out, FormulaSeries* series) {
    // Works as the SMA version does, single use included, but the final average comes from what
    // the caller gave to Finish.
    const bool ready = m_ready;
    m_ready = false;
    if (!ready || formula != m_formula || args != m_args || n != m_n || start != m_start || count != m_count || !X ||
        !out || !SameBits(X, m_input.data(), start, count))
        return false;
    for (int i = 0; i < start; ++i) out[i].m_dValue = InvalidValue;
    for (int i = start; i < count; ++i) out[i].m_dValue = m_output[static_cast<size_t>(i)];
    if (m_seeded) series->m_Scalar = m_last;
    ++m_taken;
    return true;
}

// Searches the ordered list of the enclosing formula for the statement that owns this formula. The
// last entry is left out of the search because nothing follows it; name is then untouched. When
// the statement is found, name is set even if its successor is not a CExpValue and null is
// returned.
CExpValue* NextStatement(CExpression* formula, CString* name) {
    CExpression* outer = formula ? formula->GetOuter() : nullptr;
    CExpressionMap* vars = outer ? outer->GetVarMap() : nullptr;
    if (!vars) return nullptr;
    const int count = vars->GetOrderedCount();
    for (int i = 0; i + 1 < count; ++i) {
        auto* statement = dynamic_cast<CExpValue*>(vars->GetOrderedAt(i));
        if (!statement || statement->GetFormula() != formula) continue;
        if (name) *name = vars->FindFormulaKeyByValue(statement);
        return dynamic_cast<CExpValue*>(vars->GetOrderedAt(i + 1));
    }
    return nullptr;
}
