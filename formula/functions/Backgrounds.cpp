/*
 * Turns a condition, with the prices, numbers or picture that go with it, into one output number
 * per bar plus drawing records hung on single bars. The evaluators share one path: check the call,
 * read the arguments through DrawingArguments, spread those needed per bar, allocate the output,
 * then loop from the series' calculation start. Records are created on output items, so the output
 * must exist first. Colour runs and regions carry state from bar to bar, and a later bar may still
 * change the options of a record made earlier.
 */
#include "formula/functions/Backgrounds.h"

#include "app/DrawingRecord.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/DrawingArguments.h"
#include "formula/functions/FunctionFrame.h"
#include "platform/FileSystem.h"

namespace {

enum { kCond = 0 };

// The bitmap a text literal of the formula names; empty for any other node.
CString LiteralBitmap(const CExpToken* node) {
    if (!node || !node->IsText() || !node->GetTextPtr()) return CString();
    return BitmapPath(*node->GetTextPtr());
}

}  // namespace

// The last bar alone decides whether the picture shows. One record at most is made, on bar bars -
// 1, while the condition's values still fill the output.
CORVEL_DECLARE_EVALUATOR(EvalDrawBackBitmap) {
    if (!args || args->GetCount() <= 1) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, 0);
    }
    if (!args->GetAt(0) || !args->GetAt(1) || !formula || !series) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    const CString bitmap = LiteralBitmap(args->GetAt(1));
    // Checked before the output is allocated, so a name that is no literal or a missing picture
    // ends the call with no value and no series.
    if (bitmap.IsEmpty() || !files::Exists(bitmap.view())) return SetResult(result, InvalidValue);
    DrawingArguments a(formula, args, series, 1);
    const int bars = source->GetBarCount();
    a.Spread(kCond, bars);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) out[i].m_dValue = a.At(kCond, i);
    if (bars > 0 && Holds(a.At(kCond, bars - 1))) {
        if (FormulaValueArray* record = drawing::NewRecord(out[bars - 1], kDrawBackBitmap)) {
            record->SetText(bitmap);
            record->m_byOption[0] = drawing::OptionByte(a.At(kCond, bars - 1));
        }
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalDrawGradientBack) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 3, 4);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 4);
    const int bars = source->GetBarCount();
    for (int i = 0; i < 4; ++i) a.Spread(i, bars);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        out[i].m_dValue = a.At(3, i);
        if (!Holds(a.At(kCond, i))) continue;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawGradientBack);
        if (!record) continue;
        // Item k takes argument k + 1, so kGradientItems must not exceed 3: only arguments 0 to 3
        // are spread.
        if (FormulaNumber* items = record->AllocItems(drawing::kGradientItems))
            for (int k = 0; k < drawing::kGradientItems; ++k) items[k].m_dValue = a.At(k + 1, i);
    }
    return SetResult(result, SeriesMarker);
}

// Marks runs of a nonzero condition. With conditions 0, 1, 1, 0, bar 1 is marked first, bar 2
// later, and bar 3 then adds the last mark to bar 2's record. A run still open on the final bar
// gets no last mark.
CORVEL_DECLARE_EVALUATOR(EvalDrawBackground) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 0, 1);
    if (!source) return result;
    // The argument count selects the form: 2 is a condition and a picture, 4 a condition and three
    // numbers. Further arguments are ignored.
    const int given = args->GetCount() < 4 ? args->GetCount() : 4;
    DrawingArguments a(formula, args, series, given);
    const int bars = source->GetBarCount();
    a.Spread(kCond, bars);
    const CString bitmap = given == 2 ? LiteralBitmap(args->GetAt(1)) : CString();
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    FormulaValueArray* current = nullptr;
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        const double cond = a.At(kCond, i);
        out[i].m_dValue = cond;
        // A bar without a value neither ends nor extends the run: after 1, no value, 1 the third
        // bar is still marked later, not first.
        if (!HasValue(cond)) continue;
        if (cond == 0) {
            // The run ended on the bar before.
            if (current) current->m_byOption[1] = drawing::kBackgroundLast;
            current = nullptr;
            continue;
        }
        const bool first = current == nullptr;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawBackground);
        if (!record) continue;
        current = record;
        record->m_byOption[0] = first ? drawing::kBackgroundFirst : drawing::kBackgroundLater;
        FormulaNumber* items = record->AllocItems(given);
        if (given == 2 && !bitmap.IsEmpty()) record->SetText(bitmap);
        if (given == 4 && items)
            for (int k = 0; k < 3; ++k) items[k].m_dValue = a.Constant(k + 1);
    }
    return SetResult(result, SeriesMarker);
}

