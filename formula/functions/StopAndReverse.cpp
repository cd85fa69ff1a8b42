/*
 * Computes a trailing stop that switches sides when the close crosses it, and records drawing
 * marks for each phase. EvaluateStopAndReverse checks the call and sizes the output,
 * RunStopAndReverse guards the arrays, and StopLine goes through the bars in order. Each step
 * depends on the stop, acceleration and phase left by the bar before, so bars cannot be skipped or
 * computed out of order.
 */
#include "formula/functions/StopAndReverse.h"

#include <algorithm>
#include <cmath>

#include "app/DrawingRecord.h"
#include "app/NumericUtil.h"
#include "formula/CArgumentList.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/DrawingArguments.h"
#include "formula/functions/FunctionFrame.h"

namespace {

// Added to the acceleration on each bar of a phase after its start.
constexpr double kStep = 0.02;
constexpr double kLimit = 0.2;

class StopLine {
public:
    StopLine(FormulaNumber* out, const FormulaNumber* high, const FormulaNumber* low, const FormulaNumber* close,
             uint8_t kind)
        : m_out(out), m_high(high), m_low(low), m_close(close), m_kind(static_cast<DrawingKind>(kind)) {}

    // The line begins in the falling phase. The output and the price arrays must reach up to end.
    void Run(int start, int end) {
        Begin(false, start);
        for (int j = start; j < end; ++j) Step(j);
    }

private:
    void Begin(bool rising, int bar) {
        m_rising = rising;
        m_phaseStart = bar;
        m_stop = 0;
        m_acceleration = 0;
        m_firstPending = true;
    }

    void Step(int j) {
        // Bars 0 to 2 lack the four bars that StartPhase reads, so the high serves as the stop.
        if (j <= 2) {
            m_stop = m_high[j].m_dValue;
            Mark(j);
            return;
        }
        if (j == m_phaseStart) {
            StartPhase(j);
            return;
        }
        m_acceleration += kStep;
        if (m_acceleration > kLimit) m_acceleration = kLimit;
        const double toward = m_rising ? m_high[j - 1].m_dValue : m_low[j - 1].m_dValue;
        // Moves the stop part of the way to the previous bar's extreme. Falling from 10.00 with a
        // previous low of 9.00, the first step of 0.02 gives 9.98; with a next low of 8.98, the
        // step of 0.04 gives 9.94.
        m_stop = m_stop + m_acceleration * (toward - m_stop);
        FormulaValueArray* record = Mark(j);
        const double c = m_close[j].m_dValue;
        // A close equal to the stop does not end the phase.
        const bool ends = m_rising ? m_stop > c : m_stop < c;
        if (!ends) return;
        // Uses the same slot as the first mark, so a phase whose first record is also its last
        // keeps only the end mark.
        if (record) record->m_byOption[m_rising ? 2 : 1] = drawing::kMarkEnd;
        // The other phase starts on this same bar.
        Begin(!m_rising, j);
        // Called directly because Step is already past its phase-start test for this bar; the next
        // bar then advances the new stop normally.
        StartPhase(j);
    }

    // A phase's own first bar (3 or later) sets its stop from the last four
    // bars. A rising start writes over the falling phase's end bar, whose
    // record stays; its own first record goes on the next bar. A falling
    // start writes nothing, so the bar keeps the rising end.
    void StartPhase(int j) {
        if (m_rising) {
            m_stop = Lowest(j);
            m_out[j].m_dValue = m_stop;
        } else {
            m_stop = Highest(j);
        }
    }

    FormulaValueArray* Mark(int j) {
        m_out[j].m_dValue = m_stop;
        FormulaValueArray* record = drawing::NewRecord(m_out[j], m_kind);
        // The value is written even when no record can be made. The first mark then stays pending
        // and goes on the next record of the phase.
        if (!record) return nullptr;
        record->m_byOption[0] = m_rising ? drawing::kPhaseRising : drawing::kPhaseFalling;
        if (m_firstPending) record->m_byOption[m_rising ? 2 : 1] = drawing::kMarkFirst;
        m_firstPending = false;
        return record;
    }

    // Covers bars j - 3 to j, so j must be at least 3.
    double Highest(int j) const {
        double best = m_high[j - 3].m_dValue;
        for (int k = j - 2; k <= j; ++k)
            if (m_high[k].m_dValue > best) best = m_high[k].m_dValue;
        return best;
    }
    double Lowest(int j) const {
        double best = m_low[j - 3].m_dValue;
        for (int k = j - 2; k <= j; ++k)
            if (m_low[k].m_dValue < best) best = m_low[k].m_dValue;
        return best;
    }

    FormulaNumber* m_out;
    const FormulaNumber* m_high;
    const FormulaNumber* m_low;
    const FormulaNumber* m_close;
    DrawingKind m_kind;
    bool m_rising = false;
    int m_phaseStart = 0;
    double m_stop = 0;
    double m_acceleration = 0;
    bool m_firstPending = true;
};

}  // namespace

void RunStopAndReverse(FormulaNumber* out, int start, int end, const FormulaNumber* high, const FormulaNumber* low,
                       const FormulaNumber* close, uint8_t kind) {
    if (!out || !high || !low || !close) return;
    StopLine(out, high, low, close, kind).Run(start < 0 ? 0 : start, end);
}

FormulaNumber* EvaluateStopAndReverse(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                                      FormulaSeries* series, int* status, uint8_t kind) {
    if (!args || args->GetCount() < 1) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    if (!args->GetAt(0) || !args->GetAt(1) || !series) return SetResult(result, InvalidValue);
    FormulaSeries startCopy;
    const double start = EvaluateArgument(formula, args, 1, series, startCopy);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || source->GetBarCount() <= 0 || !formula) return SetResult(result, InvalidValue);
    FormulaSeries lengthCopy;
    const double returned = EvaluateArgument(formula, args, 0, series, lengthCopy);
    if (returned == InvalidValue || !lengthCopy.GetValues()) return SetResult(result, InvalidValue);
    // Of the first argument only the length is used, for the size of the output. The run stops at
    // the shorter of this length and the bar count, which keeps both the output and the prices in
    // range.
    const int count = lengthCopy.GetCount();
    FormulaNumber* out = AllocDrawingOutput(series, count);
    if (!out) return SetResult(result, InvalidValue);
    // A NaN start names no bar: the line stays empty.
    if (!std::isnan(start))
        RunStopAndReverse(out, TruncateToInt32(start), std::min(count, source->GetBarCount()),
                          source->GetFieldSeries(CVqDataSource::kHigh), source->GetFieldSeries(CVqDataSource::kLow),
                          source->GetFieldSeries(CVqDataSource::kClose), kind);
    return SetResult(result, SeriesMarker);
}
