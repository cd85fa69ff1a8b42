// Laying the user's colour scheme (ColorTempl.cfg) and font scheme
// (FontTempl.cfg), both in the Setting folder, over the environment's items.
//
// A scheme is an INI section; each value is one record of fields separated
// by ';': the record kind, the item id, then
//   kind 1 (colour):  pen style; pen width; colour (decimal COLORREF)
//   kind 2 (font):    the 13 numeric LOGFONT fields; face name
//                     (height and width are scaled by the font zoom)
//   kind 8 (option):  sub-kind; for sub-kind 1 a number (non-zero sets the
//                     item's bits in the option mask, 0 clears them),
//                     otherwise the item's new value text.
// Records for ids that no listed item has change nothing.
#pragma once

#include <vector>

#include "platform/CString.h"

class CEnvironment;

// The file names are also the keys under which the main profile's section
// "system" keeps the current scheme names.
inline constexpr const char* kColorSchemeFileName = "ColorTempl.cfg";
inline constexpr const char* kFontSchemeFileName = "FontTempl.cfg";

// Scheme kind flags: 1 colours and options, 2 fonts.
inline constexpr int kSchemeColors = 1;
inline constexpr int kSchemeFonts = 2;

// Empty names mean the current schemes of the page style. Returns 0, or -1
// when no colour scheme name is found (then nothing changes, fonts
// included). Start-up passes ("", "", 3, 0).
int ApplyColorFontScheme(const char* colorScheme, const char* fontScheme, int kindFlags, int reserved = 0);
int ApplyColorFontSchemeTo(CEnvironment& env, const char* colorScheme, const char* fontScheme, int kindFlags);

// Writes key = value into the current colour scheme's section of
// ColorTempl.cfg (flags 1; the current scheme is the main profile's "system"
// key "ColorTempl.cfg"). Nonzero when written; 0 and nothing written when no
// current scheme is named or flags lacks 1.
int WriteTemplEntry(const char* key, const char* value, int flags);

// The scheme names (the sections) of the colour (kind 1) or font (kind 2)
// scheme file, in file order; their count.
int ReadTemplSectionNames(std::vector<CString>& names, int kind);
