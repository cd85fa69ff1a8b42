// The environment's extended code list: entries the server's
// AmberladList.ini lines give ("key=a;b;text"), kept by key for the run.
// GUI thread only.
#pragma once

#include <cstdint>

#include "platform/CString.h"

struct CodeListEntry {
    int32_t first = 0;
    int32_t second = 0;
    CString text;  // at most 128 characters
};

// value "a;b[;text]" stored under key trimmed on both sides: 1; a value of
// fewer than two parts: 0 and nothing stored.
int SetCodeListEntry(const CString& key, const CString& value);
// The entry of the key, or null.
const CodeListEntry* FindCodeListEntry(const CString& key);
void ClearCodeList();
