#include "app/OutputLine.h"

#include "app/NumberArrayCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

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
    m_nCount = 0;
    m_nCapacity = 0;
}

void COutputLine::Adopt(FormulaNumber* values, int count) {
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
    if (m_nCapacity >= count && m_pValues) {
        m_nCount = count;
        return;
    }
    FreeValues();
    // Without a releaser FreeValues keeps the old pointer: never reuse it for
    // the larger capacity.
    m_pValues = nullptr;
    if (count > INT32_MAX - 1000) return;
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
    FormulaNumber::Fill(m_pValues, capacity, InvalidFormulaValue);
}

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
        out += "ll";
    }
    return out;
}
}  // namespace

CString COutputLine::FormatValue(const FormulaNumber& value) const {
    if (value.m_pAttached && value.m_pAttached->m_pText) return *value.m_pAttached->m_pText;
    const double v = value.m_dValue;
    if (v == InvalidFormulaValue) return CString();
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
thread_local bool t_freedArraysGone = false;  // trivial: readable after the thread's objects are gone

// Arrays that buffers of this thread freed, kept for the next buffer of the
// same capacity: a data source makes its field arrays afresh for every
// stock a chart opens, and a fresh array of that size costs the allocator
// and fresh pages from the kernel. A kept array holds no attachment.
class FreedArrays {
public:
    ~FreedArrays() {
        t_freedArraysGone = true;
        for (const Item& item : m_items) delete[] item.values;
    }
    FormulaNumber* Take(int capacity) {
        for (size_t i = m_items.size(); i-- > 0;) {
            if (m_items[i].capacity != capacity) continue;
            FormulaNumber* values = m_items[i].values;
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            return values;
        }
        return nullptr;
    }
    // Notes an array handed out without attachments: while no item anywhere
    // gets one (AttachmentCount), giving it back needs no pass over it.
    void NoteClean(const FormulaNumber* values, int capacity) {
        if (capacity < kMinimum || capacity > kMaximum) return;
        if (m_clean.size() >= kMaxClean) m_clean.erase(m_clean.begin());
        m_clean.push_back({values, AttachmentCount()});
    }
    // False when the array is not kept (the caller deletes it).
    bool Give(FormulaNumber* values, int capacity) {
        if (capacity < kMinimum || capacity > kMaximum) return false;
        if (!TakeIfClean(values))
            for (int i = 0; i < capacity; ++i) values[i].ReleaseAttached();
        if (m_items.size() >= kMaxArrays) {
            delete[] m_items.front().values;
            m_items.erase(m_items.begin());
        }
        m_items.push_back({values, capacity});
        return true;
    }

private:
    // True when the array is known to be without attachments still; forgets
    // it either way.
    bool TakeIfClean(const FormulaNumber* values) {
        for (size_t i = m_clean.size(); i-- > 0;) {
            if (m_clean[i].values != values) continue;
            const bool clean = m_clean[i].attachments == AttachmentCount();
            m_clean.erase(m_clean.begin() + static_cast<std::ptrdiff_t>(i));
            return clean;
        }
        return false;
    }

    static constexpr int kMinimum = 2048;     // smaller ones cost the allocator little
    static constexpr int kMaximum = 1 << 16;  // at most 16 MB kept per thread
    static constexpr size_t kMaxArrays = 16;  // the fields of a source or two
    static constexpr size_t kMaxClean = 64;   // the buffers of a few sources
    struct Item {
        FormulaNumber* values;
        int capacity;
    };
    struct Clean {
        const FormulaNumber* values;
        uint64_t attachments;
    };
    std::vector<Item> m_items;
    std::vector<Clean> m_clean;
};

// Null once the thread's objects are destroyed.
FreedArrays* Freed() {
    static thread_local FreedArrays arrays;
    return t_freedArraysGone ? nullptr : &arrays;
}

// An array of count items without value or attachment.
FormulaNumber* NewNumbers(int count) {
    if (count <= 0) return nullptr;
    FreedArrays* freed = Freed();
    FormulaNumber* values = freed ? freed->Take(count) : nullptr;
    if (values) {
        for (int i = 0; i < count; ++i) values[i].m_dValue = InvalidFormulaValue;
    } else {
        values = new (std::nothrow) FormulaNumber[static_cast<size_t>(count)];
    }
    if (values && freed) freed->NoteClean(values, count);
    return values;
}

// Deletes an array of count items made by NewNumbers, or keeps it.
void DeleteNumbers(FormulaNumber* values, int count) {
    if (!values) return;
    FreedArrays* freed = Freed();
    if (!freed || !freed->Give(values, count)) delete[] values;
}
void SetInvalid(FormulaNumber* values, int from, int to) {
    for (int i = from; i < to; ++i) {
        values[i].ReleaseAttached();
        values[i].m_dValue = InvalidFormulaValue;
    }
}
}  // namespace

FormulaNumber* CValueBuffer::Create(int count, int previousCount, int capacityHint) {
    Free();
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
    return Resize(count, previousCount, FALSE);
}

FormulaNumber* CValueBuffer::Resize(int count, int previousCount, BOOL keep) {
    if (count < 1 || count > INT32_MAX - 1800) return nullptr;
    // The caller's previous count is trusted only while the array holds count.
    if (count != previousCount || !m_pValues || m_nCapacity < count) {
        if (keep) {
            const int oldCount = m_nCount;
            if (m_nCapacity < count || !m_pValues) {
                const int capacity = m_nCapacity < count ? count + 1800 : m_nCapacity;
                FormulaNumber* fresh = NewNumbers(capacity);
                if (!fresh) return nullptr;
                if (m_pValues) {
                    const int kept = oldCount < count ? oldCount : 0;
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
