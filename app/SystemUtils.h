// Program-wide utilities without a common object: text splitting, file-name
// cleaning and numbering, file dates, font creation, the system family test,
// the search for running processes by name, and stubs kept for callers.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CFont;

// Clears pieces and adds the pieces of text between separators, empty ones
// included, and always the piece after the last separator: a text without
// separator gives one piece, an empty text one empty piece. Returns the
// number of pieces. An empty separator splits nothing (one piece).
int SplitText(const char* text, const char* separator, std::vector<CString>& pieces);

// Cuts the file name of path (drive, folder and extension kept) at its first
// '/', '\', ':', '*', '?', '"', '<', '>' or '|'. Returns TRUE.
BOOL SanitizeFileName(CString& path);

// folder (ending with a separator) followed by one more than the highest
// number that a file title in it reads as (non-numeric titles read 0;
// sub-folders are skipped); folder + "1" for an empty or missing folder.
CString MakeNextNumberedPath(const char* folder);

// Last modification date as yyyymmdd (local time), 0 when the file cannot be
// examined.
int GetFileDateNumber(const char* path);

// A new font owned by the caller: height -size, weight 400, default
// character set; flags 2 bold, 4 italic, 8 underlined. An empty or null
// face gives "宋体" at size 16 without flags.
CFont* CreateFontObject(const char* faceName, int size, int flags);

// 0 the NT family, 1 the 32-bit extension of Windows 3.x, 2 the 9x family:
// the platform layer presents the NT family.
BOOL IsWindowsVersion(int family);

// Every process whose executable path (system form) contains any of the
// fragments, listed once; the outputs are replaced. Returns the count.
int FindProcessesByName(const std::vector<CString>& fragments, std::vector<CString>& paths,
                        std::vector<DWORD>& processIds);

// Kept for callers; does nothing.
void TraceError(const char* sourceFile, const char* message, int line);
// Releases the cached market objects of a list of markets that nothing
// fills; returns the number released (0).
int ReleaseListedMarkets();
