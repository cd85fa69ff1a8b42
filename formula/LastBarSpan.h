// LastBarSpan: how many of the latest bars a formula reads to compute its
// last values. A pass that asks only for the last bar or two (a selection
// over the whole market) can then hand the engine that tail of a stock's
// bars instead of all of them, with the same values on those bars.
//
// The span composes the look-back of each function: MA(X,5) reads 5 bars
// of X, REF(X,1) the bar before, CROSS two bars of each side, COUNT, SUM,
// HHV and LLV their window, operators and bar fields the bar itself. Any
// other function, a period that is not a constant, a cumulative window, a
// recursive average (EMA, SMA, DMA), a bar counter (BARSLAST, BARSCOUNT),
// another stock's or period's data or a statement defined twice reads the
// whole series: the formula then gets no span.
#pragma once

class CExpression;

// Marks a formula whose last values may depend on every bar.
inline constexpr int kWholeSeries = 0;

// The number of latest bars from which every statement of the compiled
// formula computes its last `lastBars` values as it does over all bars;
// kWholeSeries when some statement may read further back. Parameters are
// read at their current values.
int LastBarsSpan(CExpression& formula, int lastBars);
