/*
 * Picks the first bar to compute, cleans and fills value arrays, checks small records and searches
 * sorted ones. The functions keep no state and work on the caller's memory; most accept a null
 * pointer and then do nothing or return a neutral result. The invalid mark is an ordinary finite
 * number, so validity is tested by equality with it.
 */
#include "formula/FormulaValues.h"

#include <cmath>
#include <cstring>

#include "app/FormulaSeries.h"

int StartIndex(const FormulaSeries* series, int defaultIndex) {
    // With m_nFirst 50 and m_nEnd 1000 the start is 700; with m_nFirst 0 the default is used
    // however long the series is.
    if (series && series->m_nFirst > 0 && series->m_nEnd > 300) return series->m_nEnd - 300;
    return defaultIndex;
}

int GetCalcStartIndex(const FormulaSeries* series, int defaultIndex) { return StartIndex(series, defaultIndex); }

int FixNotANumber(FormulaNumber* number) {
    if (!number) return 0;
    const double v = number->m_dValue;
    // The sign bit alone is not enough, since ordinary negative numbers carry it too; hence the
    // isnan test beside it.
    if ((std::isnan(v) && std::signbit(v)) || (std::isinf(v) && v < 0)) {
        number->m_dValue = 0.0;
        return 1;
    }
    return 0;
}

int ZeroIfNegativeNonFinite(FormulaNumber* number) { return FixNotANumber(number); }

double FirstValidValue(const FormulaNumber* values, int limit, int count) {
    if (!values) return InvalidValue;
    const int n = limit < count ? limit : count;
    for (int i = 0; i < n; ++i)
        if (values[i].m_dValue != InvalidValue) return values[i].m_dValue;
    return InvalidValue;
}

void FillScalar(FormulaNumber* values, int count, const FormulaNumber& number) {
    FormulaNumber::Fill(values, count, number.m_dValue);
}

void ReleaseAndFill(FormulaNumber* values, int count, const FormulaNumber& number) {
    FormulaNumber::Fill(values, count, number.m_dValue);
}

void FillInvalidInts(int32_t* values, int count) {
    if (!values) return;
    for (int i = 0; i < count; ++i) values[i] = 0x7FFFFFFF;
}

void FillInvalidFloats(float* values, int count) {
    if (!values) return;
    // A float cannot hold 2147483647 exactly and stores 2147483648, so readers must compare with
    // the mark cast to float.
    for (int i = 0; i < count; ++i) values[i] = static_cast<float>(InvalidValue);
}

void SetIfZero(int32_t* word, int32_t value) {
    if (word && *word == 0) *word = value;
}

// Gives 32 at the first non-zero value below 0.0000001, which includes every negative one, 1 when
// the non-zero values differ in number from m_nCount, and 0 when they agree.
int CheckSevenValues(const SevenValues* record) {
    if (!record) return 0;
    int nonZero = 0;
    for (float f : record->m_fValues) {
        if (f == 0.0f) continue;
        if (f < 0.0000001f) return 32;
        ++nonZero;
    }
    return nonZero != record->m_nCount ? 1 : 0;
}

BOOL IsMultiPeriodRecord(const int32_t* record) { return record && record[0] == 9; }

namespace {
// Needs keys in ascending order. The result counts from the start of the array, not from first;
// among equal keys it may be any of them.
int FindRecordByKey(const void* records, int first, int recordCount, int32_t key, size_t recordSize) {
    if (!records) return -1;
    int lo = first, hi = recordCount - 1;
    if (lo < 0) lo = 0;
    const auto* bytes = static_cast<const unsigned char*>(records);
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        int32_t k;
        // The key is copied out because 46-byte records leave it unaligned: record 1 starts at
        // byte 46.
        std::memcpy(&k, bytes + static_cast<size_t>(mid) * recordSize, sizeof k);
        if (k == key) return mid;
        if (k < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}
}  // namespace

int FindRecordByKey40(const void* records, int first, int recordCount, int32_t key) {
    return FindRecordByKey(records, first, recordCount, key, 40);
}

int FindRecordByKey46(const void* records, int first, int recordCount, int32_t key) {
    return FindRecordByKey(records, first, recordCount, key, 46);
}

float LogOfFloat(float value) { return std::log(value); }
