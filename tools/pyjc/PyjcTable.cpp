#include "tools/pyjc/PyjcTable.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/GbkText.h"

namespace {

std::string Utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The first code point of a UTF-8 text.
char32_t FirstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    auto b = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    unsigned c = b(0);
    if (c < 0x80) return c;
    if ((c & 0xE0) == 0xC0) return ((c & 0x1F) << 6) | (b(1) & 0x3F);
    if ((c & 0xF0) == 0xE0) return ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return ((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// The upper-case base letter of a pinyin syllable (tone marks removed).
char InitialOf(const std::string& syllable) {
    char32_t cp = FirstCodePoint(syllable);
    if (cp >= 'a' && cp <= 'z') return static_cast<char>(cp - 32);
    if (cp >= 'A' && cp <= 'Z') return static_cast<char>(cp);
    static const std::map<char32_t, char> kMarked = {
        {U'ā', 'A'}, {U'á', 'A'}, {U'ǎ', 'A'}, {U'à', 'A'}, {U'ē', 'E'}, {U'é', 'E'}, {U'ě', 'E'},
        {U'è', 'E'}, {U'ê', 'E'}, {U'ế', 'E'}, {U'ề', 'E'}, {U'ī', 'I'}, {U'í', 'I'}, {U'ǐ', 'I'},
        {U'ì', 'I'}, {U'ō', 'O'}, {U'ó', 'O'}, {U'ǒ', 'O'}, {U'ò', 'O'}, {U'ū', 'U'}, {U'ú', 'U'},
        {U'ǔ', 'U'}, {U'ù', 'U'}, {U'ü', 'U'}, {U'ǘ', 'U'}, {U'ǚ', 'U'}, {U'ǜ', 'U'}, {U'ǖ', 'U'},
        {U'ń', 'N'}, {U'ň', 'N'}, {U'ǹ', 'N'}, {U'ḿ', 'M'},
    };
    auto it = kMarked.find(cp);
    return it == kMarked.end() ? 0 : it->second;
}

// Whether a field of Unihan_Readings.txt gives Mandarin readings.
bool IsReadingField(const std::string& field) {
    return field == "kMandarin" || field == "kHanyuPinyin" || field == "kXHC1983" || field == "kTGHZ2013";
}

// Syllables of a kMandarin value ("zhōng") or of a value whose readings
// follow dictionary places ("10028.100:zhōng,zhòng 74609.020:lè",
// "0442.080:háng 0443.050:hàng", "1284.101,1284.110:xìn").
std::vector<std::string> Syllables(const std::string& field, const std::string& value) {
    std::vector<std::string> out;
    std::istringstream words(value);
    std::string word;
    while (words >> word) {
        if (field != "kMandarin") {
            size_t colon = word.find(':');
            if (colon == std::string::npos) continue;
            word = word.substr(colon + 1);
        }
        std::istringstream parts(word);
        std::string part;
        while (std::getline(parts, part, ',')) out.push_back(part);
    }
    return out;
}

}  // namespace

namespace {

// What the fields say of one character.
struct CharReadings {
    char common = 0;             // kMandarin's letter
    std::set<char> modern;       // kMandarin, kXHC1983, kTGHZ2013
    std::set<char> all;          // every field
};

// At most two letters: the common one and the first other one (a modern
// dictionary's before the large dictionary's). The initials field keeps two
// variants of a character (its alphabetically first and last letter), so a
// third letter would push the common reading out.
std::set<char> LettersToList(const CharReadings& r) {
    if (r.all.size() <= 2) return r.all;
    std::set<char> kept;
    if (r.common) kept.insert(r.common);
    for (const std::set<char>* pool : {&r.modern, &r.all})
        for (char letter : *pool)
            if (kept.size() < 2) kept.insert(letter);
    return kept;
}

}  // namespace

InitialsByLetter ReadUnihanReadings(std::istream& in) {
    std::map<std::string, CharReadings> byChar;  // GBK characters
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("U+", 0) != 0) continue;
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
        if (!IsReadingField(field)) continue;
        // A malformed code point skips its line.
        const std::string hex = line.substr(2, tab1 - 2);
        char* end = nullptr;
        const unsigned long number = std::strtoul(hex.c_str(), &end, 16);
        if (hex.empty() || *end != 0 || number > 0x10FFFF) continue;
        const auto cp = static_cast<char32_t>(number);
        std::string gbkChar = gbk::FromUtf8(Utf8Of(cp));
        // Only characters that GBK holds, as one double-byte character.
        if (gbkChar.size() != 2 || !gbk::IsLeadByte(static_cast<unsigned char>(gbkChar[0]))) continue;
        if (gbk::ToUtf8(gbkChar) != Utf8Of(cp)) continue;
        std::string value = line.substr(tab2 + 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        CharReadings& readings = byChar[gbkChar];
        for (const std::string& syllable : Syllables(field, value)) {
            const char letter = InitialOf(syllable);
            if (!letter) continue;
            readings.all.insert(letter);
            if (field != "kHanyuPinyin") readings.modern.insert(letter);
            if (field == "kMandarin" && !readings.common) readings.common = letter;
        }
    }
    InitialsByLetter byLetter;
    for (const auto& [gbkChar, readings] : byChar)
        for (char letter : LettersToList(readings)) byLetter[letter].insert(gbkChar);
    return byLetter;
}

std::string FormatPyjc(const InitialsByLetter& byLetter) {
    std::string out;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto it = byLetter.find(letter);
        if (it == byLetter.end()) continue;
        out += std::string("[") + letter + "]\r\n" + letter + "=";
        bool first = true;
        for (const std::string& ch : it->second) {
            if (!first) out += ',';
            out += ch;
            first = false;
        }
        out += "\r\n";
    }
    return out;
}
