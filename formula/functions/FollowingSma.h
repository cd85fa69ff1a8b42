// A smoothed average over the statement just before it, calculated in that
// statement's pass: K:=SMA(RSV,3,1); D:=SMA(K,3,1); and
// DIF:=EMA(C,12)-EMA(C,26); DEA:=EMA(DIF,9).
#pragma once

#include <vector>

#include "formula/FormulaValues.h"

class CArgumentList;
class CExpValue;
class CExpression;
class CString;
class FormulaSeries;

// The statement after the one whose formula is `formula` in their formula's
// list, and (when name is given) that one's name; null for the last.
CExpValue* NextStatement(CExpression* formula, CString* name = nullptr);

// One SMA recursion: each bar's step as the SMA function takes it. A bar
// without a value gives none; the first bar with one seeds the average and
// gives none either.
struct SmaRecursion {
    int n = 0;
    int m = 0;
    bool seeded = false;
    double y = 0;

    // Inlined into the per-bar loops: a call per bar keeps two recursions
    // from overlapping.
    [[gnu::always_inline]] double Step(double x) {
        if (!HasValue(x)) return InvalidValue;
        const double v = ZeroedIfNegativeNonFinite(x);
        if (!seeded) {
            y = (v * (n - m) + v * m) / n;
            seeded = true;
            return InvalidValue;
        }
        y = (y * (n - m) + v * m) / n;
        return y;
    }
};

// Whether every value of X over [from, to) has the bits of kept (no branch
// per bar).
bool SameBits(const FormulaNumber* X, const double* kept, int from, int to);

// The SMA of the next statement, calculated beside this statement's SMA in
// one loop so that the two recursions overlap, and handed to the next
// statement's SMA when it comes. That one takes the values only when its
// own call, N, M, first bar and every input value are those the values were
// calculated from: a result is never taken on trust, only a pass saved.
// One per thread.
class FollowingSma {
public:
    static FollowingSma& OfThread();

    // Whether the SMA call of `own` arguments is the whole statement that
    // `formula` calculates and the statement after it is exactly
    // SMA(<that statement>, N, M) with N and M single numbers; if so, gets
    // ready for a pass of `count` bars from `start`.
    bool Prepare(CExpression* formula, const CArgumentList* own, FormulaSeries* series, int start, int count);

    // The pass of this statement's SMA (`own`, into out) and, bar by bar
    // beside it, the next statement's over this one's values: each
    // recursion's steps unchanged.
    void Pass(const FormulaNumber* X, FormulaNumber* out, SmaRecursion* own);

    // The SMA of `formula` / `args` over X (`count` values from `start`):
    // the values of the pass into out and true when they are the ones it
    // would calculate; false otherwise. The values are given once at most.
    bool Take(const CExpression* formula, const CArgumentList* args, int n, int m, int start, const FormulaNumber* X,
              int count, FormulaNumber* out, FormulaSeries* series);
    // How many passes were handed over on this thread.
    long Taken() const { return m_taken; }

private:
    long m_taken = 0;
    const CExpression* m_formula = nullptr;
    const CArgumentList* m_args = nullptr;
    int m_start = 0;
    int m_count = 0;
    bool m_ready = false;
    SmaRecursion m_recursion;
    std::vector<double> m_input;
    std::vector<double> m_output;
};

// The same for an EMA of a statement that is the difference of two EMAs of
// one series (which run side by side, MovingAverages.h): the pass of the
// two gives the difference bar by bar as the operator does and the next
// statement's EMA of it. One per thread.
class FollowingEma {
public:
    static FollowingEma& OfThread();

    // Whether the statement `formula` calculates is exactly the EMA call of
    // `own[0]` arguments less that of `own[1]`, and the next statement
    // exactly EMA(<that statement>, N) with N a single number.
    bool Prepare(CExpression* formula, const CArgumentList* const (&own)[2], FormulaSeries* series, int start,
                 int count);
    // Or: whether the statement `formula` calculates is exactly the EMA call
    // of `own` arguments and the next statement exactly EMA(X, N) of the
    // same bar field or statement X with N a single number (EXPMA's two
    // averages); Input() then keeps X as this pass read it.
    bool PrepareSameSeries(CExpression* formula, const CArgumentList* own, FormulaSeries* series, int start,
                           int count);
    int Period() const { return m_n; }
    // The pass's kept values: the difference and the EMA of it, per bar.
    double* Input() { return m_input.data(); }
    double* Output() { return m_output.data(); }
    void Finish(bool seeded, double last) {
        m_seeded = seeded;
        m_last = last;
        m_ready = true;
    }

    // As FollowingSma::Take, for EMA(X, n).
    bool Take(const CExpression* formula, const CArgumentList* args, int n, int start, const FormulaNumber* X,
              int count, FormulaNumber* out, FormulaSeries* series);
    long Taken() const { return m_taken; }

private:
    // Notes the following EMA statement found by a Prepare and sizes the buffers.
    bool Hold(CExpression* nextFormula, CArgumentList* args, int n, int start, int count);

    long m_taken = 0;
    const CExpression* m_formula = nullptr;
    const CArgumentList* m_args = nullptr;
    int m_n = 0;
    int m_start = 0;
    int m_count = 0;
    bool m_ready = false;
    bool m_seeded = false;
    double m_last = 0;
    std::vector<double> m_input;
    std::vector<double> m_output;
};
