/*
 * Turns fixed-size level 2 records into one series value per bar. Each evaluator hands WalkRecords
 * a small function that takes one number out of a record by byte offset; those with selectors
 * first evaluate them through ReadSelectors and stop there when arguments are missing. The walk
 * goes from the newest bar to the oldest because both the date search and the price replacement
 * carry state from newer bars. Bars with no matching record are not written.
 */
#include "formula/functions/Level2Statistics.h"

#include <cstring>
#include <functional>
#include <vector>

#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"

namespace {

// Offsets of the groups of four floats and of the single floats.
constexpr int kGroupA = 8, kGroupB = 24, kGroupC = 40, kGroupD = 64, kGroupE = 80, kGroupF = 96;
// The groups take 16 bytes each, and together with these singles fill offsets 8 to 119 without
// overlap: kGroupC runs from 40 to 55, then come the singles at 56 and 60.
constexpr int kAvgBidVol = 56, kAvgBidPrice = 60, kAvgAskVol = 112, kAvgAskPrice = 116;

// Copied as bytes because a record in a BYTE block need not be aligned for float, and reading
// through a cast pointer would break the aliasing rules.
float FloatAt(const uint8_t* record, int offset) {
    float v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

double GroupSum(const uint8_t* record, int group) {
    // Added in single precision, then widened; a double here would change the rounding of the
    // results.
    float sum = 0;
    for (int k = 0; k < 4; ++k) sum += FloatAt(record, group + 4 * k);
    return sum;
}

// Member m of a group: 1, 2, 3 the second to fourth float, 4 the first.
double GroupMember(const uint8_t* record, int group, int m) { return FloatAt(record, group + 4 * (m % 4)); }

// The group N selects for ORDER, ORDERVOL and BIGORDER; -1 for none.
int OrderGroup(double n) {
    // The comparisons are exact: 1.5 selects no group, and -1 makes SumOrMember answer no value.
    if (n == 1) return kGroupB;
    if (n == 2) return kGroupE;
    if (n == 3) return kGroupC;
    if (n == 4) return kGroupF;
    return -1;
}

// M: 0 the sum, 1 to 4 a member; anything else no value.
double SumOrMember(const uint8_t* record, int group, double m) {
    if (group < 0) return InvalidValue;
    if (m == 0) return GroupSum(record, group);
    if (m == 1 || m == 2 || m == 3 || m == 4) return GroupMember(record, group, static_cast<int>(m));
    return InvalidValue;
}

using RecordValue = std::function<double(const uint8_t* record)>;

// The common walk: records go to bars by position (intraday link, or the
// second multi-period unit) or by date, newest bar first. A price function
// (`price`) on the intraday link replaces a price of 0 by the nearest newer
// non-zero price, else by the bar's close x 1000.
FormulaNumber* WalkRecords(FormulaNumber* result, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                           int* status, const RecordValue& value, bool price = false) {
    SetResult(result, InvalidValue);
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source) return result;
    const std::vector<BYTE>* block = source->GetDataBlock(kLevel2HostArray);
    // An empty block, or one that is not a whole number of records, is refused, so the record
    // count below is exact.
    if (!block || block->empty() || block->size() % kLevel2RecordSize != 0) return result;
    const uint8_t* records = block->data();
    const int m = static_cast<int>(block->size() / kLevel2RecordSize);
    const int n = source->GetBarCount();
    FormulaNumber* out = AllocInvalid(series, n > 0 ? n : 0);
    const int L = n - 1;
    const FormulaNumber* dates = source->GetFieldSeries(CVqDataSource::kDate);
    if (L < 0 || !out || !dates) return result;
    const bool linked = source->IsLinkMode(1);
    const bool byPosition = linked || IsMultiPeriodUnit2(source);
    const FormulaNumber* close = source->GetFieldSeries(CVqDataSource::kClose);
    int limit = m;
    // The first search needs a second date to span a range, so it starts with that of the bar
    // before the newest; FindLevel2Record then puts the date of the bar just searched here.
    double otherDate = L > 0 ? dates[L - 1].m_dValue : InvalidValue;
    double lastPrice = 0;
    for (int bar = L; bar >= 0; --bar) {
        // By position, record i belongs to bar i, and bars from m on have none.
        const int i = byPosition ? (bar < m ? bar : -1) : FindLevel2Record(records, limit, dates[bar].m_dValue, otherDate);
        if (i < 0) continue;
        double v = value(records + static_cast<size_t>(i) * kLevel2RecordSize);
        // With no newer non-zero price and a close of 12.5, a price of 0 becomes 12500. Only bars
        // that have a record get here, so a bar without one is not filled.
        if (price && linked) {
            if (v != 0) lastPrice = v;
            else v = lastPrice != 0 ? lastPrice : (close ? close[bar].m_dValue * 1000 : InvalidValue);
        }
        if (HasValue(v)) out[bar].m_dValue = v;
    }
    return SetResult(result, SeriesMarker);
}

// The checks of the functions with selectors: too few arguments or a
// missing node give 0; the selectors are evaluated first.
bool ReadSelectors(int count, double* selectors, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                   FormulaSeries* series, int* status) {
    // 0 is the answer for a refused call; once the selectors are read, WalkRecords replaces it
    // with no value or a series.
    SetResult(result, 0);
    if (TooFewArguments(args, count, status) || MissingNode(args, count)) return false;
    for (int k = 0; k < count; ++k) {
        FormulaSeries copy;
        selectors[k] = EvaluateArgument(formula, args, k, series, copy);
    }
    return true;
}

}  // namespace

