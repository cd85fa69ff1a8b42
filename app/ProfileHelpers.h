// Program-wide helpers for INI files named by full path, a reader of INI
// text held in memory, the help-text file reader and the appearance file.
//
// Reads never create a file: a missing file answers as an absent value.
// Integers are read with the sentinel default -2147483648, so a file that
// literally holds that number reads as missing, and written as "%d".
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The value (or the default) at any length.
CString ReadIniStringAnyLength(const char* section, const char* key, const char* defaultValue, const char* file);
// FALSE, output untouched, when the file is null or missing; else stores the
// value (the default when absent) and returns TRUE when it is not empty.
BOOL ReadIniString(const char* section, const char* key, CString& value, const char* file,
                   const char* defaultValue = "");
// The value, or defaultValue when it is empty or the file is missing.
CString GetIniStringDefault(const char* section, const char* key, const char* file, const char* defaultValue);
// FALSE when the file is null or missing or the key absent (value set to 0
// for an absent key); else TRUE with the value.
BOOL ReadIniInt(const char* section, const char* key, int& value, const char* file);
int GetIniInt(const char* section, const char* key, int defaultValue, const char* file);
// A null key deletes the section, a null value the key. Returns the real
// result of the write (FALSE also for a null file).
BOOL WriteIniString(const char* section, const char* key, const char* value, const char* file);
BOOL WriteIniInt(const char* section, const char* key, int value, const char* file);

// Key names of section in file order (section names when section is null).
// FALSE when the file is null, missing or empty.
BOOL GetIniKeyNames(const char* section, std::vector<CString>& names, const char* file);
// As GetIniKeyNames with each key's value instead of its name; section names
// when section is null.
BOOL GetIniSectionValues(const char* section, std::vector<CString>& values, const char* file);

// Reads INI text held in memory (length bytes at text): lists section names
// (section null, names given), lists a section's keys (section and names
// given), or finds one value (section, key and value given). Section names
// match case-sensitively; lines starting with ';', ',', '#' or '$' are
// skipped. An unterminated last line ends at min(length, first zero byte).
BOOL ParseIniText(const char* section, const char* key, CString* value, std::vector<CString>* names,
                  const char* text, int length);

// The help text of key ("[module-id]") in the help file; a key missing from
// an existing file is appended to it once. Never empty: "这是什么?" when no
// text is found.
CString GetHelpText(const char* file, const char* key);

// Setting\AdvanceFile.cfg below the program folder.
CString GetAdvanceFileCfgPath();
// The leading decimal number of a text as the C library reads it (0 when
// there is none), clamped to the int range.
int ParseClampedInt(const char* text);
// "r,g,b" (decimal, each cut to 8 bits, missing pieces 0) as a colour;
// defaultColor for an empty text.
COLORREF ParseRGBText(const char* text, COLORREF defaultColor);
// TRUE when one of the texts, read as hexadecimal and cut to 16 bits, equals
// the market type.
BOOL IsMarketInHexList(const std::vector<CString>& hexTexts, unsigned short marketType);
