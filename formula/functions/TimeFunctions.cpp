/*
 * Breaks bar dates down into calendar and clock parts. The public evaluators differ only in the
 * Part they pass to TimePart, which converts the source's dates to times and then answers either
 * one bar as a number or all bars as a series. PartOf does the splitting in local time.
 */
#include "formula/functions/TimeFunctions.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/BarTime.h"
#include "app/NumericUtil.h"
#include "app/OutputLine.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/FunctionFrame.h"

// The returned items come from the times buffer, so the caller must keep that buffer while reading
// them.
FormulaNumber* ConvertBarDatesToTimes(const CVqDataSource* source, CValueBuffer& times, const FormulaNumber* dates,
                                      int count) {
    FormulaNumber* out = times.Create(count, 0, count);
    if (!out) return nullptr;
    const int period = source->GetPeriodType();
    const int kind = source->GetMultiPeriodKind();
    // Neighbouring bars share their dates often (day bars never repeat, but
    // the conversion is costly): remember the last one.
    double lastDate = InvalidValue;
    double lastTime = 0;
    for (int i = 0; i < count; ++i) {
        const double date = dates[i].m_dValue;
        if (date == InvalidValue) continue;
        // The first bar with a date always converts, because lastDate starts as the no-value mark
        // and such bars were skipped above.
        if (date != lastDate) {
            lastDate = date;
            lastTime = static_cast<double>(
                BarTimeToCTime(static_cast<DWORD>(TruncateToInt64(date)), 0, period, kind).GetTime());
        }
        out[i].m_dValue = lastTime;
    }
    return out;
}

namespace {
enum class Part { kDate, kYear, kMonth, kDay, kTime, kHour, kMinute, kSecond, kWeekday, kDateTime };

double PartOf(Part part, double t) {
    // The full time needs no calendar fields, so it is returned before the local-time conversion
    // that can fail.
    if (part == Part::kDateTime) return t;
    std::tm fields{};
    if (!CTime(static_cast<int64_t>(t)).GetLocalTm(&fields)) return InvalidValue;
    // The tm structure counts years from 1900 and months from 0.
    const int year = fields.tm_year + 1900, month = fields.tm_mon + 1;
    switch (part) {
    // Packs the digits side by side: 5 January 2007 gives 20070105.
    case Part::kDate: return year * 10000.0 + month * 100 + fields.tm_mday;
    case Part::kYear: return year;
    case Part::kMonth: return month;
    case Part::kDay: return fields.tm_mday;
    // Packed the same way without leading zeros: 14:30:05 gives 143005 and 09:05:00 gives 90500.
    case Part::kTime: return fields.tm_hour * 10000.0 + fields.tm_min * 100 + fields.tm_sec;
    case Part::kHour: return fields.tm_hour;
    case Part::kMinute: return fields.tm_min;
    case Part::kSecond: return fields.tm_sec;
    // Sunday is 0 and Saturday 6.
    case Part::kWeekday: return fields.tm_wday;
    default: return t;
    }
}

// A time of 0 or below counts as none, and NaN fails the first comparison.
bool Usable(double t) { return t > 0 && t != InvalidValue; }

FormulaNumber* TimePart(Part part, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                        FormulaSeries* series, int* status) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const FormulaNumber* dates = source->GetFieldSeries(CVqDataSource::kDate);
    const int bars = source->GetBarCount();
    if (!dates || bars <= 0) return SetResult(result, InvalidValue);
    CValueBuffer times;
    const FormulaNumber* t = ConvertBarDatesToTimes(source, times, dates, bars);
    if (!t) return SetResult(result, InvalidValue);
    // In this mode the series' current index names the bar wanted, and the answer is a plain
    // number; the series gets no output allocated.
    if (series->TestFlags(FormulaSeries::kOneBarRequest)) {
        const int i = series->m_nIndex;
        if (i < 0 || i >= bars || !Usable(t[i].m_dValue)) return SetResult(result, InvalidValue);
        return SetResult(result, PartOf(part, t[i].m_dValue));
    }
    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = 0; i < bars; ++i)
        if (Usable(t[i].m_dValue)) out[i].m_dValue = PartOf(part, t[i].m_dValue);
    return SetResult(result, SeriesMarker);
}
}  // namespace

// Defines one evaluator per line below; the second argument must be a Part enumerator.
#define CORVEL_TIME(name, part) \
    CORVEL_DECLARE_EVALUATOR(name) { return TimePart(Part::part, result, formula, args, series, status); }

CORVEL_TIME(EvalDate, kDate)
CORVEL_TIME(EvalYear, kYear)
CORVEL_TIME(EvalMonth, kMonth)
CORVEL_TIME(EvalDay, kDay)
CORVEL_TIME(EvalTime, kTime)
CORVEL_TIME(EvalHour, kHour)
CORVEL_TIME(EvalMinute, kMinute)
CORVEL_TIME(EvalSecond, kSecond)
CORVEL_TIME(EvalWeekday, kWeekday)
CORVEL_TIME(EvalDateTime, kDateTime)
