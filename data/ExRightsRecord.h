// ExRightsRecord: one ex-rights event of a stock (bonus shares, rights issue,
// dividend) as the ex-rights map keeps it in memory. The factor and offset
// are derived from the four stored values: a price before the event is
// brought to the level after it as (price + offset) / factor, a price on or
// after it back to the level before as price * factor - offset; volumes
// scale by the factor. Only records whose mark is 1 adjust bars.
#pragma once

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct ExRightsRecord {
    uint8_t m_byKind;      // mark: 1 when in use
    int32_t m_nDate;       // yyyymmdd
    float m_fMultiplier;   // factor: 1 + bonus + rights (1 when that sum is 0)
    float m_fAddend;       // offset: rights * rights price - dividend
    float m_fBonus;        // bonus shares per share
    float m_fRights;       // rights shares per share
    float m_fRightsPrice;  // rights issue price
    float m_fDividend;     // cash dividend per share
};
static_assert(sizeof(ExRightsRecord) == 29);
#pragma pack(pop)

// A stock's list as the ex-rights map keeps it: pointers to records that
// the map owns, in file order.
using ExRightsList = std::vector<ExRightsRecord*>;
