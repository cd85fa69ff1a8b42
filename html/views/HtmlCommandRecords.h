// The binary requests that the HTML command dialog's pages make (the
// express request of "NuvExpressCommand" items, the add-user request of the
// account form) and the files that the server's download answers carry.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

constexpr int kExpressEntrySize = 260;
constexpr int kAddUserRequestSize = 190;

// Kind 9 with the serial at 2, the item count at 16 and one 260-byte entry
// per item that decodes to something (nibble letters, a leading
// "NuvExpressCommand" removed), then 260 zero bytes: count × 260 + 280
// bytes. Empty for an empty value.
std::vector<BYTE> BuildExpressRequest(const char* value, BYTE serial);
// Kind 0x0B30 with the serial at 2 and the form's fields: the department
// (value of "NuvAddUsrCommand", 255 without "="), user and password (16
// bytes each), limit (1 without "="), overtime (5 without "=") and comment
// (128 bytes); a missing field leaves its bytes zero. Empty for an empty
// query.
std::vector<BYTE> BuildAddUserRequest(const char* query, BYTE serial);

// A download answer (u16 kind at 0, its low four bits counting; the entry
// count at 16; entries from 20 of a 260-byte name, a 32-bit length n and n
// bytes): kind 9 writes each entry to its name inside the program folder
// (absolute names, drive letters and ".." are refused), kind 8 into the
// SelfTemp folder under a unique safe name. Entries must lie inside the
// packet; one that does not ends the reading. The paths written, in order.
std::vector<CString> SaveDownloadAnswer(const BYTE* packet, int length);
// The SelfTemp folder's name for a received file: "临时.tmp" for an empty
// name or one holding \ / : * " < > |, numbered when the name is taken.
CString UniqueTempName(const CString& folder, const char* name);
