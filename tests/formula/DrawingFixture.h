// Engine fixture for the drawing functions: bars with chosen up and down
// days, and evaluation that keeps the output series with its records.
#pragma once

#include <set>

#include "EngineFixture.h"
#include "app/DrawingRecord.h"

class DrawingTest : public EngineTest {
protected:
    // Bars whose close is base + i; the bars listed in `up` close above
    // their open, the others below it (high = close + 1, low = close - 1).
    void UseUpBars(int count, const std::set<int>& up, double base = 10) {
        std::vector<double> closes;
        for (int i = 0; i < count; ++i) closes.push_back(base + i);
        bars = MakeBars(closes);
        for (int i = 0; i < count; ++i)
            if (!up.count(i)) bars[i].m_nOpen = bars[i].m_nClose + 500;
        source.SetData(bars.data(), count, 1, 1, 2, 1000, 2, 0, FALSE);
    }

    // Evaluates a one-expression formula into `out`; the returned double.
    double EvalInto(const char* text, FormulaSeries& out) {
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        out.m_pDataSource = &source;
        return formula->EvaluateRoot(&out);
    }

    static const FormulaValueArray* RecordAt(const FormulaSeries& out, int i) {
        return drawing::RecordOf(out.GetValues()[i]);
    }
    // The bars that carry a record.
    static std::vector<int> RecordBars(const FormulaSeries& out) {
        std::vector<int> marked;
        for (int i = 0; i < out.GetCount(); ++i)
            if (RecordAt(out, i)) marked.push_back(i);
        return marked;
    }
    double Field(int kind, int i) { return source.GetFieldSeries(static_cast<uint16_t>(kind))[i].m_dValue; }
};
