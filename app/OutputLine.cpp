/*
 * Stores arrays of formula numbers for output lines and data-source fields, and turns values into
 * integers, text or percentages. COutputLine gets its array through the installed value allocator
 * and gives it back only while a releaser is installed; CValueBuffer uses its own maker. Both draw
 * on the number array cache. Capacity is the allocated length and count the part in use, so
 * Reserve and Resize can grow within capacity without a new array.
 */
#include "app/OutputLine.h"

#include "app/NumberArrayCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/NumericUtil.h"

COutputLine::COutputLine() { m_Lower = UnsetFormulaValue; m_Upper = InvalidFormulaValue; }

COutputLine::~COutputLine() {
    FreeValues();
    FreeFormat();
    FreeExtras();
}

void COutputLine::FreeValues() {
    if (m_pValues && GetValueReleaser()) {
        GiveCachedNumbers(m_pValues, m_nCapacity);
        m_pValues = nullptr;
    }
    // These drop to zero even when no releaser is installed and the pointer stays, so the capacity
    // checks in GetIntAt and GetChangePercent treat the line as empty.
    m_nCount = 0;
    m_nCapacity = 0;
}

void COutputLine::Adopt(FormulaNumber* values, int count) {
    // The old array goes first, so values must not be the array this line already holds. With a
    // count of 0 or less the line stays empty and does not take values over.
    FreeValues();
    m_pValues = count > 0 ? values : nullptr;
    m_nCount = m_nCapacity = m_pValues ? count : 0;
}

void COutputLine::Reserve(int count, int previousCount) {
    if (count < 1) {
        FreeValues();
        return;
    }
    // The caller's previous count is trusted only while the array holds count.
    if (count == previousCount && m_pValues && m_nCapacity >= count) return;
    // Only the count changes here; the items keep what they held and are not reset to
    // InvalidFormulaValue.
    if (m_nCapacity >= count && m_pValues) {
        m_nCount = count;
        return;
    }
    FreeValues();
    // Without a releaser FreeValues keeps the old pointer: never reuse it for
    // the larger capacity.
    m_pValues = nullptr;
    if (count > INT32_MAX - 1000) return;
    // The spare items let a line grow in place: Reserve for 500 allocates 1500, and a later
    // Reserve for 1500 keeps the array and its values.
    const int capacity = count + 1000;
    if (GetValueAllocator()) {
        m_pValues = TakeCachedNumbers(capacity);
        if (!m_pValues) m_pValues = static_cast<FormulaNumber*>(AllocFormulaValue(capacity, kAllocNumbers));
    }
    if (!m_pValues) {
        // No allocator or no memory: an empty line, never a count over null.
        m_nCount = 0;
        m_nCapacity = 0;
        return;
    }
    m_nCapacity = capacity;
    m_nCount = count;
    // The whole capacity is filled, not just count, because a later Reserve may raise the count
    // over these items without touching them.
    FormulaNumber::Fill(m_pValues, capacity, InvalidFormulaValue);
}

// The index is checked against capacity, not count. An item without value gives 0, while a number
// outside the int range gives INT_MIN: 3.9 becomes 3 and 3e9 becomes INT_MIN.
int COutputLine::GetIntAt(int i) const {
    if (!m_pValues || i < 0 || i >= m_nCapacity) return 0;
    const double v = m_pValues[i].m_dValue;
    if (v == InvalidFormulaValue) return 0;
    return TruncateToInt32(v);
}

void COutputLine::ResetRange() {
    m_Upper = InvalidFormulaValue;
    m_Lower = UnsetFormulaValue;
}

void COutputLine::SetExtraValue(int32_t code, double value) {
    if (!m_pExtras) m_pExtras = new std::map<int32_t, LineExtra*>;
    auto it = m_pExtras->find(code);
    if (it != m_pExtras->end()) {
        it->second->m_dValue = value;
        return;
    }
    (*m_pExtras)[code] = new LineExtra{code, value};
}

LineExtra* COutputLine::FindExtra(int32_t code) const {
    if (!m_pExtras) return nullptr;
    auto it = m_pExtras->find(code);
    return it == m_pExtras->end() ? nullptr : it->second;
}

void COutputLine::FreeExtras() {
    if (!m_pExtras) return;
    for (auto& entry : *m_pExtras) delete entry.second;
    delete m_pExtras;
    m_pExtras = nullptr;
}

void COutputLine::SetFormat(const char* text) {
    FreeFormat();
    m_pFormat = static_cast<CString*>(AllocFormulaValue(1, kAllocEmptyText));
    if (m_pFormat && text) *m_pFormat = text;
}

