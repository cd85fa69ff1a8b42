// Information-path fields and the local information folders.
//
// Four texts say where a piece of information comes from (format, provider,
// key, INI file); requests, answers and stored records carry them as one
// text joined with ";". The file of an information item is stored under its
// title, "-" and the file-name part of its path.
#pragma once

#include <cstdint>

#include "platform/CString.h"

struct InfoPathFields {
    CString format;
    CString provider;
    CString key;
    CString iniFile;
};

// Splits at ";" into up to four trimmed fields; a missing fourth field is
// "infopath.ini".
InfoPathFields SplitInfoPathFields(const char* text);

// The InfoData folder followed by "UsrDefInfo\", created with all levels.
CString GetUserInfoFolder();

// The title (64 bytes at body offset 144), "-" and the file-name part of
// the path (192 bytes at body offset 208) of an information request or
// answer body (the bytes after the head); empty for no body.
CString MakeInfoItemName(const uint8_t* body);
// The same for a whole file answer (its body follows a 16-byte head).
CString MakeTitledFileName(const uint8_t* answer);
