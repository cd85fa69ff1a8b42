/*
 * Gives formulas calendar and per-stock data: spans between two series, the current local date and
 * time, the last bar matching a written date or time, and constants such as the lot size and price
 * step. Dates are handled as yyyymmdd numbers and times of day as hhmmss numbers, while spans are
 * worked out in seconds. The two span functions run from the calculation start index and leave a
 * bar without a value when an input is not positive. The index search and the lot and price step
 * find one value that FillBars repeats over the bars; the clock functions and the split test
 * answer with a scalar.
 */
#include "formula/functions/DateDataFunctions.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>

#include "app/NumericUtil.h"
#include "app/OutputLine.h"
#include "data/PriceRules.h"
#include "formula/CExpToken.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/TimeFunctions.h"
#include "platform/Time.h"

namespace {

// The last second of the year 3000, UTC.
constexpr int64_t kLastConvertibleTime = 32535215999;

// The leading decimal number of a text as atol reads it (blanks, a sign,
// digits); saturated instead of overflowing.
int64_t LeadingNumber(const char* text) {
    while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int64_t value = 0;
    // Reading stops at the first character that is not a digit, and leading zeros vanish: "093000"
    // gives 93000. A text without digits gives 0, which EvalFindIndexByTime takes as a part not
    // given.
    for (; *text >= '0' && *text <= '9'; ++text) value = value > INT64_MAX / 10 ? INT64_MAX : value * 10 + (*text - '0');
    return negative ? -value : value;
}

// The span units of TIMEDIFF, matched without regard to case in this order.
enum class Unit { kDays, kTotalHours, kHours, kTotalMinutes, kMinutes, kTotalSeconds, kSeconds, kNone };

// The index is cast straight to Unit, so the names must stand in the order of the enum. A new unit
// needs an entry in both, a higher loop bound and a case in SpanIn. Whole names are compared, so
// "GetHours" does not match "GetTotalHours".
Unit FindUnit(const CString& text) {
    static const char* const kNames[] = {"GetDays",    "GetTotalHours",   "GetHours",  "GetTotalMinutes",
                                         "GetMinutes", "GetTotalSeconds", "GetSeconds"};
    for (int i = 0; i < 7; ++i)
        if (text.CompareNoCase(kNames[i]) == 0) return static_cast<Unit>(i);
    return Unit::kNone;
}

// The total units count the whole span, the plain ones only what the next larger unit leaves over.
// For 90061 seconds, that is 1 day, 1 hour, 1 minute and 1 second, kTotalHours gives 25 and kHours
// 1, kTotalMinutes 1501 and kMinutes 1.
double SpanIn(Unit unit, int64_t seconds) {
    const CTimeSpan span(seconds);
    switch (unit) {
    case Unit::kDays: return static_cast<double>(span.GetDays());
    case Unit::kTotalHours: return static_cast<double>(span.GetTotalHours());
    case Unit::kHours: return span.GetHours();
    case Unit::kTotalMinutes: return static_cast<double>(span.GetTotalMinutes());
    case Unit::kMinutes: return span.GetMinutes();
    case Unit::kTotalSeconds: return static_cast<double>(seconds);
    case Unit::kSeconds: return span.GetSeconds();
    default: return InvalidValue;
    }
}

bool Positive(double v) { return HasValue(v) && v > 0; }

// Splits the current local time into yyyymmdd and hhmmss.
bool LocalNow(int& date, int& time) {
    std::tm fields{};
    if (!timeutil::ToLocal(timeutil::NowSeconds(), fields)) return false;
    // std::tm counts years from 1900 and months from 0, hence the two offsets.
    date = (fields.tm_year + 1900) * 10000 + (fields.tm_mon + 1) * 100 + fields.tm_mday;
    // Packed as a plain number, so a morning hour has no leading zero: 9:05:07 becomes 90507.
    time = fields.tm_hour * 10000 + fields.tm_min * 100 + fields.tm_sec;
    return true;
}

const StockCode* CurrentStock(CVqDataSource* source) {
    const DataRequest* record = source->GetStockRecord();
    return record ? &record->m_code : nullptr;
}

// A value on every bar of the output.
FormulaNumber* FillBars(CVqDataSource* source, FormulaSeries* series, double value, FormulaNumber* result) {
    const int bars = std::max(source->GetBarCount(), 0);
    FormulaNumber* out = AllocInvalid(series, bars);
    // Fills from bar 0 rather than from the calculation start index, as the value is the same for
    // every bar.
    for (int i = 0; out && i < bars; ++i) out[i].m_dValue = value;
    return SetResult(result, SeriesMarker);
}

}  // namespace

