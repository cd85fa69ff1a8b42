// Reads Unihan_Readings.txt (UTF-8) on standard input and writes pyjc.dat
// (GBK INI text) on standard output: for each letter L from A to Z, section
// L with key L listing, separated by ",", every GBK character one of whose
// Mandarin readings (kMandarin, kHanyuPinyin) begins with L.
//
//   bzcat Unihan_Readings.txt.bz2 | pyjcgen > pyjc.dat
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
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

// Syllables of a kMandarin value ("zhōng") or a kHanyuPinyin value
// ("10028.100:zhōng,zhòng 74609.020:lè").
std::vector<std::string> Syllables(const std::string& field, const std::string& value) {
    std::vector<std::string> out;
    std::istringstream words(value);
    std::string word;
    while (words >> word) {
        if (field == "kHanyuPinyin") {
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

int main() {
    std::map<char, std::set<std::string>> byLetter;  // GBK characters, in byte order
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("U+", 0) != 0) continue;
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
        if (field != "kMandarin" && field != "kHanyuPinyin") continue;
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
        for (const std::string& syllable : Syllables(field, value))
            if (char letter = InitialOf(syllable)) byLetter[letter].insert(gbkChar);
    }
    if (byLetter.empty()) {
        std::fprintf(stderr, "pyjcgen: no readings found on standard input\n");
        return 1;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto it = byLetter.find(letter);
        if (it == byLetter.end()) continue;
        std::string out = std::string("[") + letter + "]\r\n" + letter + "=";
        bool first = true;
        for (const std::string& ch : it->second) {
            if (!first) out += ',';
            out += ch;
            first = false;
        }
        out += "\r\n";
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return 0;
}
