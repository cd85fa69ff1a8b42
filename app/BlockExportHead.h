// CBlockExportHead: the 307-byte header of a block export file of the local
// data store: a 32-byte name, five 32-bit values and a 255-byte text.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

class CArchive;

#pragma pack(push, 1)
struct CBlockExportHead {
    static constexpr int kNameSize = 32;
    static constexpr int kValueCount = 5;
    static constexpr int kTextSize = 255;

    CBlockExportHead() { Init(); }

    // All bytes zero, then the second value 1.
    void Init();
    // The name bytes, the five values, the text bytes. Loading reads the
    // whole header before it changes anything; a short archive throws.
    void Serialize(CArchive& ar);

    char m_szName[kNameSize];
    LONG m_lValues[kValueCount];
    char m_szText[kTextSize];
};
static_assert(sizeof(CBlockExportHead) == 307);
static_assert(offsetof(CBlockExportHead, m_lValues) == 32);
static_assert(offsetof(CBlockExportHead, m_szText) == 52);
#pragma pack(pop)
