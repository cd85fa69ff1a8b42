// Whether two subtrees of one formula are the same calculation: written
// alike, built only of parts whose evaluation depends on nothing but the
// bars, the parameters and earlier statements and changes nothing, so that
// evaluating the second in the same context gives the values of the first.
#pragma once

class CExpToken;
class CExpression;

// True when `a` and `b` are such subtrees; `depth` receives how many node
// levels the evaluation of one of them nests (1 for a leaf).
bool SameCalculation(const CExpToken* a, const CExpToken* b, CExpression* formula, int* depth);