// Splits the digits, so 20000131 gives year 2000, month 1 and day 31, and takes local midnight of
// that day. Use time only when the result is true: it is written even for a date that is refused,
// such as one before 1970.
bool DateNumberToTime(double date, int64_t& time) {
    const int32_t v = TruncateToInt32(date);
    bool ok = false;
    time = timeutil::FromLocal(v / 10000, v % 10000 / 100, v % 100, 0, 0, 0, &ok);
    return ok && time >= 0 && time <= kLastConvertibleTime;
}

// Whole days from D2 to D1. A date that cannot be converted leaves its bar
// without a value.
CORVEL_DECLARE_EVALUATOR(EvalDateDiff) {
    BarCall<2> c;
    // On failure the result is already set by the call, so it is returned untouched.
    if (!PrepareBarCall(c, true, result, formula, args, series, status)) return result;
    const BarArgument &D1 = c.arg[0], &D2 = c.arg[1];
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        int64_t t1 = 0, t2 = 0;
        if (!Positive(D1[i]) || !Positive(D2[i])) continue;
        if (!DateNumberToTime(D1[i], t1) || !DateNumberToTime(D2[i], t2)) continue;
        // Both times are midnights in seconds, so 259200 / 86400 gives 3 days. The sign is
        // negative when the first date is the earlier one.
        c.out[i].m_dValue = static_cast<double>((t1 - t2) / 86400);
    }
    return result;
}

CORVEL_DECLARE_EVALUATOR(EvalTimeDiff) {
    if (TooFewArguments(args, 3, status)) return SetResult(result, InvalidValue);
    // A missing argument node gives 0, whereas too few arguments or an unknown unit name gives
    // InvalidValue.
    if (MissingNode(args, 3)) return SetResult(result, 0);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    // The unit has to be a text in the formula itself, since it is read from the node and not
    // evaluated. It is looked up once, before the two series are loaded, and holds for all bars.
    if (!args->GetAt(2)->IsText()) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    const Unit unit = FindUnit(args->GetAt(2)->GetText());
    if (unit == Unit::kNone) return SetResult(result, InvalidValue);
    const int bars = std::max(source->GetBarCount(), 0);
    BarArgument T1, T2;
    T1.Load(formula, args, 0, series, bars);
    T2.Load(formula, args, 1, series, bars);
    FormulaNumber* out = AllocInvalid(series, bars);
    for (int i = GetCalcStartIndex(series, 0); out && i < bars; ++i) {
        if (!Positive(T1[i]) || !Positive(T2[i])) continue;
        int64_t seconds = 0;
        // The inputs count as seconds and lose their fraction. A difference that does not fit 64
        // bits leaves the bar empty, because signed overflow would be undefined behaviour.
        if (__builtin_sub_overflow(TruncateToInt64(T1[i]), TruncateToInt64(T2[i]), &seconds)) continue;
        // Inputs of 7265 and 3600 differ by 3665 seconds: 61 as total minutes, 1 as minutes and 5
        // as seconds.
        out[i].m_dValue = SpanIn(unit, seconds);
    }
    return SetResult(result, SeriesMarker);
}