bool IsMultiPeriodUnit2(const CVqDataSource* source) {
    int first = 0, second = 0, period = 0;
    source->GetPeriodCode(&first, &second, &period);
    return period == 9 && second == 2;
}

// Searches the records below limit from the back. A record matches on the bar's date or in the
// range between it and otherDate, the later end included: for bar date 110 and otherDate 105,
// dates 106 to 110 match. A hit lowers limit to its index, so a record serves one bar at most and
// later calls see only the records before it; a miss keeps limit. otherDate moves on after a
// search either way.
int FindLevel2Record(const uint8_t* records, int& limit, double barDate, double& otherDate) {
    if (limit <= 0) return -1;
    const double d = barDate, e = otherDate;
    const bool hasOther = HasValue(e);
    for (int i = limit - 1; i >= 0; --i) {
        uint32_t date;
        std::memcpy(&date, records + static_cast<size_t>(i) * kLevel2RecordSize, sizeof date);
        // A 32-bit whole number fits a double exactly, so the equality test below is reliable.
        const double t = date;
        if ((hasOther && t > d && t <= e) || (hasOther && e < d && t > e && t <= d) || t == d) {
            limit = i;
            otherDate = d;
            return i;
        }
    }
    otherDate = d;
    return -1;
}

CORVEL_DECLARE_EVALUATOR(EvalAllAskVol) {
    return WalkRecords(result, formula, args, series, status, [](const uint8_t* r) { return GroupSum(r, kGroupB); });
}
CORVEL_DECLARE_EVALUATOR(EvalAllBidVol) {
    return WalkRecords(result, formula, args, series, status, [](const uint8_t* r) { return GroupSum(r, kGroupE); });
}
CORVEL_DECLARE_EVALUATOR(EvalAvgAskVol) {
    return WalkRecords(result, formula, args, series, status,
                       [](const uint8_t* r) { return double(FloatAt(r, kAvgAskVol)); });
}
CORVEL_DECLARE_EVALUATOR(EvalAvgBidVol) {
    return WalkRecords(result, formula, args, series, status,
                       [](const uint8_t* r) { return double(FloatAt(r, kAvgBidVol)); });
}
CORVEL_DECLARE_EVALUATOR(EvalAvgAskPrice) {
    return WalkRecords(
        result, formula, args, series, status, [](const uint8_t* r) { return double(FloatAt(r, kAvgAskPrice)); },
        true);
}
CORVEL_DECLARE_EVALUATOR(EvalAvgBidPrice) {
    return WalkRecords(
        result, formula, args, series, status, [](const uint8_t* r) { return double(FloatAt(r, kAvgBidPrice)); },
        true);
}

CORVEL_DECLARE_EVALUATOR(EvalOrder) {
    double s[1];
    if (!ReadSelectors(1, s, result, formula, args, series, status)) return result;
    const int group = OrderGroup(s[0]);
    return WalkRecords(result, formula, args, series, status,
                       [group](const uint8_t* r) { return SumOrMember(r, group, 0); });
}

CORVEL_DECLARE_EVALUATOR(EvalOrderVol) {
    double s[2];
    if (!ReadSelectors(2, s, result, formula, args, series, status)) return result;
    const int group = OrderGroup(s[0]);
    const double m = s[1];
    return WalkRecords(result, formula, args, series, status,
                       [group, m](const uint8_t* r) { return SumOrMember(r, group, m); });
}

CORVEL_DECLARE_EVALUATOR(EvalOrderNum) {
    double s[2];
    if (!ReadSelectors(2, s, result, formula, args, series, status)) return result;
    // Any first selector other than 1 takes kGroupD, so there is no -1 case as with OrderGroup.
    const int group = s[0] == 1 ? kGroupA : kGroupD;
    const double m = s[1];
    return WalkRecords(result, formula, args, series, status,
                       [group, m](const uint8_t* r) { return SumOrMember(r, group, m); });
}

CORVEL_DECLARE_EVALUATOR(EvalBigOrder) {
    double s[2];
    if (!ReadSelectors(2, s, result, formula, args, series, status)) return result;
    const int group = OrderGroup(s[0]);
    const double m = s[1];
    return WalkRecords(result, formula, args, series, status, [group, m](const uint8_t* r) {
        if (group < 0 || !(m == 1 || m == 2 || m == 3 || m == 4)) return InvalidValue;
        const float sum = static_cast<float>(GroupSum(r, group));
        if (sum == 0) return InvalidValue;
        // The member's share of its group in percent: floats 10, 20, 30, 40 with m = 1 give the
        // second, 20 of 100, so 20; m = 4 gives the first, so 10.
        return GroupMember(r, group, static_cast<int>(m)) / sum * 100;
    });
}
