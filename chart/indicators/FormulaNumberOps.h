// Comparisons and arithmetic on FormulaNumber used by the figures and the
// indicator object when they compute scale limits and widen ranges.
//
// Rules every operation here keeps:
//   - only the scalar is read; an attached per-bar array is neither read nor
//     copied, and an arithmetic result never carries one;
//   - integer operands convert to double exactly; the unsigned operand is
//     0 .. 4294967295, never negative;
//   - comparisons are ordered: with NaN on either side every one answers
//     false, equality included; equality is exact, with no tolerance;
//   - the invalid-value markers (INT_MAX, INT_MIN) are plain numbers here;
//     callers filter them first;
//   - NumberDivInt by 0 gives the IEEE result (an infinity, or NaN for 0/0).
//
// Only the operand orders listed are provided. A FormulaNumber also converts
// to double and back, so a mix not listed (a FormulaNumber == a double, say)
// is ambiguous where this header is included: compare m_dValue instead.
#pragma once

#include <cstdint>

#include "app/FormulaNumber.h"
// NumberMinusDouble, DoubleMinusNumber, NumberTimesDouble and NumberTimesInt
// are the formula engine's own (one definition for every includer).
#include "formula/FormulaValues.h"

inline bool operator==(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue == b.m_dValue; }
inline bool operator<(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue < b.m_dValue; }
inline bool operator>(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue > b.m_dValue; }
inline bool operator<=(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue <= b.m_dValue; }
inline bool operator>=(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue >= b.m_dValue; }

inline bool operator<(const FormulaNumber& a, double b) { return a.m_dValue < b; }
inline bool operator<(double a, const FormulaNumber& b) { return a < b.m_dValue; }
inline bool operator>(double a, const FormulaNumber& b) { return a > b.m_dValue; }
inline bool operator<(int32_t a, const FormulaNumber& b) { return static_cast<double>(a) < b.m_dValue; }
inline bool operator>(int32_t a, const FormulaNumber& b) { return static_cast<double>(a) > b.m_dValue; }
inline bool operator>(const FormulaNumber& a, uint32_t b) { return a.m_dValue > static_cast<double>(b); }

inline FormulaNumber IntPlusNumber(int32_t a, const FormulaNumber& b) { return FormulaNumber(a + b.m_dValue); }
inline FormulaNumber IntMinusNumber(int32_t a, const FormulaNumber& b) { return FormulaNumber(a - b.m_dValue); }
inline FormulaNumber NumberDivInt(const FormulaNumber& a, int32_t b) {
    return FormulaNumber(a.m_dValue / static_cast<double>(b));
}
