/*
 * Evaluates the formula functions that draw lines, sticks, candles and a volume-by-price profile.
 * An evaluator first checks the call, then loads its arguments, allocates the output series, and
 * only then walks the bars, because a drawing record hangs on an element of that output. The
 * element's own value is a figure of the bar, while the record holds what else the drawing needs.
 * Returning SeriesMarker tells the caller that the values are in the series rather than in the
 * result. The profile is the one drawing computed here in full: ProfileSpan limits the bars,
 * AddBarToRows spreads each one, and BuildVolumeProfile stores the rows.
 */
#include "formula/functions/LineDrawings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/DrawingRecord.h"
#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/DrawingArguments.h"
#include "formula/functions/FunctionFrame.h"

namespace {

// AddBarToRows multiplies a volume by 4 and by a row offset before it divides. With volumes held
// to 2^40 the product starts at 2^42, so row offsets below 2^21 stay inside a signed 64-bit
// integer.
constexpr int64_t kVolumeBound = int64_t{1} << 40;

// Highest and lowest value of [from, to), skipping bars without value;
// the earliest bar wins among equal extremes.
struct Extremes {
    // The start values are deliberately crossed, so the first bar with a value replaces both. If
    // no bar has one they stay crossed, and a caller that subtracts them gets a negative range.
    double lowest = 2147483647.0;
    double highest = -2147483648.0;
};
// The search goes on from the extremes passed in, so a caller can start afresh with {} or continue
// from an earlier result.
Extremes FindExtremes(const FormulaNumber* values, int from, int to, Extremes found) {
    for (int i = from; i < to; ++i) {
        const double v = values[i].m_dValue;
        if (!HasValue(v)) continue;
        if (v > found.highest) found.highest = v;
        if (v < found.lowest) found.lowest = v;
    }
    return found;
}

// The bars the profile looks back over: until the volume reaches the
// share capital (in shares), or 500 bars without a capital.
int ProfileSpan(CVqDataSource* source, const FormulaNumber* volume, int barCount, int reference) {
    // The written test below is negated so that a NaN capital takes the 500-bar branch as well as
    // a negative one.
    const double capital = source->GetStockInfoValue(11151).m_dValue * 10000;
    if (!(capital >= 0)) return 500;
    int64_t sum = 0;
    for (int k = reference; k > 0 && k < barCount; --k) {
        // The sum is cut back to a whole number after each bar, so fractions of a volume do not
        // build up. Bars without a volume are passed over but still count towards the span.
        if (HasValue(volume[k].m_dValue)) sum = TruncateToInt64(static_cast<double>(sum) + volume[k].m_dValue);
        // The result is a distance, not a bar count. With a capital of 1000 and volumes of 400,
        // 400 and 300 going back from the reference bar, the third bar reaches it and the span is
        // 2, which makes the caller visit three bars.
        if (static_cast<double>(sum) >= capital) return reference - k;
    }
    // The volume never reached the capital, or the reference lies outside the bars: the span then
    // goes back to bar 0.
    return reference;
}

// Adds one bar's volume to the rows it covers, in 64-bit integers.
void AddBarToRows(std::vector<int64_t>& rows, int64_t v, int64_t top, int64_t bottom, int height, int mode) {
    // Rows count downwards from the top of the figure, so a bar wholly above it has a negative
    // bottom and one wholly below it has a top past the height. Leaving here keeps top at or below
    // bottom after the clamping for bars whose high is not under their low.
    if (top > height || bottom < 0) return;
    top = std::max<int64_t>(top, 0);
    bottom = std::min<int64_t>(bottom, height);
    const int64_t rowCount = static_cast<int64_t>(rows.size());
    auto add = [&](int64_t j, int64_t amount) {
        // The figure can be taller than the record has rows; pixels past the last row are dropped.
        if (j < rowCount) rows[static_cast<size_t>(j)] += amount;
    };
    if (mode == 1) {
        for (int64_t j = top; j < bottom && j < rowCount; ++j) add(j, v);
        return;
    }
    if (mode != 0) return;
    // The weights rise from 0 at the top to the middle and fall again, with a sum close to 1. A
    // volume of 100 over rows 0 to 10 gives 0, 4, 8, 12, 16, 20, 16, 12, 8, 4, which is 100 again.
    // Integer division can lose a little per row. When span is 0 the middle equals both ends, so
    // neither loop runs and nothing is divided by zero.
    const int64_t span = bottom - top, middle = (top + bottom) / 2;
    for (int64_t j = top; j < middle && j < rowCount; ++j) add(j, v * 4 * (j - top) / span / span);
    for (int64_t j = middle; j < bottom && j < rowCount; ++j) add(j, v * 4 * (bottom - j) / span / span);
}

}  // namespace

