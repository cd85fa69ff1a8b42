/*
 * Turns formula calls into requests to the trading host and the host's answers into formula
 * results. A call checks its arguments, fetches the data source, fills a TradeRequest and passes
 * it to Send. Orders and cancels look at the last bar only and must get past MarkSent first, so
 * that evaluating the formula again on the same bar does not send them twice; they give a single
 * number. Queries carry no such mark: they go out at every evaluation, and their one answer fills
 * a whole series.
 */
#include "formula/functions/TradingFunctions.h"

#include <algorithm>

#include "app/NumericUtil.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/TradeRequest.h"
#include "formula/functions/FunctionFrame.h"

namespace {

// Rejects a malformed call: the status tells the caller that the call itself is wrong, unlike the
// plain 0 or missing value used for calls that are well formed but have nothing to do.
FormulaNumber* Refuse(FormulaNumber* result, int* status) {
    if (status) *status = CallStatusInvalid;
    return SetResult(result, InvalidValue);
}

// An argument evaluated into its own copy, read at one bar: a series' item
// (no value past its end) or the constant.
struct BarArgument {
    // Must stay declared before constant: members are initialised in declaration order, and the
    // initialiser of constant evaluates the argument into copy.
    FormulaSeries copy;
    double constant;
    BarArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series)
        : constant(EvaluateArgument(formula, args, i, series, copy)) {}
    // The bar must not be negative, as only the upper end is checked. A copy without items means
    // the argument was a constant, which then holds at any bar.
    double At(int bar) const {
        if (!copy.GetValues()) return constant;
        return bar < copy.GetCount() ? copy.GetValues()[bar].m_dValue : InvalidValue;
    }
};

// A condition without value counts as not met, so a formula still lacking data triggers no order.
bool Holds(double v) { return HasValue(v) && v != 0; }

// Sends a request through the data source; the answer's result, or false
// when the host gave none.
bool Send(CVqDataSource* source, TradeRequest& request, double& answer) {
    // The request travels as a raw address, and the reply is again the address of a TradeRequest,
    // or 0 for no answer. On 0 the caller's answer variable keeps its old value.
    const intptr_t reply = source->QueryExternal(reinterpret_cast<BYTE*>(&request));
    if (!reply) return false;
    answer = reinterpret_cast<const TradeRequest*>(reply)->GetResult();
    return true;
}

// Marks the order of `kind` at the last bar as sent; false when it was.
bool MarkSent(CVqDataSource* source, int32_t kind, int last) {
    const FormulaNumber* dates = source->GetFieldSeries(CVqDataSource::kDate);
    if (!dates) return false;
    // The key is the kind, the bar's date and its index. Price and volume are not part of it, so a
    // second order of the same kind on that bar counts as the same order even when its price
    // differs.
    const int32_t order[3] = {kind, TruncateToInt32(dates[last].m_dValue), last};
    return source->LookupNamedArray(order) != 0;
}

FormulaNumber* Order(int32_t kind, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                     FormulaSeries* series, int* status) {
    // The condition, volume and price are required. The optional count sits at index 4, so it
    // takes effect only when at least five arguments are given.
    if (!args || args->GetCount() < 3) return Refuse(result, status);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    if (!args->GetAt(0) || !args->GetAt(1) || !args->GetAt(2)) return SetResult(result, 0);
    const int bars = source->GetBarCount();
    if (bars < 1) return SetResult(result, 0);
    // Each argument gets its own copy, because all three are evaluated through the same series
    // object and their last items are needed together afterwards.
    const BarArgument cond(formula, args, 0, series), vol(formula, args, 1, series), price(formula, args, 2, series);
    double count = 1.0;
    if (args->GetCount() > 4 && args->GetAt(4)) {
        FormulaSeries copy;
        count = EvaluateArgument(formula, args, 4, series, copy);
    }
    const int last = bars - 1;
    const double v = vol.At(last), p = price.At(last);
    // Every reason not to trade is tested before MarkSent. Marking first would use up the bar's
    // one order while the condition is still false, and a signal appearing later on that bar would
    // be lost.
    if (!Holds(cond.At(last)) || !HasValue(v) || v <= 0 || !HasValue(p)) return SetResult(result, 0);
    // The mark is set before the request leaves, so an order the host does not answer gives 0 and
    // is not tried again on this bar.
    if (!MarkSent(source, kind, last)) return SetResult(result, 0);
    TradeRequest request;
    request.m_nKind = kind;
    request.m_nParam = TruncateToInt32(count);
    request.m_dPrice = p;
    request.m_nVolume = TruncateToInt32(v);
    double answer = 0;
    return SetResult(result, Send(source, request, answer) ? answer : 0);
}

