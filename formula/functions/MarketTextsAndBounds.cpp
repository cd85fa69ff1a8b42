/*
 * Gives the current stock's market as text and finds the bars that bound a series. Both texts
 * start from StockMarketType and are handed over by PublishText; both bounds share Bound, which
 * differs only in the direction of its search. A bound is a bar index repeated on every bar, so a
 * formula can read it at whichever bar it is evaluated.
 */
#include "formula/functions/MarketTextsAndBounds.h"

#include <algorithm>

#include "app/MarketTypeName.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/StringFunctions.h"

namespace {

// Without a stock request the market type is 0, and the texts are then made from that 0.
WORD StockMarketType(CVqDataSource* source) {
    const DataRequest* stock = source->GetStockRequest();
    return stock ? stock->m_code.m_wMarket : 0;
}

// LBOUND and UBOUND: the first (or last) bar with a value, on every bar.
FormulaNumber* Bound(FormulaNumber* result, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                     int* status, bool first) {
    // Setting the result first lets the early returns below leave with no value.
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 1, status) || MissingNode(args, 1) || !series) return result;
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    const int bars = source ? source->GetBarCount() : 0;
    if (bars <= 0) return result;
    BarArgument x;
    x.Load(formula, args, 0, series, bars);
    for (int k = 0; k < bars; ++k) {
        // k counts the distance from the end being searched: with 100 bars the backward search
        // starts at bar 99.
        const int i = first ? k : bars - 1 - k;
        if (!HasValue(x[i])) continue;
        if (FormulaNumber* out = AllocInvalid(series, bars)) FormulaNumber::Fill(out, bars, i);
        break;
    }
    return SetResult(result, SeriesMarker);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalMarketLabel) {
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source) return SetResult(result, InvalidValue);
    // The label is the market type in lowercase hexadecimal without a prefix, so a type of 26
    // reads 1a.
    return PublishText(result, series, source, CString::Formatted("%hx", StockMarketType(source)).view());
}

CORVEL_DECLARE_EVALUATOR(EvalMarketName) {
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source) return SetResult(result, InvalidValue);
    return PublishText(result, series, source, MarketTypeName(StockMarketType(source)).view());
}

CORVEL_DECLARE_EVALUATOR(EvalUnansweredText) {
    (void)formula, (void)args, (void)series;
    if (status) *status = CallStatusInvalid;
    return SetResult(result, InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalLBound) { return Bound(result, formula, args, series, status, true); }
CORVEL_DECLARE_EVALUATOR(EvalUBound) { return Bound(result, formula, args, series, status, false); }

// The output holds N's first value on every bar: formulas then read the
// bounded series through LBOUND and UBOUND.
CORVEL_DECLARE_EVALUATOR(EvalSetLBound) {
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, 2, status) || MissingNode(args, 2) || !series) return result;
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    const int bars = source ? source->GetBarCount() : 0;
    if (bars <= 0) return result;
    BarArgument x, n;
    x.Load(formula, args, 0, series, bars);
    n.Load(formula, args, 1, series, bars);
    // Only the value at bar 0 of the second argument is used, even when that argument is a series.
    // If it has none, the whole output is without value.
    if (FormulaNumber* out = AllocInvalid(series, bars)) FormulaNumber::Fill(out, bars, n[0]);
    return SetResult(result, SeriesMarker);
}
