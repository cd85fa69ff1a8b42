/*
 * Checks the archive form of CStockParam, its code and name fields, and CStockLabel, which can
 * show a code, a text or a parameter. MarketList and GoldenBytes describe the same record as an
 * object and as bytes, and the archive tests alter one or the other. The page file version is
 * shared state that decides whether the market list is part of the bytes, so it has to be set
 * before a record is stored or loaded.
 */
#include "app/StockParam.h"

#include <gtest/gtest.h>

#include "app/PageFileVersion.h"
#include "app/StockLabel.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/ArchiveBytes.h"

namespace {

// A descriptor of a market list named "沪深A股" with two market types.
CStockParam MarketList() {
    CStockParam p;
    p.m_lId = 7;
    p.m_lKind = 0x100;
    p.m_code.m_wMarket = 0x1101;
    p.m_code.SetCodeText("600000");
    p.SetName32("沪深A股");
    p.m_aMarkets[0] = 0x1100;
    p.m_aMarkets[1] = 0x1200;
    p.m_aMarkets[11] = -1;
    return p;
}

// The stored form of MarketList, 73 bytes: id, kind, market and length-prefixed code take 17, the
// name 32 and the twelve 16-bit market types 24.
std::string GoldenBytes() {
    // The length 17 is given because the literal holds zero bytes. The literal is split so that
    // the digits of the code are not read as part of the escape before them.
    std::string b("\x07\x00\x00\x00" "\x00\x01\x00\x00" "\x01\x11" "\x06" "600000", 17);
    std::string name = "沪深A股";
    name.resize(32, '\0');
    b += name;
    std::string markets(24, '\0');
    // Low byte first: 0x1100 and 0x1200 fill the first two entries, and the two 0xFF bytes below
    // are the -1 in entry 11.
    markets[0] = '\x00', markets[1] = '\x11', markets[2] = '\x00', markets[3] = '\x12';
    markets[22] = '\xFF', markets[23] = '\xFF';
    return b + markets;
}

// The version goes back to 0 after the read so that it does not carry over into the next test.
void Load(CStockParam& p, const std::string& bytes, WORD version) {
    SetPageFileVersion(version);
    testsupport::LoadBytes(p, bytes);
    SetPageFileVersion(0);
}

}  // namespace

TEST(StockParam, ArchiveFormIsByteExact) {
    CStockParam p = MarketList();
    SetPageFileVersion(7);
    EXPECT_EQ(testsupport::StoreBytes(p), GoldenBytes());

    CStockParam back;
    Load(back, GoldenBytes(), 7);
    // Compares the whole object, so bytes behind the end of the code and name texts have to match
    // too.
    EXPECT_EQ(std::memcmp(&back, &p, sizeof(p)), 0);
}

TEST(StockParam, VersionZeroPageFileKeepsTheMarketList) {
    std::string bytes = GoldenBytes();
    bytes.resize(bytes.size() - 24);  // old page files end after the name
    CStockParam p;
    // These values are not in the bytes. Finding them again after the load proves that version 0
    // leaves the list alone.
    p.m_aMarkets[0] = 0x4000;
    p.m_aMarkets[5] = 0x2000;
    Load(p, bytes, 0);
    EXPECT_EQ(p.m_lId, 7);
    EXPECT_EQ(p.GetCodeText(), CString("600000"));
    EXPECT_EQ(p.GetName32(), CString("沪深A股"));
    EXPECT_EQ(p.m_aMarkets[0], 0x4000);
    EXPECT_EQ(p.m_aMarkets[5], 0x2000);
}

TEST(StockParam, ShortArchiveThrowsAndLeavesTheRecord) {
    std::string bytes = GoldenBytes();
    // Byte 40 lies inside the name, which spans offsets 17 to 48. The id at offset 0 could already
    // be read, yet the failed load must not change it.
    bytes.resize(40);
    CStockParam p;
    p.m_lId = 99;
    SetPageFileVersion(7);
    CMemFile f(bytes);
    CArchive ar(&f, CArchive::load);
    EXPECT_THROW(p.Serialize(ar), CArchiveException);
    SetPageFileVersion(0);
    EXPECT_EQ(p.m_lId, 99);
}

