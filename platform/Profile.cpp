#include "platform/Profile.h"

#include <algorithm>
#include <cstring>

#include "platform/IniFile.h"

namespace {

bool NoFile(const char* file) { return !file || !*file; }

// Windows drops trailing blanks of the default.
std::string DefaultText(const char* defaultValue) {
    std::string d = defaultValue ? defaultValue : "";
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.pop_back();
    return d;
}

// The answer of a string read: the value, or the list of names each
// followed by a zero byte (isList).
struct Answer {
    std::string text;
    bool isList = false;
};

// Each name followed by a zero byte: the list form of the profile calls.
std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) {
        out += s;
        out += '\0';
    }
    return out;
}

Answer Ask(const char* section, const char* key, const char* defaultValue, const char* file) {
    Answer a;
    auto doc = NoFile(file) ? nullptr : ini::Load(file);
    std::vector<std::string> names;
    if (!section) {
        a.isList = true;
        if (doc) names = doc->SectionNames();
    } else if (!key) {
        a.isList = true;
        if (doc) names = doc->KeyNames(section);
    } else {
        std::optional<std::string> v;
        if (doc) v = doc->GetValue(section, key);
        a.text = v ? *v : DefaultText(defaultValue);
        return a;
    }
    a.text = JoinList(names);
    return a;
}

// Copies a value: cut to size - 1 bytes; returns the bytes copied.
DWORD CopyValue(const std::string& v, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    const size_t n = std::min<size_t>(v.size(), size - 1);
    std::memcpy(buffer, v.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Copies a list of zero-terminated names plus the closing zero. When it does
// not fit, the last name is cut and followed by two zeros, and the result is
// size - 2. A section-name list (sectionNames) that exactly fills the buffer
// counts as cut too, as Windows counts it.
DWORD CopyList(const std::string& list, char* buffer, DWORD size, bool sectionNames = false) {
    if (!buffer || size == 0) return 0;
    if (list.size() + 1 <= size) {
        const bool exactFill = sectionNames && !list.empty() && list.size() + 1 == size;
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty() && size >= 2) buffer[1] = '\0';
        return static_cast<DWORD>(exactFill ? size - 2 : list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// Decimal with an optional sign; digits stop at the first other character;
// wraps modulo 2^32 as the system's 32-bit conversion does.
UINT ParseProfileInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    uint32_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10u + static_cast<uint32_t>(s[i++] - '0');
    return negative ? 0u - v : v;
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* file) {
    const Answer a = Ask(section, key, defaultValue, file);
    return a.isList ? CopyList(a.text, buffer, size, !section) : CopyValue(a.text, buffer, size);
}

CString GetPrivateProfileCString(const char* section, const char* key, const char* defaultValue, const char* file) {
    return CString(Ask(section, key, defaultValue, file).text);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    auto doc = NoFile(file) ? nullptr : ini::Load(file);
    const auto v = doc ? doc->GetValue(section, key) : std::nullopt;
    if (!v || v->empty()) return static_cast<UINT>(defaultValue);
    return ParseProfileInt(*v);
}

DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* file) {
    auto doc = (NoFile(file) || !section) ? nullptr : ini::Load(file);
    return CopyList(doc ? JoinList(doc->SectionLines(section)) : std::string(), buffer, size);
}

DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* file) {
    auto doc = NoFile(file) ? nullptr : ini::Load(file);
    return CopyList(doc ? JoinList(doc->SectionNames()) : std::string(), buffer, size, true);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    if (NoFile(file)) return FALSE;
    if (!section) return (!key && !value) ? TRUE : FALSE;  // a flush request: nothing is held back
    const bool ok = ini::Update(file, [&](ini::IniDocument& doc) {
        if (!key) doc.DeleteSection(section);
        else if (!value) doc.DeleteKey(section, key);
        else return doc.SetValue(section, key, value);
        return true;
    });
    return ok ? TRUE : FALSE;
}

BOOL WritePrivateProfileSection(const char* section, const char* keyValueLines, const char* file) {
    if (NoFile(file) || !section) return FALSE;
    std::vector<std::string> lines;
    if (keyValueLines) {
        for (const char* p = keyValueLines; *p; p += std::strlen(p) + 1) lines.emplace_back(p);
    }
    const bool ok = ini::Update(file, [&](ini::IniDocument& doc) {
        if (!keyValueLines) doc.DeleteSection(section);
        else return doc.ReplaceSection(section, lines);
        return true;
    });
    return ok ? TRUE : FALSE;
}

std::vector<CString> GetProfileSectionNames(const char* file) {
    std::vector<CString> out;
    if (auto doc = NoFile(file) ? nullptr : ini::Load(file))
        for (auto& n : doc->SectionNames()) out.emplace_back(std::move(n));
    return out;
}

std::vector<CString> GetProfileKeyNames(const char* section, const char* file) {
    std::vector<CString> out;
    if (!section) return GetProfileSectionNames(file);
    if (auto doc = NoFile(file) ? nullptr : ini::Load(file))
        for (auto& n : doc->KeyNames(section)) out.emplace_back(std::move(n));
    return out;
}

std::vector<std::pair<CString, CString>> GetProfileSectionPairs(const char* section, const char* file) {
    std::vector<std::pair<CString, CString>> out;
    if (!section) return out;
    if (auto doc = NoFile(file) ? nullptr : ini::Load(file))
        for (auto& [k, v] : doc->Pairs(section)) out.emplace_back(CString(k), CString(ini::StripQuotes(v)));
    return out;
}
