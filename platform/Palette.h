// Logical palettes as descriptions: the entries a caller built from a colour
// table. The display has 32 bits per pixel and no palette of its own, so
// nothing realises them; code that selects a palette still gets its colours.
#pragma once

#include <vector>

#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
// A header followed by palNumEntries entries (one declared here, as callers
// allocate the rest behind it).
struct LOGPALETTE {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
#pragma pack(pop)
static_assert(sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(LOGPALETTE) == 8);

class CPalette : public CGdiObject {
public:
    // Copies palNumEntries entries; FALSE for no palette or no entries.
    BOOL CreatePalette(const LOGPALETTE* lpLogPalette) {
        if (!lpLogPalette || lpLogPalette->palNumEntries == 0) return FALSE;
        const PALETTEENTRY* first = lpLogPalette->palPalEntry;
        m_entries.assign(first, first + lpLogPalette->palNumEntries);
        MarkCreated();
        return TRUE;
    }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    // Copies up to nEntries entries from nStartIndex; returns the number copied.
    UINT GetPaletteEntries(UINT nStartIndex, UINT nEntries, PALETTEENTRY* lpPaletteColors) const {
        if (!lpPaletteColors || nStartIndex >= m_entries.size()) return 0;
        UINT n = 0;
        for (; n < nEntries && nStartIndex + n < m_entries.size(); ++n) lpPaletteColors[n] = m_entries[nStartIndex + n];
        return n;
    }
    BOOL DeleteObject() {
        m_entries.clear();
        CGdiObject::DeleteObject();
        return TRUE;
    }

private:
    std::vector<PALETTEENTRY> m_entries;
};
