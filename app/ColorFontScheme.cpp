/*
 * Loads colour, option and font settings from named sections of scheme files into the environment,
 * and formats them back into the same semicolon-separated lines. ApplyColorFontSchemeTo settles
 * the scheme names, then ApplySchemeSection reads a section and sends each record by its first
 * field: 1 for a colour, 8 for an option, 2 for a font. The value functions write the field orders
 * the apply functions read, so both sides must change together. Font sizes are scaled by the
 * environment's zoom on loading, and a shared table remembers the numbers read for saving.
 */
#include "app/ColorFontScheme.h"

#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/Profile.h"

namespace {

// Every piece, empty ones included (a font record with no face ends in ';').
std::vector<CString> SplitFields(const CString& text) {
    std::vector<CString> fields;
    const std::string& s = text.str();
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(';', start);
        if (at == std::string::npos) {
            // The rest after the last separator is added even when empty, so there is at least one
            // field and f[0] can be read without a check.
            fields.emplace_back(s.substr(start));
            return fields;
        }
        fields.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// A decimal field as the C library reads it: leading digits, 0 when none.
int FieldNumber(const CString& field) { return ParseClampedInt(field); }

CString SchemeFilePath(const char* fileName) { return GetDirectory(DIR_SETTING) + fileName; }

// The numbers a font line was read with, and the size it gave the font: a
// font still of that size is written back with the numbers read, as the
// division by the zoom does not undo the multiplication.
struct ReadFontSize {
    int storedHeight, storedWidth;
    LONG height, width;
};
// Keyed by the font's address, so an entry has to go before its font is replaced; another font
// could later get the same address.
std::unordered_map<const CFont*, ReadFontSize>& ReadFontSizes() {
    static std::unordered_map<const CFont*, ReadFontSize> sizes;
    return sizes;
}

// A stored number from a size at the zoom, truncated toward zero.
int UnscaleByZoom(LONG v, float zoom) {
    const float scaled = static_cast<float>(v) / zoom;
    // The comparison is negated so that NaN, as from 0 divided by a zoom of 0, also lands here and
    // gives 0.
    if (!(scaled > -2147483520.0f)) return std::isnan(scaled) ? 0 : INT_MIN;
    if (!(scaled < 2147483520.0f)) return INT_MAX;
    return static_cast<int>(scaled);
}

// Values are read up to 1023 bytes, whole characters kept.
constexpr size_t kMaxSchemeValue = 1023;

int ReadTemplSectionFrom(const CString& file, const char* section, SchemeLines& lines) {
    std::vector<CString> records;
    if (!section || !GetIniSectionValues(section, records, file)) return 0;
    for (const CString& record : records) {
        const std::string_view text = record.view();
        lines.push_back(SplitFields(CString(std::string(text.substr(0, gbk::CutLength(text, kMaxSchemeValue))))));
    }
    return static_cast<int>(records.size());
}

void ApplyColorRecord(CEnvironment& env, const std::vector<CString>& f) {
    if (f.size() < 5) return;
    // A record such as 1;12;0;2;255 gives item 12 style 0, width 2 and colour 255; an id the
    // environment lacks is ignored.
    CLineAttr* item = env.FindColorItem(static_cast<SHORT>(FieldNumber(f[1])));
    if (!item) return;
    item->style = static_cast<int>(FieldNumber(f[2]));
    item->width = static_cast<int>(FieldNumber(f[3]));
    item->color = static_cast<COLORREF>(FieldNumber(f[4]));
}

void ApplyOptionRecord(CEnvironment& env, const std::vector<CString>& f) {
    if (f.size() < 4) return;
    EnvOptionItem* item = env.FindOptionItem(static_cast<SHORT>(FieldNumber(f[1])));
    if (!item) return;
    // A third field of 1 marks a switch, whose state lives in the environment's option mask; for
    // others the fourth field is kept as text.
    if (FieldNumber(f[2]) == 1) {
        if (FieldNumber(f[3]) != 0)
            env.SetOptionMask(item->key, 0);
        else
            env.ClearOptionMask(item->key, 0);
    } else {
        item->value = f[3];
    }
}

// The product in float, as the scheme writer divides by the same float: a
// height written at zoom 0.9 as -10 reads back as -9 (in double it would be
// -8.99999976 and truncate to -8). Truncated toward zero; a stored zoom far
// out of range cannot push the result outside LONG.
LONG ScaleByZoom(int v, float zoom) {
    const float scaled = static_cast<float>(v) * zoom;
    if (!(scaled > -2147483520.0f)) return std::isnan(scaled) ? 0 : INT_MIN;  // largest floats inside LONG
    if (!(scaled < 2147483520.0f)) return INT_MAX;
    return static_cast<LONG>(scaled);
}

void ApplyFontRecord(CEnvironment& env, const std::vector<CString>& f) {
    // The sixteenth field is the face name; a record that ends in a semicolon still has it, as an
    // empty one.
    if (f.size() < 16) return;
    const float zoom = env.GetFontZoom();
    LOGFONT lf{};
    lf.lfHeight = ScaleByZoom(FieldNumber(f[2]), zoom);
    lf.lfWidth = ScaleByZoom(FieldNumber(f[3]), zoom);
    lf.lfEscapement = static_cast<LONG>(FieldNumber(f[4]));
    lf.lfOrientation = static_cast<LONG>(FieldNumber(f[5]));
    lf.lfWeight = static_cast<LONG>(FieldNumber(f[6]));
    lf.lfItalic = static_cast<BYTE>(FieldNumber(f[7]));
    lf.lfUnderline = static_cast<BYTE>(FieldNumber(f[8]));
    lf.lfStrikeOut = static_cast<BYTE>(FieldNumber(f[9]));
    lf.lfCharSet = static_cast<BYTE>(FieldNumber(f[10]));
    lf.lfOutPrecision = static_cast<BYTE>(FieldNumber(f[11]));
    lf.lfClipPrecision = static_cast<BYTE>(FieldNumber(f[12]));
    lf.lfQuality = static_cast<BYTE>(FieldNumber(f[13]));
    lf.lfPitchAndFamily = static_cast<BYTE>(FieldNumber(f[14]));
    // A face longer than the field keeps its whole leading characters.
    gbk::CopyToField(lf.lfFaceName, LF_FACESIZE, f[15].view());
    auto font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&lf)) font.reset();
    CEnvValueItem* item = env.FindFontItem(static_cast<SHORT>(FieldNumber(f[1])));
    if (!item) return;  // the new font is simply dropped
    if (item->font) ReadFontSizes().erase(item->font.get());
    // Noted while font still owns the object, since the pointer is null after the move below.
    if (font) ReadFontSizes()[font.get()] = {FieldNumber(f[2]), FieldNumber(f[3]), lf.lfHeight, lf.lfWidth};
    item->ReplaceFont(std::move(font));
}