// Works in three steps: find the price scale of the displayed bars, walk back from the reference
// bar adding volumes to a local row array, then copy that array to the record. The scale comes
// from [first, end) but the volumes from the look-back, so bars outside the display can
// contribute, as far as their prices fall inside the scale.
void BuildVolumeProfile(FormulaValueArray* record, CVqDataSource* source, int barCount, int lookBack, int mode,
                        int first, int end, int reference) {
    if (!record || !record->m_pItems || !source) return;
    std::vector<int64_t> rows(static_cast<size_t>(record->m_nCount), 0);
    const RECT& rect = source->GetFigureRect();
    const int height = rect.bottom - rect.top;
    const FormulaNumber* high = source->GetFieldSeries(CVqDataSource::kHigh);
    const FormulaNumber* low = source->GetFieldSeries(CVqDataSource::kLow);
    const FormulaNumber* volume = source->GetFieldSeries(CVqDataSource::kVolume);
    barCount = std::min(barCount, source->GetBarCount());
    // If a field is missing the walk is skipped, but the copy at the end still runs, so the record
    // gets rows of 0 and a largest row of 1.
    if (high && low && volume && barCount > 0) {
        // The displayed range comes from the figure and may reach beyond the bars that exist, so
        // both ends are limited before they index the arrays.
        const int from = std::clamp(first, 0, barCount), to = std::clamp(end, 0, barCount);
        const double top = FindExtremes(high, from, to, {}).highest;
        const double bottom = FindExtremes(low, from, to, {}).lowest;
        // The floor of 1.0 keeps the divisions below defined when all displayed prices are equal
        // or none has a value.
        const double range = std::max(top - bottom, 1.0);
        const int span = ProfileSpan(source, volume, barCount, reference);
        const int stop = std::max(0, reference - span);
        for (int k = reference; k >= stop && k >= 0 && k < barCount; --k) {
            // Counts the reference bar as the first one taken: with reference 50 and lookBack 3,
            // bars 50, 49 and 48 are used and 47 ends the walk. A lookBack of 0 or less takes no
            // bar. The subtraction is done in 64 bits because an extreme lookBack would overflow
            // an int.
            if (static_cast<int64_t>(k) <= static_cast<int64_t>(reference) - lookBack) break;
            const double h = high[k].m_dValue, l = low[k].m_dValue, vol = volume[k].m_dValue;
            // A bar without prices or volume has nothing to spread.
            if (!HasValue(h) || !HasValue(l) || !HasValue(vol)) continue;
            // Maps a price to a pixel row, with the highest price at row 0. For a height of 200, a
            // top of 20 and a range of 10, a high of 18 lands on row 40. The rows may lie outside
            // the figure; AddBarToRows cuts them off.
            const int64_t yTop = TruncateToInt64(height * (top - h) / range);
            const int64_t yBottom = TruncateToInt64(height * (top - l) / range);
            int64_t v = TruncateToInt64(vol);
            // In mode 1 the volume is turned into a per-row share here, since AddBarToRows adds
            // the amount it is given unchanged to each row. The share is based on the full height
            // of the bar, before any part is cut off at the figure's edge.
            if (mode == 1) v = TruncateToInt64(vol / static_cast<double>(std::max<int64_t>(yBottom - yTop + 1, 1)));
            // No real volume comes near 2^40; the bound keeps the weights'
            // products inside 64 bits whatever a server sends.
            v = std::clamp<int64_t>(v, -kVolumeBound, kVolumeBound);
            AddBarToRows(rows, v, yTop, yBottom, height, mode);
        }
    }
    int64_t largest = 1;
    for (size_t j = 0; j < rows.size(); ++j) {
        // Each item is assigned, including rows that no bar touched, so the record does not depend
        // on what its items held before.
        record->m_pItems[j].m_dValue = static_cast<double>(rows[j]);
        if (static_cast<int>(j) < height) largest = std::max(largest, rows[j]);
    }
    record->m_dNumber = static_cast<double>(largest);
}

