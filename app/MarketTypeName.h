// MarketTypeName: the display name of a market type. The names are also the
// folder names of the market's local data files, so they are part of the
// on-disk layout and never change.
#pragma once

#include <cstddef>

#include "platform/CString.h"

// Clears buffer over its whole size and writes the name of type & 0xFFF0
// (at most size - 1 bytes, always terminated), or the unmasked type in
// lower-case hexadecimal when the table has no name. Returns buffer.
char* MarketTypeName(unsigned short type, char* buffer, size_t size);
CString MarketTypeName(unsigned short type);