void COutputLine::FreeFormat() {
    if (m_pFormat && GetValueReleaser()) {
        FreeFormulaValue(m_pFormat, kAllocEmptyText);
        m_pFormat = nullptr;
    }
}

// Walks the format once and accepts a single conversion, since FormatValue passes exactly one
// value to snprintf. "%8.2f%%" returns f; "%d %d", "%s", "%*d" and a text without any conversion
// return 0.
char CheckValueFormat(const char* format) {
    if (!format) return 0;
    char conversion = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        if (conversion) return 0;  // a second conversion
        while (*p && std::strchr("-+ #0", *p)) ++p;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
            if (++digits > 3) return 0;
        if (*p == '.') {
            ++p;
            for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
                if (++digits > 3) return 0;
        }
        if (!*p || !std::strchr("diefgEG", *p)) return 0;
        conversion = *p;
    }
    return conversion;
}

namespace {
// Rewrites the one d/i conversion of a checked format to take a 64-bit value.
std::string WidenIntegerConversion(const char* format) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        out += *p;
        if (*p != '%') continue;
        if (p[1] == '%') {
            out += *++p;
            continue;
        }
        while (p[1] && !std::strchr("di", p[1])) out += *++p;
        // The d or i itself is copied by the next turn of the loop, so "%05d" comes out as
        // "%05lld".
        out += "ll";
    }
    return out;
}
}  // namespace

CString COutputLine::FormatValue(const FormulaNumber& value) const {
    if (value.m_pAttached && value.m_pAttached->m_pText) return *value.m_pAttached->m_pText;
    const double v = value.m_dValue;
    if (v == InvalidFormulaValue) return CString();
    // A checked width may reach 999, more than this buffer holds; snprintf then cuts the text at
    // 511 characters.
    char buffer[512];
    const char conversion = (m_pFormat && m_pFormat->Find('%') >= 0) ? CheckValueFormat(*m_pFormat) : 0;
    if (conversion == 'd' || conversion == 'i') {
        const std::string wide = WidenIntegerConversion(*m_pFormat);
        std::snprintf(buffer, sizeof buffer, wide.c_str(), static_cast<long long>(TruncateToInt64(v)));
    } else if (conversion) {
        std::snprintf(buffer, sizeof buffer, m_pFormat->GetString(), v);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.3f", v);
    }
    return CString(buffer);
}

// Takes the first usable value in [first, end) as the base and measures the highest and lowest
// usable values against it. Values 10, 12, 9 give high 20 and low -10. The range is clipped to the
// capacity, and on FALSE high and low are left untouched.
BOOL COutputLine::GetChangePercent(int first, int end, double* high, double* low) const {
    if (!m_pValues) return FALSE;
    if (first < 0) first = 0;
    if (end > m_nCapacity) end = m_nCapacity;
    auto usable = [](double v) { return v != InvalidFormulaValue && v != UnsetFormulaValue; };
    int i = first;
    while (i < end && !usable(m_pValues[i].m_dValue)) ++i;
    if (i >= end) return FALSE;
    const double base = m_pValues[i].m_dValue;
    if (std::fabs(base) <= 0.001) return FALSE;
    double maximum = base, minimum = base;
    for (++i; i < end; ++i) {
        const double v = m_pValues[i].m_dValue;
        if (!usable(v)) continue;
        if (v > maximum) maximum = v;
        if (v < minimum) minimum = v;
    }
    if (high) *high = (maximum - base) * 100 / base;
    if (low) *low = (minimum - base) * 100 / base;
    return TRUE;
}

// --- CValueBuffer --------------------------------------------------------------

namespace {
// An array of count items without value or attachment. A data source makes
// its field arrays afresh for every stock a chart opens: an array a buffer
// of this thread freed serves the next buffer of the same capacity
// (NumberArrayCache.h).
// Items before `from` keep what a reused array held (the caller writes them).
FormulaNumber* NewNumbers(int count, int from = 0) {
    if (count <= 0) return nullptr;
    FormulaNumber* values = TakeCachedNumbers(count, kOwnNumberMaker);
    if (values) {
        for (int i = std::max(from, 0); i < count; ++i) values[i].m_dValue = InvalidFormulaValue;
        return values;
    }
    values = static_cast<FormulaNumber*>(kOwnNumberMaker.allocator(count, kAllocNumbers));
    NoteCleanNumbers(values, count);
    return values;
}

// Deletes an array of count items made by NewNumbers, or keeps it.
void DeleteNumbers(FormulaNumber* values, int count) { GiveCachedNumbers(values, count, kOwnNumberMaker); }
void SetInvalid(FormulaNumber* values, int from, int to) {
    for (int i = from; i < to; ++i) {
        values[i].ReleaseAttached();
        values[i].m_dValue = InvalidFormulaValue;
    }
}
}  // namespace

