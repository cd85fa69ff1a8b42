/*
 * Checks the nibble-letter encoding in both directions, the info URL record built from it, and the
 * helpers that split file names and find free ones. Decoding is tested at its limits because it
 * writes into a buffer of the caller. The last test depends on the current directory, so it moves
 * to a scratch folder and back.
 */
#include "app/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/GbkText.h"
#include "tests/support/TestSupport.h"

TEST(TextEncoding, NibbleLettersEncodeAndDecode) {
    const unsigned char bytes[] = {0x00, 0x41, 0x7F, 0x80, 0xFE, 0xFF};
    const CString text = EncodeNibbleLetters(bytes, 6);
    // Two characters stand for one byte, low part first, each counted from 'A'. 0x41 is 4 * 16 + 1
    // and gives "BE". From 0x80 up the byte counts as negative: 0x80 is -8 * 16 and gives "A9", as
    // '9' lies 8 below 'A'.
    EXPECT_EQ(text, CString("AABEPHA9?A@A"));

    // One byte more than is decoded, for the closing zero. The 0xCC filling shows which bytes were
    // written.
    BYTE out[7];
    std::memset(out, 0xCC, sizeof(out));
    DecodeNibbleLetters(text, text.GetLength(), out, 6);
    EXPECT_EQ(std::memcmp(out, bytes, 6), 0);
    EXPECT_EQ(out[6], 0);

    // Every byte value survives the round trip.
    unsigned char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
    const CString allText = EncodeNibbleLetters(all, 256);
    EXPECT_EQ(allText.GetLength(), 512);
    BYTE back[257];
    DecodeNibbleLetters(allText, allText.GetLength(), back, 256);
    EXPECT_EQ(std::memcmp(back, all, 256), 0);
}

TEST(TextEncoding, DecodeStopsAtItsLimits) {
    BYTE out[4] = {0xCC, 0xCC, 0xCC, 0xCC};
    DecodeNibbleLetters("BE", 2, out, 0);  // no room: untouched
    DecodeNibbleLetters(nullptr, 2, out, 1);
    EXPECT_EQ(out[0], 0xCC);

    // The size counts decoded bytes without the closing zero, so a size of 1 writes two bytes.
    DecodeNibbleLetters("BE", 2, out, 1);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0);

    std::memset(out, 0xCC, sizeof(out));
    DecodeNibbleLetters("AABE", 4, out, 1);  // buffer length bounds the output
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0xCC);

    std::memset(out, 0xCC, sizeof(out));
    DecodeNibbleLetters("BE\0E", 4, out, 3);  // a 0 character ends the text
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0);

    std::memset(out, 0xCC, sizeof(out));
    DecodeNibbleLetters("BER", 3, out, 3);  // odd length: the last pairs with 0
    EXPECT_EQ(out[0], 0x41);
    // 'R' is 17 above 'A', and the missing partner counts as 0 - 65: -65 * 16 + 17 = -1023, whose
    // low byte is 1.
    EXPECT_EQ(out[1], 'R' - 81);
    EXPECT_EQ(out[2], 0);
}

TEST(TextEncoding, InfoUrlRecord) {
    // The record opens with four bytes of 0xFE, each encoded as "?A". The data follows them in the
    // same encoding.
    EXPECT_EQ(EncodeInfoUrlRecord(nullptr, 0), CString("?A?A?A?A"));
    const unsigned char a = 0x41;
    EXPECT_EQ(EncodeInfoUrlRecord(&a, 1), CString("?A?A?A?ABE"));
}

TEST(TextEncoding, SplitFileTitle) {
    // The last dot splits title and extension. A name that is empty or holds a slash or colon is
    // replaced by a fixed temporary name.
    struct Case {
        const char* name;
        const char* title;
        const char* extension;
    } cases[] = {
        {"report.2024.txt", "report.2024", "txt"},
        {"readme", "readme", ""},
        {"dir/file.txt", "临时", "tmp"},
        {"a:b", "临时", "tmp"},
        {"", "临时", "tmp"},
        {"资讯.htm", "资讯", "htm"},
    };
    for (const Case& c : cases) {
        // "readme" has no extension and must still overwrite this text with an empty one.
        CString extension("unchanged");
        EXPECT_EQ(SplitFileTitle(c.name, extension), CString(c.title)) << c.name;
        EXPECT_EQ(extension, CString(c.extension)) << c.name;
    }
}

TEST(TextEncoding, UniqueFileNames) {
    const std::string dir = testsupport::MakeScratchDir("h4-unique");
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(dir);

    EXPECT_EQ(MakeUniqueFileName("data.txt"), CString("data.txt"));
    testsupport::WriteFileBytes(dir + "data.txt", "x");
    testsupport::WriteFileBytes(dir + "data1.txt", "x");
    // The number goes before the extension and counts up past names already taken.
    EXPECT_EQ(MakeUniqueFileName("data.txt"), CString("data2.txt"));

    const CString fallback("临时.tmp");
    EXPECT_EQ(MakeUniqueFileName(""), fallback);
    // The text is GBK but the file system here takes UTF-8, so the name is converted to create the
    // very file that is looked for.
    testsupport::WriteFileBytes(dir + gbk::ToUtf8(fallback.view()), "x");
    EXPECT_EQ(MakeUniqueFileName(""), CString("临时1.tmp"));
    EXPECT_EQ(MakeUniqueFileName("a|b"), CString("临时1.tmp"));

    std::filesystem::create_directory(dir + "abc");  // folders count as taken
    // The dot is written even when there is no extension.
    EXPECT_EQ(MakeUniqueFileName("abc"), CString("abc1."));

    std::filesystem::current_path(saved);
}
