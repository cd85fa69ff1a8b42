/*
 * Turns formula arguments into an output series whose bars carry drawing records. The evaluators
 * follow one course: check the call, load the arguments, allocate the output, then walk from the
 * calculation start and attach a record to each bar that qualifies. A bar's number is written
 * before its record is attached, and it stays even if no record can be made. Icons and plain text
 * share one placement routine that takes the record's content as a callback; the others have loops
 * of their own, since their rules for a qualifying bar differ.
 */
#include "formula/functions/PointDrawings.h"

#include <algorithm>

#include "app/DrawingRecord.h"
#include "app/NumericUtil.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/DrawingArguments.h"
#include "formula/functions/FunctionFrame.h"

namespace {

// Argument positions shared by the evaluators that take a condition first and, where they have
// one, a price second.
enum { kCond = 0, kPrice = 1 };

// Where DRAWICON and DRAWTEXT place their records: every bar of the output
// gets PRICE when PRICE is a series; a record goes where COND holds, or,
// with a constant COND (which is then not tested), where PRICE has a value.
template <typename MakeRecord>
FormulaNumber* PlaceOnPrice(FormulaNumber* result, FormulaSeries* series, const DrawingArguments& a,
                            MakeRecord makeRecord) {
    const bool condSeries = a.IsSeries(kCond), priceSeries = a.IsSeries(kPrice);
    // Two constants give no bars to walk, so the call ends without a series.
    if (!condSeries && !priceSeries) return SetResult(result, InvalidValue);
    const int count = a.LongerCount(kCond, kPrice);
    FormulaNumber* out = AllocDrawingOutput(series, count);
    if (!out) return SetResult(result, InvalidValue);
    // This fill covers the bars before the calculation start too; records begin only at that
    // start.
    if (priceSeries)
        for (int i = 0; i < count; ++i) out[i].m_dValue = a.At(kPrice, i);
    const double price = a.Constant(kPrice);
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i) {
        if (condSeries && priceSeries) {
            // COND alone decides here, so a record can land on a bar whose PRICE has no value.
            // COND 0, 1, 1 with PRICE 5, 6, 7 outputs 5, 6, 7 and marks the last two bars.
            if (Holds(a.At(kCond, i))) makeRecord(out[i]);
        } else if (condSeries) {
            if (price == SeriesMarker || !Holds(a.At(kCond, i))) continue;
            // A constant price is written only on the bars that get a record, unlike a price
            // series, which fills the whole output.
            out[i].m_dValue = price;
            makeRecord(out[i]);
        } else if (a.Constant(kCond) != SeriesMarker && HasValue(a.At(kPrice, i))) {
            makeRecord(out[i]);
        }
    }
    return SetResult(result, SeriesMarker);
}

// DRAWICON's bitmap: a text constant of the formula names one. A name node
// (a variable or parameter) also carries its name as text, but that name is
// no bitmap: it keeps the numbered icon.
CString IconBitmap(CArgumentList* args) {
    const CExpToken* node = args->GetAt(2);
    if (!node || !(node->m_byFlags & CExpToken::kConstantText) || !node->GetTextPtr()) return CString();
    // An empty result tells the caller to set no bitmap text on the records.
    return BitmapPath(*node->GetTextPtr());
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalDrawIcon) {
    if (!CheckDrawingCall(formula, args, series, status, result, 1, 3)) return result;
    const DrawingArguments a(formula, args, series, 3);
    // The icon number and the bitmap are worked out once, before the walk, so all records of a
    // call show the same icon.
    const BYTE icon = drawing::OptionByte(a.Constant(2));
    const CString bitmap = IconBitmap(args);
    return PlaceOnPrice(result, series, a, [&](FormulaNumber& item) {
        FormulaValueArray* record = drawing::NewRecord(item, kDrawIcon);
        if (!record) return;
        // The number is stored even when a bitmap is named as well.
        record->m_byOption[0] = icon;
        if (!bitmap.IsEmpty()) record->SetText(bitmap);
    });
}

CORVEL_DECLARE_EVALUATOR(EvalDrawText) {
    if (!CheckDrawingCall(formula, args, series, status, result, 1, 3)) return result;
    const DrawingArguments a(formula, args, series, 3);
    // The callback holds this text by reference, which works because the placement routine
    // finishes before the evaluator returns.
    const CString text = a.Text(args, 2);
    return PlaceOnPrice(result, series, a, [&](FormulaNumber& item) {
        if (FormulaValueArray* record = drawing::NewRecord(item, kDrawText)) record->SetText(text);
    });
}

