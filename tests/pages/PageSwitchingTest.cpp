/*
 * Checks the functions that work out the next page description when the user gives a command or
 * picks a stock. SwitchDescription builds a new description from the current one, while
 * AdaptDescriptionToStock changes the one it is given and reports whether the stock's code was
 * taken. The tables start from a current page whose stock differs from the given one, so a kept
 * code can be told from a taken one. All of it works on plain values, with no window or file
 * involved.
 */
#include <gtest/gtest.h>

#include "data/StockInfo.h"
#include "pages/PageSwitching.h"

namespace {

StockCode Code(const char* text, WORD market) {
    StockCode code{};
    code.m_wMarket = market;
    code.SetCodeText(text);
    return code;
}

// Mind the member names: the page kind goes into m_lId and the flags into m_lKind.
CStockParam Page(LONG kind, LONG flags, const StockCode& code) {
    CStockParam page;
    page.Zero();
    page.m_lId = kind;
    page.m_lKind = flags;
    page.m_code = code;
    return page;
}

TEST(PageSwitchingTest, SwitchCommandsPickKindsAndFlags) {
    const StockCode bank = Code("600036", 0x1101);
    const StockCode index = Code("1A0001", 0x1100);
    // Kinds depend on where the command starts: 30038 gives 113 from kind 96 but 96 from kind 105.
    // The star field replaces the index code 1A0001 by 000001 and leaves a stock's code as it is.
    struct Case {
        const char* name;
        LONG currentKind;
        StockCode stock;
        int command;
        bool otherFrame;
        LONG kind;
        LONG lowFlags;
        const char* code;
    } cases[] = {
        {"star field of an index", 96, index, 30024, false, 114, 0, "000001"},
        {"star field of a stock", 105, bank, 30024, true, 114, 0, "600036"},
        {"tick from intraday", 96, bank, 30038, false, 113, 0x30, "600036"},
        {"tick from technical analysis", 105, bank, 30038, false, 96, 0x30, "600036"},
        {"Gann square", 96, bank, 30077, false, 116, 115, "600036"},
        {"recent days", 105, bank, 29940, false, 115, 0x30, "600036"},
        {"intraday in another frame", 105, bank, 30013, true, 96, 53, "600036"},
        {"index intraday", 105, index, 30013, false, 18, 0x30, "1A0001"},
    };
    for (const Case& c : cases) {
        const CStockParam current = Page(c.currentKind, 0x12345678, Code("000002", 0x1201));
        const CStockParam next = SwitchDescription(current, c.stock, c.command, c.otherFrame, 53);
        EXPECT_EQ(next.m_lId, c.kind) << c.name;
        // The first and third bytes of the old flags survive and the other two are cleared, then
        // the low flags are set: 0x12345678 with 0x30 becomes 0x12005630.
        EXPECT_EQ(next.m_lKind, static_cast<LONG>(0x12005600 | c.lowFlags)) << c.name;
        EXPECT_EQ(next.m_code.GetCode(), c.code) << c.name;
    }
    // A star-field page in the same frame keeps its stock.
    const CStockParam star = Page(114, 0, Code("600000", 0x1101));
    EXPECT_EQ(SwitchDescription(star, bank, 30038, false, 48).m_code.GetCode(), "600000");
}

TEST(PageSwitchingTest, ShownStocksAdaptThePageKind) {
    const StockCode bank = Code("600036", 0x1101);
    const StockCode index = Code("1A0002", 0x1100);
    // Index pages come in two kinds: 1A0002 leads to 19, whereas 1A0001 gave 18 above. The
    // argument 53 shows up as flags when the page had no kind yet (0).
    struct Case {
        LONG kind;
        StockCode stock;
        DWORD flagsArg;
        LONG newKind;
        LONG newFlags;  // -1: unchanged
        bool codeTaken;
    } cases[] = {
        {114, bank, 1, 96, 48, true},     // star field becomes intraday
        {105, bank, 1, 105, -1, true},    // technical analysis keeps its kind
        {96, index, 1, 19, -1, true},     // intraday of an index
        {18, bank, 1, 96, 48, true},      // index intraday, stock given
        {18, index, 1, 19, -1, true},
        {161, bank, 0x10000, 161, -1, false},  // keeps its stock when told
        {161, bank, 1, 161, -1, true},
        {0, bank, 1, 96, 53, true},
    };
    for (const Case& c : cases) {
        CStockParam page = Page(c.kind, 7, Code("000002", 0x1201));
        EXPECT_EQ(AdaptDescriptionToStock(page, c.stock, c.flagsArg, 53), c.codeTaken) << c.kind;
        EXPECT_EQ(page.m_lId, c.newKind) << c.kind;
        EXPECT_EQ(page.m_lKind, c.newFlags == -1 ? 7 : c.newFlags) << c.kind;
        EXPECT_EQ(page.m_code.GetCode(), c.codeTaken ? c.stock.GetCode() : CString("000002")) << c.kind;
    }
}

// A record with the code 000001 and no name is what an unset stock looks like, so the name decides
// whether a stock was given.
TEST(PageSwitchingTest, DefaultStockRecordCountsAsNoStock) {
    StockInfo stock;
    stock.m_code.SetCodeText("000001");
    EXPECT_FALSE(StockCountsAsGiven(&stock));
    EXPECT_FALSE(StockCountsAsGiven(nullptr));
    // Four bytes are the two GBK characters; no terminator is copied.
    std::memcpy(stock.m_szName, "平安", 4);
    EXPECT_TRUE(StockCountsAsGiven(&stock));
    const CStockParam tech = TechAnalysisDescription(Page(96, 0x11221122, {}), Code("1A0001", 0x1100));
    EXPECT_EQ(tech.m_lId, 36);
    // The first and third bytes (0x11) are kept, the second becomes 03 and the last 06.
    EXPECT_EQ(tech.m_lKind, 0x11031106);
}

}  // namespace
