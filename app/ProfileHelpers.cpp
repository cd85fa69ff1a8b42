/*
 * Reads and writes profile files, parses profile text held in memory, looks up help texts, and
 * turns setting texts into numbers, colours and market matches. File readers test for the file
 * first, then go through the platform profile calls or, for name and value lists, a loaded ini
 * document. GetHelpText also writes: it adds unknown keys to its file, which is why its read and
 * write sit under one lock.
 */
#include "app/ProfileHelpers.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "app/DirectoryTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"

namespace {

// The sentinel default with which integers are asked: a key that holds it
// reads as absent.
constexpr int kAbsentInt = INT_MIN;

bool FileMissing(const char* file) { return !file || !*file || !files::IsFile(file); }

bool IsIniBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsIniBlank(s[b])) ++b;
    while (e > b && IsIniBlank(s[e - 1])) --e;  // blanks are never trail bytes
    return std::string(s.substr(b, e - b));
}

// Position of ch in s from start, stepping over double-byte characters.
size_t FindByte(std::string_view s, char ch, size_t start = 0) {
    // The second byte of a double-byte character can equal ']', so the walk begins at 0 and moves
    // by whole characters even when start lies further on.
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s, i))
        if (i >= start && s[i] == ch) return i;
    return std::string_view::npos;
}

// The names (or values) listed by GetIniKeyNames / GetIniSectionValues.
BOOL ListNames(const char* section, std::vector<CString>& out, const char* file, bool values) {
    // Emptied before the checks, so a FALSE return leaves no stale names. TRUE means the file was
    // loaded; the list may still be empty.
    out.clear();
    if (FileMissing(file)) return FALSE;
    const auto size = files::FileSize(file);
    if (!size || *size == 0) return FALSE;
    auto doc = ini::Load(file);
    if (!doc) return FALSE;
    const std::vector<std::string> names = section ? doc->KeyNames(section) : doc->SectionNames();
    for (const std::string& n : names) {
        if (n.empty()) continue;  // an empty name ends a zero-separated list
        // A key without a value adds an empty text, keeping the values in step with the names
        // GetIniKeyNames lists for the section.
        if (values && section) out.emplace_back(doc->GetValue(section, n).value_or(std::string()));
        else out.emplace_back(n);
    }
    return TRUE;
}

std::mutex g_helpLock;  // the help file is read and extended by one caller at a time

}  // namespace

CString ReadIniStringAnyLength(const char* section, const char* key, const char* defaultValue, const char* file) {
    CString v = GetPrivateProfileCString(section, key, defaultValue, file);
    if (!section || !key) v = CString(v.GetString());  // a name list reads as its first name
    return v;
}

BOOL ReadIniString(const char* section, const char* key, CString& value, const char* file, const char* defaultValue) {
    // A missing file leaves value untouched and ignores defaultValue; past this point value is
    // overwritten, even with an empty text.
    if (FileMissing(file)) return FALSE;
    value = ReadIniStringAnyLength(section, key, defaultValue, file);
    return value.IsEmpty() ? FALSE : TRUE;
}

CString GetIniStringDefault(const char* section, const char* key, const char* file, const char* defaultValue) {
    if (FileMissing(file)) return CString(defaultValue);
    // Asked with an empty default, so an absent key and an empty value both end in defaultValue.
    CString v = ReadIniStringAnyLength(section, key, "", file);
    return v.IsEmpty() ? CString(defaultValue) : v;
}

BOOL ReadIniInt(const char* section, const char* key, int& value, const char* file) {
    if (FileMissing(file)) return FALSE;
    const int v = static_cast<int>(GetPrivateProfileInt(section, key, kAbsentInt, file));
    if (v == kAbsentInt) {
        // An absent key zeroes value, while a missing file leaves it as it was; GetIniInt hides
        // the difference by testing the return.
        value = 0;
        return FALSE;
    }
    value = v;
    return TRUE;
}

int GetIniInt(const char* section, const char* key, int defaultValue, const char* file) {
    int v = 0;
    return ReadIniInt(section, key, v, file) ? v : defaultValue;
}

BOOL WriteIniString(const char* section, const char* key, const char* value, const char* file) {
    if (!file) return FALSE;
    return WritePrivateProfileString(section, key, value, file);
}

BOOL WriteIniInt(const char* section, const char* key, int value, const char* file) {
    CString text;
    text.Format("%d", value);
    return WriteIniString(section, key, text, file);
}

BOOL GetIniKeyNames(const char* section, std::vector<CString>& names, const char* file) {
    return ListNames(section, names, file, false);
}

BOOL GetIniSectionValues(const char* section, std::vector<CString>& values, const char* file) {
    return ListNames(section, values, file, true);
}