FormulaNumber* CValueBuffer::Create(int count, int previousCount, int capacityHint) {
    Free();
    // A hint below count is added to it: count 1000 with hint 500 gives 1500, with hint 2000 it
    // gives 2000. The sum is formed in 64 bits and capped so that it cannot overflow.
    m_nCapacity = capacityHint < count ? static_cast<int>(std::min<int64_t>(int64_t{capacityHint} + count, INT32_MAX))
                                       : capacityHint;
    m_pValues = NewNumbers(m_nCapacity);
    if (!m_pValues) m_nCapacity = 0;
    m_nCount = 0;
    // Fresh items are already without value and attachment: no second pass.
    if (m_pValues && count >= 1 && count <= INT32_MAX - 1800 && count <= m_nCapacity) {
        m_nCount = count;
        return m_pValues;
    }
    // Reached, for instance, after a failed allocation, where Resize tries again with count + 1800
    // items, or for a count below 1, where Resize returns null but an array sized from the hint
    // stays.
    return Resize(count, previousCount, FALSE);
}

FormulaNumber* CValueBuffer::CreateForOverwrite(int count, int capacityHint) {
    if (count < 1 || count > INT32_MAX - 1800) return Create(count, 0, capacityHint);
    Free();
    m_nCapacity = capacityHint < count ? static_cast<int>(std::min<int64_t>(int64_t{capacityHint} + count, INT32_MAX))
                                       : capacityHint;
    m_pValues = NewNumbers(m_nCapacity, count);
    m_nCapacity = m_pValues ? m_nCapacity : 0;
    m_nCount = m_pValues ? count : 0;
    return m_pValues;
}

// When previousCount equals count and the array is large enough, the items are reset in place
// whatever keep says. Otherwise keep preserves values only if count exceeds m_nCount; an equal or
// smaller count leaves all count items without value. A count out of range returns null and
// changes nothing.
FormulaNumber* CValueBuffer::Resize(int count, int previousCount, BOOL keep) {
    if (count < 1 || count > INT32_MAX - 1800) return nullptr;
    // The caller's previous count is trusted only while the array holds count.
    if (count != previousCount || !m_pValues || m_nCapacity < count) {
        if (keep) {
            const int oldCount = m_nCount;
            if (m_nCapacity < count || !m_pValues) {
                // Free leaves the capacity in place, so a freed buffer asks for its former
                // capacity again. Growth adds 1800 spare items: 5000 over a capacity of 3000 gives
                // 6800.
                const int capacity = m_nCapacity < count ? count + 1800 : m_nCapacity;
                FormulaNumber* fresh = NewNumbers(capacity);
                // The old array has not been released yet, so a failure here loses nothing.
                if (!fresh) return nullptr;
                if (m_pValues) {
                    const int kept = oldCount < count ? oldCount : 0;
                    // Only the numbers move over; attachments are not carried to the new array.
                    for (int i = 0; i < kept; ++i) fresh[i].m_dValue = m_pValues[i].m_dValue;
                    DeleteNumbers(m_pValues, m_nCapacity);
                } else {
                    SetInvalid(fresh, 0, count);
                }
                m_pValues = fresh;
                m_nCapacity = capacity;
            } else if (oldCount < count) {
                SetInvalid(m_pValues, oldCount, count);
            } else {
                SetInvalid(m_pValues, 0, count);
            }
            m_nCount = count;
            return m_pValues;
        }
        if (m_nCapacity < count || !m_pValues) {
            const int capacity = m_nCapacity < count ? count + 1800 : m_nCapacity;
            DeleteNumbers(m_pValues, m_nCapacity);
            m_pValues = NewNumbers(capacity);
            m_nCapacity = m_pValues ? capacity : 0;
            if (!m_pValues) {
                m_nCount = 0;
                return nullptr;
            }
        }
        m_nCount = count;
    }
    SetInvalid(m_pValues, 0, count);
    return m_pValues;
}

void CValueBuffer::Free() {
    DeleteNumbers(m_pValues, m_nCapacity);
    m_pValues = nullptr;
    m_nCount = 0;
}
