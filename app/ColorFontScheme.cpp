#include "app/ColorFontScheme.h"

#include <climits>
#include <cmath>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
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

void ApplyColorRecord(CEnvironment& env, const std::vector<CString>& f) {
    if (f.size() < 5) return;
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
    if (item) item->ReplaceFont(std::move(font));  // else the new font is simply dropped
}

void ApplySchemeSection(CEnvironment& env, const CString& file, const char* scheme, int kind) {
    std::vector<CString> records;
    if (!GetIniSectionValues(scheme, records, file)) return;
    for (const CString& record : records) {
        const std::vector<CString> f = SplitFields(record);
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

int ApplyColorFontScheme(const char* colorScheme, const char* fontScheme, int kindFlags, int) {
    return ApplyColorFontSchemeTo(*GetEnvironment(), colorScheme, fontScheme, kindFlags);
}

int ApplyColorFontSchemeTo(CEnvironment& env, const char* colorScheme, const char* fontScheme, int kindFlags) {
    CString currentColor, currentFont, currentHotKey;
    env.LoadTemplateNames(currentColor, currentFont, currentHotKey);

    CString colorName = colorScheme ? colorScheme : "";
    if (colorName.IsEmpty()) {
        if (kindFlags & kSchemeColors) {
            colorName = currentColor;
        } else {
            const char* key = (kindFlags & kSchemeFonts) ? kFontSchemeFileName : kColorSchemeFileName;
            colorName = GetPrivateProfileCString("system", key, "", GetMainProfilePath());
        }
    }
    if (colorName.IsEmpty()) return -1;
    CString fontName = fontScheme ? fontScheme : "";
    if (fontName.IsEmpty()) fontName = currentFont;

    if (kindFlags & kSchemeColors)
        ApplySchemeSection(env, SchemeFilePath(kColorSchemeFileName), colorName, kSchemeColors);
    if ((kindFlags & kSchemeFonts) && !fontName.IsEmpty())
        ApplySchemeSection(env, SchemeFilePath(kFontSchemeFileName), fontName, kSchemeFonts);
    return 0;
}

int WriteTemplEntry(const char* key, const char* value, int flags) {
    if (!(flags & kSchemeColors) || !key || !value) return 0;
    const CString scheme = GetPrivateProfileCString("system", kColorSchemeFileName, "", GetMainProfilePath());
    if (scheme.IsEmpty()) return 0;
    return WritePrivateProfileString(scheme, key, value, SchemeFilePath(kColorSchemeFileName)) ? 1 : 0;
}

int ReadTemplSectionNames(std::vector<CString>& names, int kind) {
    const char* file = kind == kSchemeFonts ? kFontSchemeFileName : kColorSchemeFileName;
    names = GetProfileSectionNames(SchemeFilePath(file).GetString());
    return static_cast<int>(names.size());
}
