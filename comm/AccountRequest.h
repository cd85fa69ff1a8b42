// The account request the information dialogs send through the quote
// connection's plug-in.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

// The account request of the information dialogs: the logged-in user name
// and password are written into the caller's record (64-byte fields at 0
// and 64), and the request is the 20-byte head (type 0x010C, key 0x1000119,
// count length / 8, option value), a copy of the record and 8 zero bytes.
// Empty for a record shorter than the two fields.
std::vector<BYTE> BuildAccountRequest(BYTE* record, int length, int value);
// Hands the request to the quote connection's plug-in (options mode 512);
// its answer, 0 without a connection.
int SendAccountRequest(BYTE* record, int length, int value);
