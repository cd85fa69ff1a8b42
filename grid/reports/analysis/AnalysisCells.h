// The result cells of the analysis reports: one text pair per value (the
// number and its unit, 亿/万/千 or none) as the report shows it, and the
// way back from the texts to a value for sorting.
#pragma once

#include <cstdint>
#include <map>

#include "platform/CString.h"

// How a result column's values are shown.
enum AnalysisColumnKind : int {
    kPlainValue = 0,   // "%.2f" with a unit
    kPriceValue = 1,   // scaled, signed against the previous close
    kScaledValue = 2,  // scaled, signed against 0
    kIntegerValue = 3, // signed integer, no unit
};

struct ResultCell {
    uint8_t flag = 0;  // 0: a value; any other counts as 0 when sorting
    CString number;
    CString unit;
};
using RowValueMap = std::map<int, ResultCell>;

// The program-wide marker of a missing value.
constexpr double kMissingAnalysisValue = 2147483647.0;

// The divisor and unit of a value: 1e8 "亿", 1e4 "万", 1e3 "千", else 1 and
// no unit.
double ScaleForValue(double value, const char** unit);

// A value of a column of the kind. previousClose and priceUnit give the
// price kind its sign reference (the previous close in the stock's price
// units); the other kinds ignore them.
ResultCell FormatAnalysisValue(double value, int kind, long previousClose, long priceUnit);

// A number cell as "%.2f" of the scaled value and its unit; the missing
// value gives empty texts.
ResultCell FormatWithUnit(double value);

// The value of a cell read back from its texts: the number times its unit
// (亿, 万, 千); a flagged cell or an unknown unit gives 0. With stripColons
// the number's ':' characters are dropped first (time texts).
double ResultCellValue(const ResultCell& cell, bool stripColons = false);