// Pairs a start bar, where the first condition holds, with the next later bar where the second one
// holds. The start bar carries everything: its output value is the start price, and its record has
// the distance to the end bar and the end price.
CORVEL_DECLARE_EVALUATOR(EvalDrawLine) {
    if (!CheckDrawingCall(formula, args, series, status, result, 1, 5)) return result;
    enum { kCond1, kPrice1, kCond2, kPrice2, kExpand };
    const DrawingArguments a(formula, args, series, 5);
    for (int i = kCond1; i <= kPrice2; ++i)
        if (!a.IsSeries(i)) return SetResult(result, InvalidValue);
    const int count = a.LongerCount(kCond1, kPrice1);
    FormulaNumber* out = AllocDrawingOutput(series, count);
    if (!out) return SetResult(result, InvalidValue);
    const BYTE expand = drawing::OptionByte(a.Constant(kExpand));
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i) {
        // A start without a price is ignored, so a later bar can still open the line.
        if (!Holds(a.At(kCond1, i)) || !HasValue(a.At(kPrice1, i))) continue;
        out[i].m_dValue = a.At(kPrice1, i);
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawLine);
        if (record) record->m_byOption[2] = expand;
        int j = i + 1;
        while (j < count && !Holds(a.At(kCond2, j))) ++j;
        if (j >= count) continue;  // no end: the record keeps its kind and expand mode
        if (record) {
            drawing::SetBarOffset(*record, j - i);
            record->m_dNumber = a.At(kPrice2, j);
        }
        // Starts between the two ends are skipped too. With starts at bars 3 and 5 and an end at
        // 8, one record is made at bar 3 with offset 5, and the scan goes on at bar 9.
        i = j;  // the end bar cannot start the next line
    }
    return SetResult(result, SeriesMarker);
}

// Draws a vertical stick on each bar where the condition holds. One end becomes the output value
// and the other the record's number; which is which depends on the arguments that are series.
CORVEL_DECLARE_EVALUATOR(EvalStickLine) {
    if (!CheckDrawingCall(formula, args, series, status, result, 1, 5)) return result;
    enum { kCond, kPrice1, kPrice2, kWidth, kEmpty };
    const DrawingArguments a(formula, args, series, 5);
    if (!a.IsSeries(kCond)) return SetResult(result, InvalidValue);
    const int count = a.LongerCount(kCond, kPrice1);
    FormulaNumber* out = AllocDrawingOutput(series, count);
    if (!out) return SetResult(result, InvalidValue);
    const bool series1 = a.IsSeries(kPrice1), series2 = a.IsSeries(kPrice2);
    const double width = a.Constant(kWidth);
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i) {
        if (!Holds(a.At(kCond, i))) continue;
        const double p1 = a.At(kPrice1, i), p2 = a.At(kPrice2, i);
        double value, other;
        if (series1 && series2) {
            if (!HasValue(p1) || !HasValue(p2)) continue;
            value = p1, other = p2;
        } else if (series1 || series2) {
            // With one constant end, the series is the one that goes to the output, whatever its
            // position in the call, and the constant goes to the record.
            value = series1 ? p1 : p2;
            other = series1 ? p2 : p1;
        } else {
            // Both ends constant: alternate them so that a range taken from
            // the output covers the whole stick.
            value = i % 2 ? p1 : p2;
            // For constant ends 10 and 12, bar 4 outputs 12 and keeps 10 in its record, while bar
            // 5 does the reverse.
            other = i % 2 ? p2 : p1;
        }
        out[i].m_dValue = value;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawStick);
        if (!record) continue;
        record->m_byOption[0] = drawing::OptionByte(width);
        record->m_byOption[1] = drawing::OptionByte(a.Constant(kEmpty));
        record->m_dNumber = other;
        // The option byte can hold the width only as a byte, so the item keeps the value as given.
        if (FormulaNumber* items = record->AllocItems(drawing::kStickItems)) items[0].m_dValue = width;
    }
    return SetResult(result, SeriesMarker);
}

