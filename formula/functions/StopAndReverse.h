// The stop-and-reverse line shared by BUYSELL and HLTHBQ: a falling phase
// above the prices and a rising phase below them, each with its own stop
// and acceleration, every written bar marked with a drawing record.
#pragma once

#include <cstdint>

class CArgumentList;
class CExpression;
class FormulaNumber;
class FormulaSeries;

// Writes the line into out from bar `start` (below 0: from bar 0) up to
// `end` (exclusive), reading high, low and close below `end` only; `kind`
// is the drawing kind of the records.
void RunStopAndReverse(FormulaNumber* out, int start, int end, const FormulaNumber* high, const FormulaNumber* low,
                       const FormulaNumber* close, uint8_t kind);

// The call of either function: argument 1 the start bar, argument 0 a
// series that gives the output length; the line over the data source's
// bars, records of the given kind.
FormulaNumber* EvaluateStopAndReverse(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                                      FormulaSeries* series, int* status, uint8_t kind);