CORVEL_DECLARE_EVALUATOR(EvalPolyline) {
    // A call without arguments reports an invalid status and gives 0, while a missing node below
    // gives InvalidValue and leaves the status alone.
    if (!args || args->GetCount() < 1) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, 0);
    }
    if (!args->GetAt(0) || !args->GetAt(1) || !formula) return SetResult(result, InvalidValue);
    // A null source means the check has refused the call and the result is handed back as it
    // stands.
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 0, 2);
    if (!source) return result;
    if (source->GetBarCount() <= 0) return SetResult(result, InvalidValue);
    const DrawingArguments a(formula, args, series, 2);
    const bool condSeries = a.IsSeries(kCond), priceSeries = a.IsSeries(kPrice);
    if (!condSeries && !priceSeries) return SetResult(result, InvalidValue);
    const int count = a.LongerCount(kCond, kPrice);
    FormulaNumber* out = AllocDrawingOutput(series, count);
    if (!out) return SetResult(result, InvalidValue);
    const double cond = a.Constant(kCond), price = a.Constant(kPrice);
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i) {
        double value;
        if (condSeries && priceSeries) {
            // Both sides must qualify: a point needs a price of its own, so a bar where the
            // condition holds but the price is missing is skipped.
            if (!Holds(a.At(kCond, i)) || !HasValue(a.At(kPrice, i))) continue;
            value = a.At(kPrice, i);
        } else if (condSeries) {
            if (price == SeriesMarker || price == InvalidValue || !Holds(a.At(kCond, i))) continue;
            value = price;
        } else {
            // A constant condition with a series price: the roles swap.
            if (cond == SeriesMarker || cond == InvalidValue || !Holds(a.At(kPrice, i))) continue;
            // With a constant 10 first and a series 0, 3 second, the second bar gets a point at 10
            // and the first gets none.
            value = cond;
        }
        out[i].m_dValue = value;
        // The record carries no text or option; the point's height is the bar's own number.
        drawing::NewRecord(out[i], kDrawPolyline);
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalDrawTextEx) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 4, 5);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 5);
    const int bars = source->GetBarCount();
    // The four numeric arguments are spread before the loop, which can then read each by bar
    // without separate cases for constants and series.
    for (int i = 0; i < 4; ++i) a.Spread(i, bars);
    const CString text = a.Text(args, 4);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    const FormulaNumber* close = source->GetFieldSeries(CVqDataSource::kClose);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        const double cond = a.At(0, i), x = a.At(1, i), y = a.At(2, i), top = a.At(3, i);
        // Any nonzero condition that has a value passes, negative ones included, but one missing
        // position value drops the bar.
        if (cond == 0 || !HasValue(cond) || !HasValue(x) || !HasValue(y) || !HasValue(top)) continue;
        // The bar's number is the close, not the text's position; the position travels inside the
        // record, split between the option byte, the first item and m_dNumber.
        out[i].m_dValue = close ? close[i].m_dValue : InvalidValue;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawPlacedText);
        if (!record) continue;
        record->m_byOption[0] = drawing::OptionByte(x);
        if (FormulaNumber* items = record->AllocItems(drawing::kPlacedTextItems)) items[0].m_dValue = y;
        record->m_dNumber = top;
        record->SetText(text);
    }
    return SetResult(result, SeriesMarker);
}

// The number to show comes in two forms: a series is formatted bar by bar, while anything else is
// turned into text once and repeated on each record.
CORVEL_DECLARE_EVALUATOR(EvalDrawNumber) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 3, 4);
    if (!source) return result;
    enum { kNumber = 2, kDigits = 3 };
    DrawingArguments a(formula, args, series, 4);
    const int bars = source->GetBarCount();
    // The number argument is left out of the spreading, and the test below then tells which of the
    // two forms it has.
    a.Spread(kCond, bars);
    a.Spread(kPrice, bars);
    a.Spread(kDigits, bars);
    const bool numberSeries = a.IsSeries(kNumber);
    const CString constantText = numberSeries ? CString() : a.Text(args, kNumber);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        const double cond = a.At(kCond, i), price = a.At(kPrice, i), digits = a.At(kDigits, i);
        if (cond == 0 || !HasValue(cond) || !HasValue(price) || !HasValue(digits)) continue;
        out[i].m_dValue = price;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawNumber);
        if (!record) continue;
        // The digits play no part in a constant's text, yet a bar whose digits have no value was
        // already skipped above.
        if (!numberSeries) {
            record->SetText(constantText);
            continue;
        }
        const double number = a.At(kNumber, i);
        // The price and the record are in place by now, so a bar without a number keeps a record
        // with no text set.
        if (!HasValue(number)) continue;
        // Digits below 0 count as 0 and above 20 as 20: a negative
        // precision has no fixed-point meaning.
        const int decimals = std::clamp(TruncateToInt32(digits), 0, 20);
        // Digits of 2.9 truncate to 2 and show 3.14159 as 3.14; digits of -1 show it as 3.
        record->SetText(CString::Formatted("%.*f", decimals, number));
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalVertLine) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 0, 1);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 1);
    const int bars = source->GetBarCount();
    a.Spread(kCond, bars);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        const double cond = a.At(kCond, i);
        // The condition itself is the output on each bar walked, including those that get no line.
        out[i].m_dValue = cond;
        // Where it holds, the same value also supplies the record's option byte, so the condition
        // both places the line and sets its option.
        if (!Holds(cond)) continue;
        if (FormulaValueArray* record = drawing::NewRecord(out[i], kDrawVertLine))
            record->m_byOption[0] = drawing::OptionByte(cond);
    }
    return SetResult(result, SeriesMarker);
}
