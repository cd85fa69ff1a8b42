// An id and its text: the frame bars keep a table of menu resource ids with
// their names in these.
#pragma once

#include <cstdint>

#include "platform/CString.h"

struct IdTextEntry {
    int32_t id = 0;
    CString text;

    IdTextEntry() = default;
    IdTextEntry(int32_t entryId, const char* entryText) : id(entryId), text(entryText ? entryText : "") {}
};
