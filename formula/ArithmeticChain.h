// A chain of operators (+ - * /, the comparisons, AND, OR and SQRT nested in
// each other, as in (C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100 or HD>0 AND HD>LD)
// evaluated in one pass over the bars:
// its operands first, left to right as the nested evaluation takes them, a
// repeated operand that is the same calculation (SameCalculation.h) once,
// two EMAs of one series side by side, a short HHV or LLV read block by
// block; then every bar through all the operators, block by block, without
// an array per operator. Each bar sees the same operations on the same values
// in the same order as operator by operator, so the values are the same to
// the last bit.
#pragma once

class CExpToken;
class CExpression;
class FormulaSeries;

// Evaluates the chain whose top operator is `node` into the context and
// sets *value to what the top operator's evaluation returns. False (and
// nothing evaluated) when the node tops no chain of two operators or more
// (nor one operator over two EMAs of one series): the caller evaluates it
// alone.
bool EvaluateArithmeticChain(CExpToken* node, FormulaSeries* context, CExpression* formula, double* value);
