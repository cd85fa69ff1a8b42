// DoubleDivide: the quotient of two formula values as a new value, a plain
// floating division (a divisor of 0 gives an infinite or undefined value).
#pragma once

#include "app/FormulaNumber.h"

inline FormulaNumber DoubleDivide(const FormulaNumber& a, const FormulaNumber& b) {
    return FormulaNumber(a.GetValue() / b.GetValue());
}
