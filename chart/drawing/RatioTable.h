// The ratio table of the ratio-based drawing tools: twelve doubles, of
// which an entry counts only when it is above 0 (positive entries are
// expected first: the tools address entries by position). The tool's
// constructor sets its defaults, then the profile's "Percent" list may
// replace the whole table; the archive holds the twelve doubles (96 bytes).
#pragma once

#include <initializer_list>

#include "platform/WinTypes.h"

class CArchive;

struct CRatioTable {
    static constexpr int kEntries = 12;
    double m_values[kEntries] = {};

    void SetDefaults(std::initializer_list<double> values);
    // The profile's list of the tag, when present.
    void LoadFromProfile(const char* tag);
    // The number of entries above 0.
    int ActiveCount() const;
    void Serialize(CArchive& ar);
    double operator[](int i) const { return i >= 0 && i < kEntries ? m_values[i] : 0.0; }
    double& At(int i) { return m_values[i]; }
};