// Draws a line in pieces: the condition at a bar decides the piece that ends there, coming from
// the bar before. Consecutive bars that meet the condition therefore join into one line, and a bar
// that fails it leaves a gap.
CORVEL_DECLARE_EVALUATOR(EvalPartLine) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 1, 2);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 2);
    const int bars = source->GetBarCount();
    a.Spread(0, bars);
    a.Spread(1, bars);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        const double price = a.At(1, i);
        if (!Holds(a.At(0, i)) || !HasValue(price)) continue;
        // Bar 0 has no predecessor, so its piece starts and ends at its own price.
        const double previous = i > 0 ? a.At(1, i - 1) : price;
        out[i].m_dValue = price;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawPartLine);
        if (!record) continue;
        record->m_dNumber = previous;
        if (FormulaNumber* items = record->AllocItems(drawing::kPartLineItems)) {
            items[0].m_dValue = previous;
            items[1].m_dValue = price;
        }
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalDrawSlopeLine) {
    if (!CheckDrawingCall(formula, args, series, status, result, 4, 5)) return result;
    enum { kCond, kPrice, kSlope, kLength, kDirection };
    DrawingArguments a(formula, args, series, 5);
    if (!a.IsSeries(kCond) || !a.IsSeries(kPrice)) return SetResult(result, InvalidValue);
    const int count = a.LongerCount(kCond, kPrice);
    // Slope, length and direction may be constants or series; spreading them lets each start bar
    // use its own values.
    for (int i = kSlope; i <= kDirection; ++i) a.Spread(i, count);
    FormulaNumber* out = AllocDrawingOutput(series, count);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i) {
        const double cond = a.At(kCond, i);
        if (cond == 0) continue;
        bool all = true;
        // A condition without a value passes the zero test above, so it is checked here along with
        // the four others.
        for (int k = kCond; k <= kDirection; ++k) all = all && HasValue(a.At(k, i));
        if (!all) continue;
        out[i].m_dValue = a.At(kPrice, i);
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawSlopeLine);
        if (!record) continue;
        drawing::SetBarOffset(*record, TruncateToInt32(a.At(kLength, i)));
        record->m_byOption[2] = drawing::OptionByte(a.At(kDirection, i));
        // The record holds the slope negated and times ten: 1.5 is stored as -15. Subtracting from
        // 0 gives a plain 0 for a flat line instead of a negative zero.
        record->m_dNumber = 0 - a.At(kSlope, i) * 10;
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalPriceBar) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 3, 4);
    if (!source) return result;
    // The fifth argument is optional, and the argument object is sized to match, so Constant(4) is
    // read only when the argument is there.
    const bool hasScheme = args->GetCount() > 4 && args->GetAt(4);
    DrawingArguments a(formula, args, series, hasScheme ? 5 : 4);
    const int bars = source->GetBarCount();
    for (int i = 0; i < 4; ++i) a.Spread(i, bars);
    const BYTE scheme = hasScheme ? drawing::OptionByte(a.Constant(4)) : 0;
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        // No bar is skipped here: one whose prices have no value still gets a record with those
        // values in it. The fourth argument doubles as the output value.
        out[i].m_dValue = a.At(3, i);
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawCandle);
        if (!record) continue;
        record->m_byOption[0] = scheme;
        if (FormulaNumber* items = record->AllocItems(drawing::kCandleItems))
            for (int k = 0; k < drawing::kCandleItems; ++k) items[k].m_dValue = a.At(k, i);
    }
    return SetResult(result, SeriesMarker);
}

namespace {
// Spreads the first `count` arguments over the bars; true at a bar where
// all of them have a value.
bool AllHaveValues(const DrawingArguments& a, int count, int bar) {
    // Only reads the arguments; the callers have already spread them over the bars.
    for (int k = 0; k < count; ++k)
        if (!HasValue(a.At(k, bar))) return false;
    return true;
}
}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalAngleLine) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 3, 4);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 4);
    const int bars = source->GetBarCount();
    for (int i = 0; i < 4; ++i) a.Spread(i, bars);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        if (!AllHaveValues(a, 4, i)) continue;
        out[i].m_dValue = a.At(1, i);
        // Earlier bars get just a value. The single record sits on the last bar, and only if all
        // four arguments have a value there.
        if (i != bars - 1) continue;
        if (FormulaValueArray* record = drawing::NewRecord(out[i], kDrawAngleLine)) record->m_dNumber = a.At(3, i);
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalVolumeProfile) {
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 5, 6);
    if (!source) return result;
    enum { kLookBack, kMode, kStyle };
    DrawingArguments a(formula, args, series, 6);
    const int bars = source->GetBarCount();
    for (int i = 0; i < 6; ++i) a.Spread(i, bars);
    FormulaNumber* out = AllocDrawingOutput(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    const RECT& rect = source->GetFigureRect();
    // The profile needs a figure with bars and a real area, because its price scale and its rows
    // come from them. Without one the call gives no value.
    if (source->GetFigureEndBar() <= 0 || rect.right <= rect.left || rect.bottom <= rect.top)
        return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        if (!AllHaveValues(a, 6, i)) continue;
        out[i].m_dValue = a.At(kLookBack, i);
        // The profile is built once, on the last bar, which spares a walk over the look-back for
        // each bar. The look-back, mode and style are those of that bar.
        if (i != bars - 1) continue;
        FormulaValueArray* record = drawing::NewRecord(out[i], kDrawVolumeProfile);
        if (!record) continue;
        record->m_byOption[0] = drawing::OptionByte(a.At(kStyle, i));
        // The items must exist before the build, which does nothing on a record without them.
        if (!record->AllocItems(drawing::kVolumeProfileRows)) continue;
        BuildVolumeProfile(record, source, bars, TruncateToInt32(a.At(kLookBack, i)),
                           TruncateToInt32(a.At(kMode, i)), source->GetFigureFirstBar(), source->GetFigureEndBar(),
                           source->GetFigureReferenceBar());
    }
    return SetResult(result, SeriesMarker);
}
