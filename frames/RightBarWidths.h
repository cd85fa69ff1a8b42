// The right bar's widths by market class (market type & 0xF000): stocks,
// Hong Kong, futures, foreign markets and foreign exchange each keep the size
// the bar last had for them. They live in section "右小图宽度" of the main
// profile, one key per class in decimal ("4096", "16384" ...), each an 8-byte
// record (cx then cy, 32 bits each) in the profile's nibble-letter form.
// A stored size outside 1-4096 on either axis is not taken.
#pragma once

#include <map>

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class RightBarWidths {
public:
    static constexpr const char* kSection = "右小图宽度";
    static constexpr int kLargest = 4096;

    static WORD ClassOf(int marketType) { return static_cast<WORD>(marketType & 0xF000); }
    static bool IsUsable(const CSize& size) {
        return size.cx >= 1 && size.cx <= kLargest && size.cy >= 1 && size.cy <= kLargest;
    }

    // Replaces the table with the profile's section.
    void Load(const char* profile);
    // Writes every class of the table into the profile.
    void Save(const char* profile) const;
    // Stores the size under the market's class, replacing what it had.
    void Set(int marketType, const CSize& size) { m_sizes[ClassOf(marketType)] = size; }
    // The size of the market's class, or null.
    const CSize* Find(int marketType) const;
    bool IsEmpty() const { return m_sizes.empty(); }
    const std::map<WORD, CSize>& Entries() const { return m_sizes; }

private:
    std::map<WORD, CSize> m_sizes;
};
