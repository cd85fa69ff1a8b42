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
class CLineAttr;
class CEnvValueItem;
class EnvOptionItem;

// The file names are also the keys under which the main profile's section
// "system" keeps the current scheme names.
inline constexpr const char* kColorSchemeFileName = "ColorTempl.cfg";
inline constexpr const char* kFontSchemeFileName = "FontTempl.cfg";

inline constexpr const char* kColumnGroupFileName = "TableColGroup.cfg";
inline constexpr const char* kExternalProgramsFileName = "外部程序";

// Scheme kind flags: 1 colours and options, 2 fonts, 4 report column
// groups, 8 option items (listing and writing), 0x80 the external programs.
inline constexpr int kSchemeColors = 1;
inline constexpr int kSchemeFonts = 2;
inline constexpr int kSchemeColumnGroups = 4;
inline constexpr int kSchemeOptions = 8;
inline constexpr int kSchemeExternal = 0x80;

// The lines of one scheme section, each split at ';'.
using SchemeLines = std::vector<std::vector<CString>>;

// The scheme file of a kind (tested in the order 1, 2, 0x80, the column
// groups otherwise) and its path in the Setting folder. The path form
// creates the file empty when it is missing; ...PathNoCreate does not.
CString GetTemplFileName(int kind);
CString GetTemplFilePath(int kind);
CString GetTemplFilePathNoCreate(int kind);

// Appends the values of the section's keys, in file order, each split at
// ';' (a value is read up to 1023 bytes); their count.
int ReadTemplSection(const char* section, SchemeLines& lines, int kind);

// Empty names mean the current schemes of the page style. Returns 0, or -1
// when no colour scheme name is found (then nothing changes, fonts
// included). Start-up passes ("", "", 3, nullptr). Kind 4 with lines reads
// the column group's lines into them instead and returns their count.
int ApplyColorFontScheme(const char* colorScheme, const char* fontScheme, int kindFlags,
                         SchemeLines* lines = nullptr);
int ApplyColorFontSchemeTo(CEnvironment& env, const char* colorScheme, const char* fontScheme, int kindFlags,
                           SchemeLines* lines = nullptr);
// One name for one kind: with kind flags exactly 2 the name is the font
// scheme, otherwise the colour (or column group) scheme.
int ApplyTemplScheme(const char* scheme, int kindFlags, SchemeLines* lines = nullptr);

// The key and value of an item's line in its scheme file. A font is
// written with its height and width divided by the font zoom; a font the
// scheme set and nobody changed since is written with the numbers it was
// read with, so that saving an untouched font never shrinks it.
CString SchemeKey(const CString& name, int id);
CString ColorSchemeValue(const CLineAttr& item);
CString OptionSchemeValue(const CEnvironment& env, const EnvOptionItem& item);
CString FontSchemeValue(const CEnvironment& env, const CEnvValueItem& item);

// Writes key = value into the current colour scheme's section of
// ColorTempl.cfg (flags 1; the current scheme is the main profile's "system"
// key "ColorTempl.cfg"). Nonzero when written; 0 and nothing written when no
// current scheme is named or flags lacks 1.
int WriteTemplEntry(const char* key, const char* value, int flags);

// Appends the scheme names (the sections) of the kind's scheme file, in
// file order; their count.
int ReadTemplSectionNames(std::vector<CString>& names, int kind);