// Sends a query and fills every bar with the answer.
FormulaNumber* Answer(TradeRequest& request, CVqDataSource* source, FormulaNumber* result, FormulaSeries* series) {
    // The query goes out before the bar count and the series are checked; without bars or an
    // output series the answer is dropped and the result is 0.
    double answer = 0;
    if (!Send(source, request, answer)) return SetResult(result, 0);
    const int bars = source->GetBarCount();
    if (bars <= 0 || !series) return SetResult(result, 0);
    series->Alloc(bars, answer);
    return SetResult(result, SeriesMarker);
}

// N from argument 0 when present, else 1.
int32_t CountArgument(CExpression* formula, CArgumentList* args, FormulaSeries* series) {
    // A missing argument 0 means 1. The value is cut to a whole number, so 2.7 asks for 2.
    if (args->GetCount() < 1 || !args->GetAt(0)) return 1;
    FormulaSeries copy;
    return TruncateToInt32(EvaluateArgument(formula, args, 0, series, copy));
}

FormulaNumber* Query(int32_t kind, bool readCount, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                     FormulaSeries* series, int* status) {
    if (!args) return Refuse(result, status);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    TradeRequest request;
    request.m_nKind = kind;
    // Without readCount any arguments are left unevaluated and m_nParam stays as the request was
    // constructed.
    if (readCount) request.m_nParam = CountArgument(formula, args, series);
    return Answer(request, source, result, series);
}

FormulaNumber* CodeQuery(int32_t kind, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                         FormulaSeries* series, int* status) {
    if (!args || args->GetCount() < 3) return Refuse(result, status);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    TradeRequest request;
    request.m_nKind = kind;
    request.m_nParam = CountArgument(formula, args, series);
    const CExpToken* code = args->GetAt(1);
    // An argument 1 that is absent or not a text leaves m_szCode as constructed, and the query is
    // still sent.
    if (code && code->IsText()) {
        const CString text = code->GetText();
        // Copies at most the size of the field: a longer text is cut, and a shorter one leaves the
        // remaining bytes untouched.
        std::memcpy(request.m_szCode, text.GetString(),
                    std::min<size_t>(sizeof(request.m_szCode), static_cast<size_t>(text.GetLength())));
    }
    return Answer(request, source, result, series);
}

}  // namespace

// The call expression is pasted into the evaluator's body, so it can use the parameter names
// result, formula, args, series and status that CORVEL_DECLARE_EVALUATOR supplies.
#define CORVEL_TRADING_EVALUATOR(name, call) \
    CORVEL_DECLARE_EVALUATOR(name) { return call; }

CORVEL_TRADING_EVALUATOR(EvalTBuyK, Order(kTradeBuyK, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTBuyP, Order(kTradeBuyP, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTSellK, Order(kTradeSellK, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTSellP, Order(kTradeSellP, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTBuyHold, Query(kTradeBuyHold, true, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTBuyPrice, Query(kTradeBuyPrice, true, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTMpl, Query(kTradeMpl, true, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTOpenProfit, Query(kTradeOpenProfit, true, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTSellHold, Query(kTradeSellHold, true, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTSellPrice, Query(kTradeSellPrice, true, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTCash, Query(kTradeCash, false, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTEquity, Query(kTradeEquity, false, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTMargin, Query(kTradeMargin, false, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTTotalProfit, Query(kTradeTotalProfit, false, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTDPrice, CodeQuery(kTradeDPrice, result, formula, args, series, status))
CORVEL_TRADING_EVALUATOR(EvalTDVol, CodeQuery(kTradeDVol, result, formula, args, series, status))

CORVEL_DECLARE_EVALUATOR(EvalTCancel) {
    if (!args || args->GetCount() < 2) return Refuse(result, status);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    if (!args->GetAt(0) || !args->GetAt(1)) return SetResult(result, 0);
    const int bars = source->GetBarCount();
    if (bars < 1) return SetResult(result, 0);
    const BarArgument cond(formula, args, 0, series), type(formula, args, 1, series);
    const int last = bars - 1;
    const double t = type.At(last);
    // The type is tested before it is cut to a whole number: 4.9 is accepted and sent as 4, while
    // -0.5 is refused although cutting it would give 0.
    if (!Holds(cond.At(last)) || !HasValue(t) || t < 0 || t >= 5) return SetResult(result, 0);
    // The type is not part of the mark, so one bar sends a single cancel, whichever type comes
    // first.
    if (!MarkSent(source, kTradeCancel, last)) return SetResult(result, 0);
    TradeRequest request;
    request.m_nKind = kTradeCancel;
    request.m_nParam = TruncateToInt32(t);
    double answer = 0;
    return SetResult(result, Send(source, request, answer) ? answer : 0);
}

CORVEL_DECLARE_EVALUATOR(EvalTConfirm) {
    (void)formula;
    (void)series;
    if (!args || args->GetCount() < 1) return Refuse(result, status);
    return SetResult(result, 0);
}
