/*
 * Turns analysis values into the number and unit texts of a result cell, and turns such texts back
 * into a value for sorting. A value is first divided by the scale that fits its size, then
 * formatted by the column's kind. The way back multiplies by the same unit, so it returns what the
 * texts show, not the value first given.
 */
#include "grid/reports/analysis/AnalysisCells.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/NumberFormat.h"

double ScaleForValue(double value, const char** unit) {
    const double magnitude = std::fabs(value);
    const char* name = "";
    double scale = 1;
    if (magnitude >= 100000000) {
        scale = 100000000;
        name = "亿";
    } else if (magnitude >= 10000) {
        scale = 10000;
        name = "万";
    } else if (magnitude >= 1000) {
        scale = 1000;
        name = "千";
    }
    if (unit) *unit = name;
    return scale;
}

namespace {

// The scaled value times 100, truncated, within 32 bits.
LONG Hundredths(double scaled) {
    // Truncation keeps 1.239 at 123, where the "%.2f" of FormatWithUnit would show 1.24.
    const double hundredths = std::trunc(scaled * 100);
    if (hundredths > 2147483647.0) return 2147483647;
    if (hundredths < -2147483647.0) return -2147483647;
    return static_cast<LONG>(hundredths);
}

}  // namespace

ResultCell FormatAnalysisValue(double value, int kind, long previousClose, long priceUnit) {
    ResultCell cell;
    if (value == kMissingAnalysisValue) return cell;
    switch (kind) {
    case kPriceValue:
    case kScaledValue: {
        const char* unit = "";
        const double scale = ScaleForValue(value, &unit);
        LONG reference = 0;
        // The reference is divided by the value's own scale so that both numbers are compared in
        // one unit: a close of 1050 with price unit 100 and scale 1 gives 1050 hundredths.
        if (kind == kPriceValue && priceUnit > 0)
            reference = Hundredths(static_cast<double>(previousClose) / static_cast<double>(priceUnit) / scale);
        cell.number = FormatSignedLongText(Hundredths(value / scale), reference, 100, 2, kFmtZeroDecimal);
        cell.unit = unit;
        return cell;
    }
    case kIntegerValue: {
        const double whole = std::trunc(value);
        const LONG number = whole > 2147483647.0 ? 2147483647 : whole < -2147483647.0 ? -2147483647 : static_cast<LONG>(whole);
        cell.number = FormatSignedLongText(number, 0, 1, 0, 0);
        return cell;
    }
    default: return FormatWithUnit(value);
    }
}

ResultCell FormatWithUnit(double value) {
    ResultCell cell;
    if (value == kMissingAnalysisValue) return cell;
    const char* unit = "";
    const double scale = ScaleForValue(value, &unit);
    cell.number = CString::Formatted("%.2f", value / scale);
    cell.unit = unit;
    return cell;
}

double ResultCellValue(const ResultCell& cell, bool stripColons) {
    if (cell.flag != 0) return 0;
    std::string number = cell.number.str();
    // Without its colons "14:30" reads as 1430, which keeps times in order; strtod would stop at
    // the colon.
    if (stripColons) std::erase(number, ':');
    const double value = std::strtod(number.c_str(), nullptr);
    if (cell.unit.IsEmpty()) return value;
    // Digits dropped by the text stay lost: 12345 shown as "1.23" and "万" comes back as 12300.
    if (cell.unit == "亿") return value * 100000000;
    if (cell.unit == "万") return value * 10000;
    if (cell.unit == "千") return value * 1000;
    return 0;
}
