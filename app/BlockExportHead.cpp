/*
 * Resets, saves and loads the packed header of a block export. Both directions must handle the
 * members in the same order, since nothing written marks where a field begins.
 */
#include "app/BlockExportHead.h"

#include <cstring>

#include "platform/Archive.h"

void CBlockExportHead::Init() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    // Has to follow the memset, which would wipe it.
    m_lValues[1] = 1;
}

void CBlockExportHead::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.Write(m_szName, sizeof(m_szName));
        for (int i = 0; i < kValueCount; ++i) ar << static_cast<LONG>(m_lValues[i]);
        ar.Write(m_szText, sizeof(m_szText));
        return;
    }
    CBlockExportHead loaded;
    ar.ReadExact(loaded.m_szName, sizeof(loaded.m_szName));
    for (int i = 0; i < kValueCount; ++i) {
        LONG value = 0;
        ar >> value;
        loaded.m_lValues[i] = value;
    }
    ar.ReadExact(loaded.m_szText, sizeof(loaded.m_szText));
    // Reached only after every read has succeeded, since a failed one throws.
    std::memcpy(static_cast<void*>(this), &loaded, sizeof(*this));
}
