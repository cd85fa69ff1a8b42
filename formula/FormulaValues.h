// Small value helpers shared by the operator evaluators, the built-in
// functions and the value classes: the engine's special numbers, the first
// bar an evaluator computes, clean-up of values that are not numbers,
// filling of value arrays, plain FormulaNumber arithmetic and comparisons.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "app/FormulaNumber.h"
#include "platform/WinTypes.h"

class FormulaSeries;

inline constexpr double InvalidValue = InvalidFormulaValue;  // 0x7FFFFFFF
inline constexpr double SeriesMarker = SeriesResultMarker;   // 0x5FFFFFFF
inline constexpr double NoValue = UnsetFormulaValue;          // 0x80000000 as i32

// Any number but the no-value mark (a NaN counts as a value).
inline bool HasValue(double v) { return v != InvalidValue; }

inline double GetInvalidValue() { return InvalidValue; }
inline double GetSeriesMarker() { return SeriesMarker; }
inline double GetNoValue() { return NoValue; }

// First bar to compute: end - 300 when the range starts after bar 0 and ends
// beyond bar 300; else the default.
int StartIndex(const FormulaSeries* series, int defaultIndex);
int GetCalcStartIndex(const FormulaSeries* series, int defaultIndex);

// NaN with the sign bit or -inf becomes 0 (result 1); anything else stays (0).
int FixNotANumber(FormulaNumber* number);
int ZeroIfNegativeNonFinite(FormulaNumber* number);
// The same rule on a plain double, inline for per-bar loops.
inline double ZeroedIfNegativeNonFinite(double v) {
    return ((v != v && std::signbit(v)) || v == -std::numeric_limits<double>::infinity()) ? 0.0 : v;
}

double FirstValidValue(const FormulaNumber* values, int limit, int count);
void FillScalar(FormulaNumber* values, int count, const FormulaNumber& number);
void ReleaseAndFill(FormulaNumber* values, int count, const FormulaNumber& number);
void FillInvalidInts(int32_t* values, int count);
void FillInvalidFloats(float* values, int count);
void SetIfZero(int32_t* word, int32_t value);

// Record of a count and seven floats.
struct SevenValues {
    int32_t m_nCount;
    float m_fValues[7];
};
int CheckSevenValues(const SevenValues* record);
BOOL IsMultiPeriodRecord(const int32_t* record);
inline void NotifyHook(void*) {}

// Binary search among records sorted by a leading signed 32-bit key;
// `records` points at recordCount records of 40 / 46 bytes.
int FindRecordByKey40(const void* records, int first, int recordCount, int32_t key);
int FindRecordByKey46(const void* records, int first, int recordCount, int32_t key);

// Number helpers of the built-in functions.
inline BOOL IsNotBelow(const FormulaNumber& number, int value) { return static_cast<double>(value) >= number.m_dValue; }
inline void ScaleNumber(FormulaNumber* out, int value, double factor) { out->AssignValue(FormulaNumber(value * factor)); }
float LogOfFloat(float value);

// Plain arithmetic and comparisons on the doubles (the invalid value is not
// treated specially; evaluators test validity first).
inline FormulaNumber NumberPlusNumber(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue + b.m_dValue; }
inline FormulaNumber NumberMinusDouble(const FormulaNumber& a, double d) { return a.m_dValue - d; }
inline FormulaNumber DoubleMinusNumber(double d, const FormulaNumber& a) { return d - a.m_dValue; }
inline FormulaNumber NumberTimesDouble(const FormulaNumber& a, double d) { return a.m_dValue * d; }
inline FormulaNumber DoubleTimesNumber(double d, const FormulaNumber& a) { return d * a.m_dValue; }
inline FormulaNumber NumberTimesNumber(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue * b.m_dValue; }
inline FormulaNumber NumberTimesInt(const FormulaNumber& a, int n) { return a.m_dValue * n; }
inline FormulaNumber NumberDividedByInt(const FormulaNumber& a, int n) { return a.m_dValue / n; }
inline FormulaNumber NumberDividedByDouble(const FormulaNumber& a, double d) { return a.m_dValue / d; }
inline bool NumberLessThanNumber(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue < b.m_dValue; }
inline bool NumberGreaterThanNumber(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue > b.m_dValue; }
inline bool NumberLessOrEqualNumber(const FormulaNumber& a, const FormulaNumber& b) { return a.m_dValue <= b.m_dValue; }
inline bool NumberLessThanDouble(const FormulaNumber& a, double d) { return a.m_dValue < d; }
inline bool NumberAtLeastDouble(const FormulaNumber& a, double d) { return a.m_dValue >= d; }
inline bool DoubleGreaterThan(const FormulaNumber& a, double d) { return a.m_dValue > d; }
inline bool NumberGreaterThanInt(const FormulaNumber& a, int n) { return a.m_dValue > n; }
inline bool NumberEqualsDouble(const FormulaNumber& a, double d) { return a.m_dValue == d; }
inline bool DoubleEqualsNumber(double d, const FormulaNumber& a) { return d == a.m_dValue; }
inline bool NumberNotEqualsDouble(const FormulaNumber& a, double d) { return a.m_dValue != d; }
inline bool DoubleEqualsInt(const FormulaNumber& a, int n) { return a.m_dValue == static_cast<double>(n); }
inline bool NumberIsZero(const FormulaNumber& a) { return a.m_dValue == 0.0; }
