// The INI engine on damaged and random bytes: every input parses, keeps its
// bytes exactly, answers lookups of the names it lists, and takes an edit.
#include <gtest/gtest.h>

#include <string>

#include "platform/IniFile.h"
#include "tests/support/DamagedInputs.h"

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
