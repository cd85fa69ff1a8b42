/*
 * Checks how BuildInfoItemHtml fills the Item, SubItem and Body templates from a scratch folder,
 * and how HexEncodeText turns bytes into digits. Each fixture test starts from the same three
 * small templates, whose output shows every substituted value.
 */
#include "comm/InfoItemTemplates.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kSubItem =
    "[@@@SubItem@@@/@@@Item@@@/@@@Key@@@/@@@SubItemID@@@/@@@FontColor@@@/@@@ShowType@@@/@@@Reservation@@@/"
    "@@@LinkURL@@@/@@@ShowTitle@@@/@@@HEX_Herf_Config@@@]";

class InfoItemTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = testsupport::MakeScratchDir("infotemplates");
        Write("Item.txt", "<b>@@@Item@@@</b>");
        Write("SubItem.txt", kSubItem);
        // No separator follows the sub-item mark, so the line break seen before the last key comes
        // from the sub-item itself.
        Write("Body.txt", "@@@Item@@@ @@@Key@@@\n@@@SubItem@@@@@@Key@@@");
    }
    void Write(const char* name, const std::string& text) { testsupport::WriteFileBytes(m_folder + name, text); }
    std::string m_folder;
};

TEST_F(InfoItemTemplatesTest, EmptyFieldsTakeTheirDefaults) {
    const std::string html = BuildInfoItemHtml("新闻", {"要闻|12||2|||1"}, m_folder, 3);
    EXPECT_EQ(
        "<b>新闻</b> KeyId3\n"
        "[要闻/新闻/KeyId3/12/#000000/2/0/about:blank/1/"
        "D0C2CEC526D2AACEC5263132263226302661626F75743A626C616E6B2631]\r\n"
        "KeyId3",
        html);
}

TEST_F(InfoItemTemplatesTest, SubItemsFillTheirFieldsInOrder) {
    struct Case {
        const char* subItem;
        const char* filled;
    } cases[] = {
        {"快讯|5|#FF0000|3|9|http://x/|0", "[快讯/栏目/KeyId0/5/#FF0000/3/9/http://x//0/"},
        {"快讯|5|0", "[快讯/栏目/KeyId0/5/#000000/1/0/about:blank/1/"},
        // Fewer than seven fields: the missing ones are empty.
        {"快讯", "[快讯/栏目/KeyId0//#000000/1/0/about:blank/1/"},
    };
    for (const Case& c : cases) {
        const std::string html = BuildInfoItemHtml("栏目", {c.subItem}, m_folder, 0);
        EXPECT_NE(std::string::npos, html.find(c.filled)) << c.subItem << "\n" << html;
    }
}

TEST_F(InfoItemTemplatesTest, MissingTemplatesLeaveTheirPartEmpty) {
    Write("SubItem.txt", "");
    // Each sub-item still adds its line break when its template is empty, hence two for x and y.
    EXPECT_EQ("<b>A</b> KeyId1\n\r\n\r\nKeyId1", BuildInfoItemHtml("A", {"x", "y"}, m_folder, 1));
    EXPECT_EQ("", BuildInfoItemHtml("A", {"x"}, m_folder + "absent/", 1));
}

TEST(InfoItemHexTest, EveryByteHighHalfFirst) {
    EXPECT_EQ("", HexEncodeText(""));
    // The explicit length keeps the leading zero byte, which would otherwise end the string.
    EXPECT_EQ("00FF26", HexEncodeText(std::string("\0\xff&", 3)));
    EXPECT_EQ('0', HexDigit(16));
    EXPECT_EQ('0', HexDigit(-1));
    EXPECT_EQ('F', HexDigit(15));
}

}  // namespace
