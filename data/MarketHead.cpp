/*
 * Stores and restores a market head field by field, in the same order and widths on both sides.
 * The struct cannot be copied whole: alignment padding makes it larger than the stored 32 + 60 *
 * 80 + 60 * 20 + 60 * 4 = 6272 bytes.
 */
#include "data/MarketHead.h"

#include <cstring>

void MarketHead::Encode(ByteWriter& out) const {
    out.Bytes(m_szName, sizeof(m_szName));
    out.U16(m_wMarketType);
    out.U32(m_dwCrc);
    out.I32(m_lDate);
    out.Write(m_nKindCount);
    for (const MarketKindInfo& kind : m_kinds) out.Write(kind);
    out.Bytes(m_szCategoryNames, sizeof(m_szCategoryNames));
    for (int32_t id : m_categoryIds) out.I32(id);
}

bool MarketHead::Decode(ByteReader& in) {
    if (!in.CanRead(kStoredSize)) {
        in.Skip(kStoredSize);
        return false;
    }
    in.ReadBytes(m_szName, sizeof(m_szName));
    m_wMarketType = in.U16();
    m_dwCrc = in.U32();
    m_lDate = in.I32();
    m_nKindCount = in.I16();
    for (MarketKindInfo& kind : m_kinds) kind = in.Read<MarketKindInfo>();
    in.ReadBytes(m_szCategoryNames, sizeof(m_szCategoryNames));
    for (int32_t& id : m_categoryIds) id = in.I32();
    return true;
}
