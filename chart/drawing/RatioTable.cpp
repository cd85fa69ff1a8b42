/*
 * Holds a fixed number of ratios filled from defaults, a profile or an archive; entries above 0
 * count as active.
 */
#include "chart/drawing/RatioTable.h"

#include <algorithm>
#include <cmath>

#include "chart/drawing/DrawLineBase.h"
#include "platform/Archive.h"

void CRatioTable::SetDefaults(std::initializer_list<double> values) {
    std::fill(std::begin(m_values), std::end(m_values), 0.0);
    int i = 0;
    for (double v : values)
        if (i < kEntries) m_values[i++] = v;
}

void CRatioTable::LoadFromProfile(const char* tag) { CDrawLineBase::LoadPercents(tag, m_values, kEntries); }

int CRatioTable::ActiveCount() const {
    return static_cast<int>(std::count_if(std::begin(m_values), std::end(m_values), [](double v) { return v > 0; }));
}

void CRatioTable::Serialize(CArchive& ar) {
    // No count is stored, so changing kEntries changes the archive layout. A non-finite value
    // throws after the entries before it have been replaced.
    for (double& v : m_values) {
        if (ar.IsStoring()) {
            ar << v;
            continue;
        }
        ar >> v;
        if (!std::isfinite(v)) throw CArchiveException(CArchiveException::badIndex, "drawing ratio");
    }
}