// kind is compared as a whole, not tested by bit, so the caller passes one kind per call; records
// of other kinds are skipped.
void ApplySchemeSection(CEnvironment& env, const CString& file, const char* scheme, int kind) {
    SchemeLines lines;
    ReadTemplSectionFrom(file, scheme, lines);
    for (const std::vector<CString>& f : lines) {
        const int recordKind = FieldNumber(f[0]);
        if (kind == kSchemeColors && recordKind == 1)
            ApplyColorRecord(env, f);
        else if (kind == kSchemeColors && recordKind == 8)
            ApplyOptionRecord(env, f);
        else if (kind == kSchemeFonts && recordKind == 2)
            ApplyFontRecord(env, f);
    }
}

}  // namespace

CString GetTemplFileName(int kind) {
    // The first matching bit wins, so combined flags name the colour file when colours are among
    // them; none of these three bits gives the column group file.
    if (kind & kSchemeColors) return kColorSchemeFileName;
    if (kind & kSchemeFonts) return kFontSchemeFileName;
    if (kind & kSchemeExternal) return kExternalProgramsFileName;
    return kColumnGroupFileName;
}

CString GetTemplFilePathNoCreate(int kind) { return SchemeFilePath(GetTemplFileName(kind)); }

CString GetTemplFilePath(int kind) {
    const CString path = GetTemplFilePathNoCreate(kind);
    // Only a missing file is created; opening an existing one with modeCreate would truncate it.
    if (!files::Exists(path.view())) {
        files::CreateFolderTree(GetDirectory(DIR_SETTING).view());
        CFile file;
        if (file.Open(path, CFile::modeCreate | CFile::modeWrite)) file.Close();
    }
    return path;
}

int ReadTemplSection(const char* section, SchemeLines& lines, int kind) {
    return ReadTemplSectionFrom(GetTemplFilePathNoCreate(kind), section, lines);
}

int ApplyColorFontScheme(const char* colorScheme, const char* fontScheme, int kindFlags, SchemeLines* lines) {
    return ApplyColorFontSchemeTo(*GetEnvironment(), colorScheme, fontScheme, kindFlags, lines);
}

int ApplyTemplScheme(const char* scheme, int kindFlags, SchemeLines* lines) {
    // Only the fonts flag alone makes scheme a font scheme; combined with others it is taken as
    // the colour scheme and the font name falls back to the current one.
    if (kindFlags == kSchemeFonts) return ApplyColorFontScheme("", scheme, kindFlags, lines);
    return ApplyColorFontScheme(scheme, "", kindFlags, lines);
}

CString SchemeKey(const CString& name, int id) {
    CString key;
    key.Format("%s-%i", name.GetString(), id);
    return key;
}

CString ColorSchemeValue(const CLineAttr& item) {
    CString value;
    value.Format("%i;%i;%i;%i;%i", 1, static_cast<int>(item.id), item.style, item.width, static_cast<int>(item.color));
    return value;
}

