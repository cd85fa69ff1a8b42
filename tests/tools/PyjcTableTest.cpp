// The initials table made from the Unihan readings: every reading field
// counts, a character keeps at most two letters and its common reading is
// always one of them; where the system's readings file is installed, the
// whole table is checked against it.
#include "tools/pyjc/PyjcTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>


namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The letters of a character (this file's literals are GBK, as the table's
// characters are).
std::string Letters(const InitialsByLetter& table, const char* gbkChar) {
    std::string letters;
    for (const auto& [letter, chars] : table)
        if (chars.count(gbkChar)) letters += letter;
    return letters;
}

TEST(PyjcTableTest, EveryReadingFieldGivesItsLetters) {
    // The readings file is UTF-8.
    std::istringstream in(Utf8(
        u8"# comment\n"
        u8"U+957F\tkMandarin\tzhǎng\n"
        u8"U+957F\tkXHC1983\t0121.040:cháng 1456.020:zhǎng\n"  // the common reading of 长 only here
        u8"U+4FE1\tkHanyuPinyin\t10165.010:xìn,shēn\n"
        u8"U+4FE1\tkMandarin\txìn\n"
        u8"U+76DB\tkTGHZ2013\t044.070:chéng 333.080:shèng\n"
        u8"U+884C\tkXHC1983\t0442.080:háng 0460.010:xìng\n"
        u8"U+5355\tkMandarin\tdān\n"  // 单: three letters, the common one in the middle
        u8"U+5355\tkXHC1983\t0111.040:chán 0185.040:dān 1004.030:shàn\n"
        u8"U+5E7F\tkMandarin\tguǎng\n"  // 广: its third reading only in the large dictionary
        u8"U+5E7F\tkHanyuPinyin\t10.1:guǎng,ān\n"
        u8"U+5E7F\tkXHC1983\t1.1:guǎng 2.2:yǎn\n"
        u8"U+6210\tkDefinition\tzebra\n"  // not a reading
        u8"U+ZZZZ\tkMandarin\tā\n"       // malformed code point
        u8"U+0041\tkMandarin\tā\n"));     // not a GBK double-byte character
    const InitialsByLetter table = ReadUnihanReadings(in);
    EXPECT_EQ("CZ", Letters(table, "长"));
    EXPECT_EQ("SX", Letters(table, "信"));
    EXPECT_EQ("CS", Letters(table, "盛"));
    EXPECT_EQ("HX", Letters(table, "行"));
    EXPECT_EQ("CD", Letters(table, "单"));
    EXPECT_EQ("GY", Letters(table, "广"));
    EXPECT_EQ("", Letters(table, "成"));
    const std::string text = FormatPyjc(table);
    EXPECT_NE(std::string::npos, text.find("[C]\r\nC=长,单,盛\r\n")) << text;
}

// The unicode-data package's readings, plain or packed; empty when absent.
std::string InstalledReadings() {
    const std::filesystem::path plain = "/usr/share/unicode/Unihan_Readings.txt";
    if (std::filesystem::exists(plain)) {
        std::ifstream file(plain);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    if (!std::filesystem::exists("/usr/share/unicode/Unihan_Readings.txt.bz2")) return {};
    std::string text;
    if (FILE* pipe = popen("bzcat /usr/share/unicode/Unihan_Readings.txt.bz2 2>/dev/null", "r")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// The installed readings file, when there is one: no character lists more
// than two letters, and each one's common reading (kMandarin) is listed.
TEST(PyjcTableTest, TheWholeTableKeepsEveryCommonReading) {
    const std::string readings = InstalledReadings();
    if (readings.empty()) GTEST_SKIP() << "no Unihan_Readings.txt installed";
    std::istringstream file(readings);
    const InitialsByLetter table = ReadUnihanReadings(file);
    std::map<std::string, int> letterCount;
    for (const auto& [letter, chars] : table)
        for (const std::string& ch : chars) ++letterCount[ch];
    std::istringstream again(readings);
    std::string line;
    int checked = 0, missing = 0, crowded = 0;
    while (std::getline(again, line)) {
        if (line.rfind("U+", 0) != 0 || line.find("\tkMandarin\t") == std::string::npos) continue;
        // The common reading: the first of the field.
        const size_t space = line.find(' ', line.find("\tkMandarin\t"));
        std::istringstream one(line.substr(0, space) + "\n");
        for (const auto& [letter, chars] : ReadUnihanReadings(one)) {
            for (const std::string& ch : chars) {
                ++checked;
                if (!table.count(letter) || !table.at(letter).count(ch)) ++missing;
            }
        }
    }
    for (const auto& [ch, count] : letterCount)
        if (count > 2) ++crowded;
    EXPECT_GT(checked, 20000);
    EXPECT_EQ(0, missing);
    EXPECT_EQ(0, crowded);
}

}  // namespace
