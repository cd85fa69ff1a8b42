/*
 * Looks up index texts by a key such as "600000-10049" inside a market group, with the texts
 * coming from small ini files. NegativeIndex.ini lists the groups and may name a group's file, and
 * the group is loaded before the lookup. Loaded texts outlive the call, so the order of writing,
 * loading and marking a file as received decides which text is seen.
 */
#include <gtest/gtest.h>

#include "data/NegativeIndexTexts.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

class NegativeIndexTextsTest : public EnvironmentFixture {
protected:
    // Emptying the list and loading it again keeps one test's groups from reaching the next.
    void TearDown() override {
        WriteSetting("NegativeIndex.ini", "");
        LoadNegativeIndexSettings();
        EnvironmentFixture::TearDown();
    }
    CString Text(const char* key, WORD type) {
        LoadNegativeIndexGroup(type, TRUE);
        CString text;
        GetNegativeIndexText(key, type, text);
        return text;
    }
};

TEST_F(NegativeIndexTextsTest, GroupsAreListedByExactUpperCaseKeys) {
    EXPECT_EQ(GetNegativeIndexGroupKey(0x1101), CString("1100"));
    EXPECT_EQ(GetNegativeIndexGroupKey(0x8005), CString("8000"));
    EXPECT_EQ(GetNegativeIndexGroupKey(0x110A), CString("1100"));
    WriteSetting("NegativeIndex.ini", "[SHOWVALUE]\r\n1100=\r\n5a00=fx.ini\r\n");
    // The literals are split after \x02 because a hex escape would otherwise swallow the digits or
    // letters A and B that follow it.
    WriteSetting("1100.ini", "[INFO]\r\n600000=10049=停牌\x02" "10050\x02" "=x\x02" "10048=A\x02" "10048=B\r\n");
    WriteSetting("fx.ini", "[INFO]\r\nEUR=10049=x\r\n");
    LoadNegativeIndexSettings();
    // Both kinds of one group share its texts; a later item of a cell wins.
    EXPECT_EQ(Text("600000-10049", 0x1101), CString("停牌"));
    EXPECT_EQ(Text("600000-10049", 0x1102), CString("停牌"));
    EXPECT_EQ(Text("600000-10048", 0x1101), CString("B"));
    EXPECT_EQ(Text("600000-10050", 0x1101), CString(""));
    EXPECT_EQ(Text("EUR-10049", 0x5A01), CString(""));  // "5a00" never matches
}

TEST_F(NegativeIndexTextsTest, AGroupIsReloadedOnlyAfterItsFileArrivesAgain) {
    WriteSetting("NegativeIndex.ini", "[SHOWVALUE]\r\n1100=\r\n1200=sz.ini\r\n");
    WriteSetting("1100.ini", "[INFO]\r\n600000=10049=old\r\n");
    LoadNegativeIndexSettings();
    EXPECT_EQ(Text("600000-10049", 0x1101), CString("old"));
    WriteSetting("1100.ini", "[INFO]\r\n600000=10049=new\r\n");
    EXPECT_EQ(Text("600000-10049", 0x1101), CString("old"));
    MarkNegativeIndexFileReceived("1100");
    EXPECT_EQ(Text("600000-10049", 0x1101), CString("new"));
    // An empty INFO section loads without texts; a missing file stays unloaded.
    WriteSetting("sz.ini", "[INFO]\r\n");
    // 1 means this call loaded the group. 0 covers both a group already loaded and one that is not
    // listed, so it is no error by itself.
    EXPECT_EQ(LoadNegativeIndexGroup(0x1201, TRUE), 1);
    EXPECT_EQ(LoadNegativeIndexGroup(0x1201, TRUE), 0);
    EXPECT_EQ(LoadNegativeIndexGroup(0x1301, TRUE), 0);
}

}  // namespace