// The clock is read at each call, so evaluations on either side of midnight give different dates.
// A failed conversion to local time gives InvalidValue.
CORVEL_DECLARE_EVALUATOR(EvalCurrentDate) {
    (void)formula, (void)args, (void)series, (void)status;
    int date = 0, time = 0;
    return SetResult(result, LocalNow(date, time) ? date : InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalCurrentTime) {
    (void)formula, (void)args, (void)series, (void)status;
    int date = 0, time = 0;
    return SetResult(result, LocalNow(date, time) ? time : InvalidValue);
}

// The index of the last bar stamped with the text's date and/or time of
// day ("yyyymmdd hhmmss", "yyyymmdd" or "hhmmss"), on every bar.
CORVEL_DECLARE_EVALUATOR(EvalFindIndexByTime) {
    if (TooFewArguments(args, 1, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !formula || MissingNode(args, 1) || !series) return SetResult(result, InvalidValue);
    if (!args->GetAt(0)->IsText()) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    const CString text = args->GetAt(0)->GetText();
    int64_t date = LeadingNumber(text), time = 0;
    // After a space comes the time of day. Without a space a text of exactly 6 characters is a
    // time, so "093000" moves to time and date becomes 0; any other length is read as a date.
    if (const char* space = std::strchr(text, ' ')) time = LeadingNumber(space + 1);
    else if (text.GetLength() == 6) time = date, date = 0;
    const int bars = std::max(source->GetBarCount(), 0);
    const FormulaNumber* dates = source->GetFieldSeries(CVqDataSource::kDate);
    CValueBuffer buffer;
    const FormulaNumber* times = dates && bars > 0 ? ConvertBarDatesToTimes(source, buffer, dates, bars) : nullptr;
    if (!times) return SetResult(result, InvalidValue);
    double found = InvalidValue;
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        const double t = times[i].m_dValue;
        std::tm fields{};
        if (!Positive(t) || !timeutil::ToLocal(static_cast<int64_t>(t), fields)) continue;
        // The bar's local date and time are packed the same way as the numbers read from the text,
        // so plain integer comparison is enough.
        const int64_t barDate = (fields.tm_year + 1900) * 10000LL + (fields.tm_mon + 1) * 100 + fields.tm_mday;
        const int64_t barTime = fields.tm_hour * 10000LL + fields.tm_min * 100 + fields.tm_sec;
        // With both parts given both must match, otherwise only the given one is tested. When
        // neither is above 0, no bar matches and the result is InvalidValue.
        const bool match = date > 0 && time > 0 ? (barDate == date && barTime == time)
                           : date > 0           ? barDate == date
                                                : time > 0 && barTime == time;
        // The loop does not stop at a match, so a later bar replaces an earlier one: if bars 40 to
        // 43 carry the wanted date, the result is 43.
        if (match) found = i;
    }
    return FillBars(source, series, found, result);
}

CORVEL_DECLARE_EVALUATOR(EvalIsSplit) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    // The first flag wins when both are set, so the answer is then 1.
    return SetResult(result, source->HasFlag(0x20000) ? 1 : source->HasFlag(0x40000) ? 2 : 0);
}

CORVEL_DECLARE_EVALUATOR(EvalVolUnit) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const StockCode* code = CurrentStock(source);
    // Without a stock record there is no code to look up, and the unit falls back to 1.
    return FillBars(source, series, code ? GetLotSizeOfCode(code, 0) : 1, result);
}

// The price step, a single-precision constant widened to double.
CORVEL_DECLARE_EVALUATOR(EvalMinDiff) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const StockCode* code = CurrentStock(source);
    // Together the two masks accept only 0x1104 in the low 16 bits of the market. A market of
    // 0x1101, or a source without a stock record, gets the step 0.01.
    const bool thousandths = code && (code->m_wMarket & 0xFFF0) == 0x1100 && (code->m_wMarket & 0x000F) == 4;
    // The widened 0.01f is about 0.00999999978 and does not equal the double 0.01, which matters
    // to a formula that compares the step exactly.
    return FillBars(source, series, thousandths ? 0.001f : 0.01f, result);
}
