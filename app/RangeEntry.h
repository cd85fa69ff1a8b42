// RangeEntry: one item of a chosen stock range: a market kind (its 16-bit
// market type), a block (-1, by name) or a single stock (-2, by name).
#pragma once

#include <cstdint>

#include "platform/CString.h"

struct RangeEntry {
    enum : int32_t { kBlock = -1, kStock = -2 };

    CString m_strText;
    int32_t m_nKind = 0;
};
