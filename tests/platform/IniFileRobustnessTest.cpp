// The INI engine on damaged and random bytes: every input parses, keeps its
// bytes exactly, answers lookups of the names it lists, and takes an edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/support/DamagedInputs.h"
#include "tests/support/TestSupport.h"

TEST(IniFileRobustness, DamagedAndRandomFilesParseAndKeepTheirBytes) {
    const std::string valid =
        "; comment\r\n[Main]\r\nKey=Value\r\n  spaced  =  'quoted'  \r\nnovalue\r\n[ Second ]\n"
        "a=\"b\"\r\n[unclosed\r\n=empty name\r\n[\xB1\xB3\xBE\xB0]\r\n\xD1\xD5\xC9\xAB=\xBA\xEC\r";
    int index = 0;
    for (const std::string& input : testsupport::DamagedVariants(valid, 21, 100)) {
        SCOPED_TRACE(index++);
        ini::IniDocument doc = ini::IniDocument::Parse(input);
        ASSERT_EQ(input, doc.Serialize());
        for (const std::string& section : doc.SectionNames()) {
            EXPECT_TRUE(doc.HasSection(section));
            for (const std::string& key : doc.KeyNames(section)) {
                (void)doc.GetValue(section, key);
            }
            (void)doc.Pairs(section);
            (void)doc.SectionLines(section);
        }
        doc.SetValue("Main", "Key", "new");
        EXPECT_EQ("new", doc.GetValue("Main", "Key").value_or(""));
        // Parsing the edited text gives the same answer.
        EXPECT_EQ("new", ini::IniDocument::Parse(doc.Serialize()).GetValue("Main", "Key").value_or(""));
    }
}

// A profile beyond the size limit (a 50 MB one was read line by line into
// twice its size and slowed the start by seconds) reads as absent and is
// never rewritten; the refusal is told once.
TEST(IniFileRobustness, AnOversizedProfileIsRefusedAndLeftAsItIs) {
    const std::string dir = testsupport::MakeScratchDir("ini-oversized");
    const std::string file = dir + "big.ini";
    std::string bytes = "[Main]\r\nKey=";
    bytes.append(static_cast<size_t>(ini::kMaxProfileBytes), 'x');
    bytes += "\r\n";
    testsupport::WriteFileBytes(file, bytes);
    std::vector<std::string> notices;
    ini::SetNoticeSink([&](const char* text) { notices.emplace_back(text); });
    const std::string system = path::FromNative(file);
    EXPECT_EQ(CString("default"), GetPrivateProfileCString("Main", "Key", "default", system.c_str()));
    EXPECT_EQ(7u, GetPrivateProfileInt("Main", "Key", 7, system.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("Main", "Other", "1", system.c_str()));
    ini::SetNoticeSink(nullptr);
    EXPECT_EQ(1u, notices.size());
    EXPECT_EQ(bytes.size(), testsupport::ReadFileBytes(file).size()) << "the file is left as it is";

    // Within the limit the same file reads.
    bytes.resize(1000);
    bytes += "\r\n";
    testsupport::WriteFileBytes(file, bytes);
    EXPECT_EQ(988u, GetPrivateProfileCString("Main", "Key", "default", system.c_str()).GetLength());
}