// Several uses share one pass. With section null, names receives the section names and no key is
// read. With a section, names receives its keys, and value receives the text of key. Section and
// key names must match in case.
BOOL ParseIniText(const char* section, const char* key, CString* value, std::vector<CString>* names, const char* text,
                  int length) {
    if (!text || length <= 0) return FALSE;
    if (names) names->clear();
    if (value) value->Empty();
    // Callers pass either the text length or one more (counting the zero);
    // either way the text ends at the first zero byte within length.
    const void* zero = std::memchr(text, 0, static_cast<size_t>(length));
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : static_cast<size_t>(length);
    const std::string work = TrimBlanks(std::string_view(text, n));
    bool inside = false;
    size_t pos = 0;
    while (pos < work.size()) {
        size_t end = work.find('\n', pos);
        // CR LF lines are cut at the LF and trimming drops the CR; a lone CR ends a line only when
        // no LF follows anywhere.
        if (end == std::string::npos) end = work.find('\r', pos);
        if (end == std::string::npos) end = work.size();
        const std::string line = TrimBlanks(std::string_view(work).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == ',' || line[0] == '#' || line[0] == '$') continue;
        if (line[0] == '[') {
            const std::string_view rest = std::string_view(line).substr(1);
            const size_t close = FindByte(rest, ']');
            const std::string name = TrimBlanks(close == std::string_view::npos ? rest : rest.substr(0, close));
            if (name.empty()) continue;
            if (section) {
                // A repeated header of the same section keeps collecting; the first different one
                // after it ends the parse, so later blocks of that section are not seen.
                if (name == section) inside = true;
                else if (inside) break;
            } else if (names) {
                names->emplace_back(name);
            }
            continue;
        }
        if (!inside) continue;
        const size_t eq = line.find('=');  // '=' is never a trail byte
        if (eq == std::string::npos) continue;
        const std::string keyName = TrimBlanks(std::string_view(line).substr(0, eq));
        if (keyName.empty()) continue;
        if (names) names->emplace_back(keyName);
        if (key && value && keyName == key) {
            const std::string v = TrimBlanks(std::string_view(line).substr(eq + 1));
            if (!v.empty()) *value = CString(v);
            // When names are wanted the scan goes on, and a later non-empty duplicate replaces the
            // value; otherwise the first match ends it, even when empty.
            if (!names) break;
        }
    }
    // When names is given, one listed name is enough for TRUE, even if key was not found.
    if (names && !names->empty()) return TRUE;
    return (value && !value->IsEmpty()) ? TRUE : FALSE;
}

CString GetHelpText(const char* file, const char* key) {
    CString found;
    const std::string k = key ? key : "";
    // A read-only file is not even searched and yields the default text.
    if (!k.empty() && file && files::IsFile(file) && !files::IsReadOnly(file)) {
        std::lock_guard<std::mutex> g(g_helpLock);
        std::string bytes;
        if (files::ReadAll(file, bytes)) {
            const CString content(bytes.c_str());  // the text ends at a zero byte
            const int at = content.Find(k.c_str());
            if (at >= 0) {
                // The entry runs to the next occurrence of the key's first
                // character; its text starts after the key's last character.
                const CString first(k.substr(0, gbk::CharLength(k, 0)));
                size_t lastLen = 1;
                for (size_t i = 0; i < k.size(); i += gbk::CharLength(k, i)) lastLen = gbk::CharLength(k, i);
                const CString last(k.substr(k.size() - lastLen));
                // For key "[abc]" in "[abc]\r\ntext\r\n[def]" the next '[' ends the token, the
                // text is taken from behind the ']', and "text\r\n" remains: only leading line
                // breaks are trimmed.
                const int next = content.Find(first, at + first.GetLength());
                const CString token = next >= 0 ? content.Mid(at, next - at) : content.Mid(at);
                const int tail = token.Find(last);
                if (tail >= 0) {
                    found = token.Mid(tail + last.GetLength());
                    found.TrimLeft("\r\n");
                }
            } else {
                // An unknown key is appended as an entry without text; in a file without zero
                // bytes the next lookup finds it and adds nothing.
                atomicfile::WriteFile(file, bytes + "\r\n" + k + "\r\n");
            }
        }
    }
    if (found.IsEmpty()) found = "这是什么?";
    return found;
}

// GetDirectory's result must end in a separator, as the name is joined without one.
CString GetAdvanceFileCfgPath() { return GetDirectory(DIR_SETTING) + "AdvanceFile.cfg"; }

// strtoll itself stops at the long long limits, so digit strings of any length clamp: "3000000000"
// gives 2147483647. Text that does not start with a number gives 0.
int ParseClampedInt(const char* text) {
    if (!text) return 0;
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

COLORREF ParseRGBText(const char* text, COLORREF defaultColor) {
    if (!text || !*text) return defaultColor;
    int parts[3] = {0, 0, 0};
    const char* p = text;
    for (int i = 0; i < 3 && p; ++i) {
        parts[i] = static_cast<int>(std::strtol(p, nullptr, 10));
        p = std::strchr(p, ',');
        if (p) ++p;
    }
    // Red goes in the lowest byte: "255,128,0" gives 0x0080FF. Missing parts count as 0, and a
    // part keeps only its low 8 bits, so 300 becomes 44.
    return static_cast<COLORREF>((parts[0] & 0xFF) | ((parts[1] & 0xFF) << 8) | ((parts[2] & 0xFF) << 16));
}

BOOL IsMarketInHexList(const std::vector<CString>& hexTexts, unsigned short marketType) {
    for (const CString& t : hexTexts) {
        // Text that does not start with a hexadecimal number reads as 0 and so matches market type
        // 0; only the low 16 bits are compared.
        const auto v = static_cast<unsigned short>(std::strtoul(t.GetString(), nullptr, 16) & 0xFFFF);
        if (v == marketType) return TRUE;
    }
    return FALSE;
}