namespace {

enum { kPrice1 = 1, kPrice2 = 2 };

// A region record at bar i with the corners of bars i - 1 and i.
FormulaValueArray* RegionRecord(FormulaNumber& item, const DrawingArguments& a, int i) {
    // Needs i >= 1, which the caller's start bar ensures. Items [4] and [5] are left for
    // SetFarCorners.
    FormulaValueArray* record = drawing::NewRecord(item, kDrawRegion);
    if (!record) return nullptr;
    if (FormulaNumber* items = record->AllocItems(drawing::kRegionItems)) {
        items[0].m_dValue = a.At(kPrice1, i - 1);
        items[1].m_dValue = a.At(kPrice2, i - 1);
        items[2].m_dValue = a.At(kPrice1, i);
        items[3].m_dValue = a.At(kPrice2, i);
    }
    return record;
}

// The far corners [4], [5] of a region record: the prices of bar `bar`.
void SetFarCorners(FormulaValueArray* record, const DrawingArguments& a, int bar) {
    if (!record || record->m_nCount < drawing::kRegionItems) return;
    record->m_pItems[4].m_dValue = a.At(kPrice1, bar);
    record->m_pItems[5].m_dValue = a.At(kPrice2, bar);
}

}  // namespace

// With conditions 0, 0, 1, 1, 0, 0 on bars 0 to 5, bar 2 becomes the start with far corners from
// bar 0, and bar 3 gets a plain record. Bar 4 turns bar 3's record into the end with far corners
// from bar 4, and bar 5 gets a gap record.
CORVEL_DECLARE_EVALUATOR(EvalFillRegion) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 2, 3);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 3);
    const int bars = source->GetBarCount();
    for (int i = 0; i < 3; ++i) a.Spread(i, bars);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    int start = GetCalcStartIndex(series, 0);
    // The loop reads bar i - 1, so bar 0 can never be its first bar.
    if (start == 0) start = 1;
    bool inRun = false, gap = false;
    FormulaValueArray* last = nullptr;
    for (int i = start; i < bars; ++i) {
        out[i].m_dValue = a.At(kPrice1, i);
        const double previous = a.At(kCond, i - 1), cond = a.At(kCond, i);
        if (!HasValue(previous) || !HasValue(cond)) continue;
        if (cond != 0) {
            gap = false;
            FormulaValueArray* record = RegionRecord(out[i], a, i);
            // Stored even when null, so that a failed record does not let the run's end be written
            // onto an older one.
            last = record;
            if (!record) continue;
            record->m_dNumber = a.At(kPrice2, i);
            if (!inRun) {
                inRun = true;
                // A run that starts on bar 1 has no bar i - 2 to take far corners from and stays
                // without a start mark.
                if (i >= 2) {
                    record->m_byOption[0] = drawing::kRegionStart;
                    SetFarCorners(record, a, i - 2);
                }
            }
            continue;
        }
        inRun = false;
        if (gap) {
            last = RegionRecord(out[i], a, i);
            if (last) last->m_byOption[0] = drawing::kRegionGap;
        } else {
            // The run's end reaches the first bar where the condition fails.
            gap = true;
            if (last) {
                last->m_byOption[0] = drawing::kRegionEnd;
                SetFarCorners(last, a, i);
            }
        }
    }
    return SetResult(result, SeriesMarker);
}