namespace {

// A bit item's line holds whether its bit is set, any other item's its value text.
CString OptionLine(const CEnvironment* env, const EnvOptionItem& item, int lineKind) {
    // The kind written in third place is what tells ApplyOptionRecord how to take the fourth: 1 is
    // followed by 0 or 1, other kinds by text.
    CString value;
    if (item.kind == EnvOptionItem::kBit)
        value.Format("%i;%i;%i;%i", lineKind, static_cast<int>(item.id), 1,
                     env && env->TestOptionMask(item.key, 0) ? 1 : 0);
    else
        value.Format("%i;%i;%i;%s", lineKind, static_cast<int>(item.id), static_cast<int>(item.kind),
                     item.value.GetString());
    return value;
}

}  // namespace

CString OptionSchemeValue(const CEnvironment& env, const EnvOptionItem& item) { return OptionLine(&env, item, 8); }

BOOL EnvOptionItem::SaveToScheme(int lineKind, const CString& valueText) {
    // A switch ignores valueText: its line is taken from the global environment's mask, which must
    // be up to date before this call. For the rest, value changes even when the write then fails.
    if (kind != kBit) value = valueText;
    return WriteTemplEntry(SchemeKey(name, id), OptionLine(GetEnvironment(), *this, lineKind), kSchemeColors) ? TRUE
                                                                                                            : FALSE;
}

BOOL EnvOptionItem::StartsLike(const CString& text) const {
    // Both texts are checked first, so two empty ones do not count as alike.
    return !value.IsEmpty() && !text.IsEmpty() && value[0] == text[0] ? TRUE : FALSE;
}

CString FontSchemeValue(const CEnvironment& env, const CEnvValueItem& item) {
    CString value;
    if (!item.font) {
        // Thirteen zeros and the closing semicolon make up the 16 fields that ApplyFontRecord
        // demands.
        value.Format("2;%i;0;0;0;0;0;0;0;0;0;0;0;0;0;", static_cast<int>(item.id));
        return value;
    }
    const LOGFONT lf = item.font->LogFont();
    const float zoom = env.GetFontZoom();
    int height = UnscaleByZoom(lf.lfHeight, zoom), width = UnscaleByZoom(lf.lfWidth, zoom);
    const auto read = ReadFontSizes().find(item.font.get());
    // With zoom 0.9 a stored -11 loads as -9, and dividing gives -10; while both sizes are
    // unchanged the noted -11 is written instead.
    if (read != ReadFontSizes().end() && read->second.height == lf.lfHeight && read->second.width == lf.lfWidth) {
        height = read->second.storedHeight;
        width = read->second.storedWidth;
    }
    value.Format("%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%i;%s", 2, static_cast<int>(item.id), height, width,
                 static_cast<int>(lf.lfEscapement), static_cast<int>(lf.lfOrientation), static_cast<int>(lf.lfWeight),
                 lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision, lf.lfClipPrecision,
                 lf.lfQuality, lf.lfPitchAndFamily, lf.lfFaceName);
    return value;
}

int ApplyColorFontSchemeTo(CEnvironment& env, const char* colorScheme, const char* fontScheme, int kindFlags,
                           SchemeLines* lines) {
    CString currentColor, currentFont, currentHotKey;
    env.LoadTemplateNames(currentColor, currentFont, currentHotKey);

    CString colorName = colorScheme ? colorScheme : "";
    if (colorName.IsEmpty()) {
        // An empty name falls back to the current colour scheme, or without the colours flag to
        // the main profile's system entry named after the file.
        if (kindFlags & kSchemeColors) {
            colorName = currentColor;
        } else {
            colorName = GetPrivateProfileCString("system", GetTemplFileName(kindFlags), "", GetMainProfilePath());
        }
    }
    // Without a name here nothing is applied, fonts included.
    if (colorName.IsEmpty()) return -1;
    CString fontName = fontScheme ? fontScheme : "";
    if (fontName.IsEmpty()) fontName = currentFont;
    // Column groups are only read out, not applied, and the result is then the number of records
    // instead of 0.
    if ((kindFlags & kSchemeColumnGroups) && lines) return ReadTemplSection(colorName, *lines, kSchemeColumnGroups);

    if (kindFlags & kSchemeColors)
        ApplySchemeSection(env, SchemeFilePath(kColorSchemeFileName), colorName, kSchemeColors);
    if ((kindFlags & kSchemeFonts) && !fontName.IsEmpty())
        ApplySchemeSection(env, SchemeFilePath(kFontSchemeFileName), fontName, kSchemeFonts);
    return 0;
}

int WriteTemplEntry(const char* key, const char* value, int flags) {
    if (!(flags & kSchemeColors) || !key || !value) return 0;
    // Entries go into the section of the scheme the main profile names, so without one there is
    // nowhere to write.
    const CString scheme = GetPrivateProfileCString("system", kColorSchemeFileName, "", GetMainProfilePath());
    if (scheme.IsEmpty()) return 0;
    return WritePrivateProfileString(scheme, key, value, SchemeFilePath(kColorSchemeFileName)) ? 1 : 0;
}

int ReadTemplSectionNames(std::vector<CString>& names, int kind) {
    // Found names are added behind those already in names, and the result counts just the new
    // ones.
    const std::vector<CString> found = GetProfileSectionNames(GetTemplFilePathNoCreate(kind).GetString());
    names.insert(names.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}