TEST(StockParam, LongCodeTextOnLoadKeepsSixCharacters) {
    std::string bytes = GoldenBytes();
    // Offset 10 is the length byte of the code, after 4 + 4 + 2 bytes. All eight characters have
    // to be consumed although six are kept, or the name behind them would start two bytes early.
    bytes.replace(10, 7, std::string("\x08" "60000099", 9));
    CStockParam p;
    Load(p, bytes, 7);
    EXPECT_EQ(p.GetCodeText(), CString("600000"));
    EXPECT_EQ(p.GetName32(), CString("沪深A股"));
}

TEST(StockParam, NameFieldCutsAtWholeCharacters) {
    CStockParam p;
    // 31 ASCII bytes and a double-byte character: the character does not fit.
    std::string name(31, 'x');
    // A plain cut at byte 32 would keep the lead byte without its trail byte, so the text ends at
    // 31.
    p.SetName32((name + "股").c_str());
    EXPECT_EQ(p.GetName32(), CString(name));
    // Exactly 32 bytes fill the field without terminator.
    std::string full = std::string(30, 'y') + "股";
    p.SetName32(full.c_str());
    // With no terminator in the field, reading has to stop at the field's size.
    EXPECT_EQ(p.GetName32().GetLength(), 32);
    EXPECT_EQ(p.GetName32(), CString(full));
    p.SetName32("  padded  ");
    EXPECT_EQ(p.GetName32(), CString("padded"));
}

TEST(StockParam, InitClearsOnlyTheHeadOfTheName) {
    CStockParam p = MarketList();
    p.Init();
    EXPECT_EQ(p.m_lId, 0);
    EXPECT_EQ(p.m_lKind, 0);
    EXPECT_EQ(p.GetCodeText(), CString(""));
    EXPECT_EQ(p.GetName32(), CString(""));
    EXPECT_EQ(p.m_aMarkets[0], 0);
    // Entry 11 held -1 and entry 0 held 0x1100, so both ends of the list were really cleared.
    EXPECT_EQ(p.m_aMarkets[11], 0);
}

TEST(StockLabel, TextCodeAndParameterForms) {
    CStockLabel label;
    EXPECT_EQ(label.m_lId, -1);
    EXPECT_TRUE(label.IsEmpty());

    StockCode code{};
    code.m_wMarket = 0x1211;
    code.SetCodeText("000001");
    label.SetCode(&code);
    EXPECT_FALSE(label.IsEmpty());
    EXPECT_FALSE(label.HasText());
    EXPECT_EQ(label.GetText(), CString("000001"));
    EXPECT_TRUE(label.IsCodeOnly());
    code.m_wMarket = 0x1201;  // group 0x1200 is below 0x1201
    // The code text stays "000001". The market alone turns IsCodeOnly from true to false.
    label.SetCode(&code);
    EXPECT_FALSE(label.IsCodeOnly());

    label.SetText("自选股");
    EXPECT_TRUE(label.HasText());
    EXPECT_EQ(label.GetText(), CString("自选股"));
    EXPECT_EQ(label.m_code.m_wMarket, 0);  // SetText clears the code
    EXPECT_FALSE(label.IsCodeOnly());

    std::string longText(254, 'a');
    label.SetText((longText + "股").c_str());  // 256 bytes: the last character does not fit
    EXPECT_EQ(label.GetText(), CString(longText));

    CStockParam p = MarketList();
    // The parameter takes the place of the long text set just before, so HasText turns false.
    label.SetParam(&p);
    EXPECT_EQ(label.m_param.m_lId, 7);
    EXPECT_FALSE(label.HasText());

    CStockLabel copy;
    copy.CopyFrom(&label);
    EXPECT_EQ(std::memcmp(&copy.m_param, &p, sizeof(p)), 0);
    // A null source empties the label instead of leaving the parameter copied above.
    copy.CopyFrom(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(GetCurrentStockLabel().m_lId, -1);
}
