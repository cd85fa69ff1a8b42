/*
 * Exercises the quote report grid from the outside: a test loads market sections or settings,
 * builds a recording report, hands it a stock parameter and checks the resulting list, columns,
 * ranking state or drawn pixels. The parameter picks a market kind or a named block, the report
 * fills its stock list from it, and sorting or ranking then reorders the columns and sends request
 * packets. Those packets land in the report's record of sends, where tests read fields at fixed
 * byte offsets. Market data and settings files are put in place before the parameter or column set
 * that depends on them is applied.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/MainProfile.h"
#include "app/Environment.h"
#include "app/TextEncoding.h"
#include "app/ui/ListImages.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ScrollBar.h"
#include "platform/Profile.h"
#include "tests/frames/reports/ReportFixture.h"

namespace reporttest {
namespace {

class QuoteReportTest : public ReportFixture {
protected:
    // Zero() has to come first, since it would wipe the fields set after it; whatever is not set
    // here stays zero. The tests pass list kind 0x100 with a market kind such as 0x1101, and 0x200
    // with a block name.
    CStockParam Param(LONG listKind, WORD market, const char* name = "", LONG pageKind = 0) {
        CStockParam param;
        param.Zero();
        param.m_lId = pageKind;
        param.m_lKind = listKind;
        param.m_code.m_wMarket = market;
        param.SetName32(name);
        return param;
    }
    // The stock list holds null pointers for rows without a stock, such as the header row. They
    // come out as "-", so an expected list also pins how many such rows there are and where they
    // stand.
    std::vector<CString> Codes(CVqGridTable& grid) {
        std::vector<CString> codes;
        for (const StockInfo* stock : grid.m_stockList) codes.push_back(stock ? stock->GetCode() : CString("-"));
        return codes;
    }
};

TEST_F(QuoteReportTest, ShenzhenASharesListTheirTwoFurtherKindsAfterThem) {
    using namespace marketfixtures;
    // The order matters: the kinds below address these records by start position and count, so
    // records of one kind must stand together.
    const std::vector<MarketCodeRecord> codes = {MakeCode(0x1201, "000001", "A"), MakeCode(0x1201, "000002", "B"),
                                                 MakeCode(0x1206, "002001", "S"), MakeCode(0x120B, "300001", "G")};
    // Kind slots are indexed by the kind nibble.
    std::vector<MarketKindInfo> kinds;
    // Twelve slots are needed because 0x120B is looked up at index 11. The fillers have a count of
    // 0 and so contribute no codes.
    for (int k = 0; k < 12; ++k) kinds.push_back(MakeKind("-", static_cast<uint16_t>(0x1200 | k), 0, 0));
    // Start 0 and count 2 cover 000001 and 000002; the next two kinds take position 2 (002001) and
    // position 3 (300001). Asking for 0x1201 alone must therefore yield all four codes in this
    // order.
    kinds[1] = MakeKind("A股", 0x1201, 0, 2);
    kinds[6] = MakeKind("中小", 0x1206, 2, 1);
    kinds[11] = MakeKind("创业", 0x120B, 3, 1);
    Apply(BuildSection(0x1200, 20240105, kinds, codes), 4);
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x1201);
    // Result 1 means the list was collected anew; the repeat call at the end of the test returns 3
    // because neither the parameter nor the list has changed.
    EXPECT_EQ(report.SetStockParam(&param, nullptr), 1);
    EXPECT_EQ(Codes(report), (std::vector<CString>{"-", "000001", "000002", "002001", "300001"}));
    EXPECT_EQ(report.GetTitle(), CString("深圳Ａ股报价表"));
    EXPECT_EQ(report.Text(1, 10058), CString("000001"));
    // The same parameter again on a grid with rows changes nothing.
    EXPECT_EQ(report.SetStockParam(&param, nullptr), 3);
}

// A market that has no such further kinds adds nothing: no slot beyond its
// kind count stands in for them (its index kind would be listed twice).
TEST_F(QuoteReportTest, ShenzhenASharesWithoutFurtherKindsListOnlyThemselves) {
    using namespace marketfixtures;
    const std::vector<MarketCodeRecord> codes = {MakeCode(0x1200, "2A01", "I"), MakeCode(0x1201, "000001", "A"),
                                                 MakeCode(0x1201, "000002", "B")};
    // Only slots 0 and 1 exist here, so indexes 6 and 11 lie past the kind count. 2A01 in slot 0
    // is the code that would show up in the list if a missing kind fell back to the index kind.
    Apply(BuildSection(0x1200, 20240105, {MakeKind("深证指数", 0x1200, 0, 1), MakeKind("深证A股", 0x1201, 1, 2)}, codes),
          3);
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x1201);
    EXPECT_EQ(report.SetStockParam(&param, nullptr), 1);
    EXPECT_EQ(Codes(report), (std::vector<CString>{"-", "000001", "000002"}));
}

// The reference index lives in another market (0x1100) than the futures (0x4500), so both are
// loaded. The record with the empty code belongs to the requested kind 0x4501 and still must not
// take a row.
TEST_F(QuoteReportTest, IndexFuturesEndWithTheirReferenceIndexAndEmptyCodesAreDropped) {
    using namespace marketfixtures;
    AddMarket(0x1100, {MakeCode(0x1100, "1B0300", "沪深300")});
    AddMarket(0x4500, {MakeCode(0x4501, "IF01", "IF"), MakeCode(0x4501, "", "empty")});
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x4501);
    report.SetStockParam(&param, nullptr);
    EXPECT_EQ(Codes(report), (std::vector<CString>{"-", "IF01", "1B0300"}));
}

// Market 0x1301 is not loaded, only Shanghai is. The other lists keep a null entry for the header
// row, but here even that one goes, so code that indexes the list must not count on a first entry.
TEST_F(QuoteReportTest, AnUnknownMarketEmptiesTheListFixedEntriesToo) {
    AddShanghai(3);
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x1301);
    report.SetStockParam(&param, nullptr);
    EXPECT_TRUE(report.m_stockList.empty());
}

// Unlike a market list, which answers 3 to an unchanged parameter, a block list answers 1 both
// times: it is not skipped as unchanged.
TEST_F(QuoteReportTest, ABlockIsCollectedAgainEveryTime) {
    AddShanghai(3);
    WriteSetting("../Block/mine.blk", "");
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x200, 0x1101, "mine");
    EXPECT_EQ(report.SetStockParam(&param, nullptr), 1);
    EXPECT_EQ(report.SetStockParam(&param, nullptr), 1);
}

TEST_F(QuoteReportTest, ColumnMapSectionsMatchByMarketCodeThenByBlockName) {
    struct Case {
        const char* name;
        std::vector<CString> sections;
        const char* code;
        const char* block;
        int expected;
    };
    // The expected value is the index of the chosen section, or -1 for none. For code 1101 an
    // exact section beats a group such as 110*, which beats a class such as 1***. Among equal
    // groups the last one wins (index 1), among equal classes the first (index 0). With a block
    // name, comma-separated parts are searched for inside the upper-cased name: abc becomes ABC,
    // which contains BC from "X,BC", giving 1.
    const Case cases[] = {
        {"exact code wins", {"1***", "110*", "1101"}, "1101", "", 2},
        {"group before class", {"1***", "110*"}, "1101", "", 1},
        {"class alone", {"1***"}, "1101", "", 0},
        {"later group wins", {"110*", "X,110*"}, "1101", "", 1},
        {"earlier class wins", {"1***", "Y,1***"}, "1101", "", 0},
        {"group after class replaces it", {"1***", "110*"}, "1101", "", 1},
        {"short codes never match", {"101", "1***"}, "101", "", -1},
        {"lower-case letters never match", {"110a"}, "110A", "", -1},
        {"a single star takes any block", {"*"}, "", "自选", 0},
        {"a leading star not at the first character", {"*AB"}, "", "ABC", -1},
        {"a leading star later on", {"*BC"}, "", "ABC", 0},
        {"a trailing star needs a character after", {"BC*"}, "", "ABC", -1},
        {"a trailing star with one after", {"AB*"}, "", "ABC", 0},
        {"block parts, the name upper-cased", {"Q,R", "X,BC", "bc"}, "", "abc", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchColumnMapSection(c.sections, c.code, c.block), c.expected) << c.name;
}

TEST_F(QuoteReportTest, MappedCaptionsReplaceTheHeader) {
    AddShanghai(2);
    // Both sections fit market 0x1101, but the exact one is used, so 10049 reads 成交价 and not 最新.
    // Column 10050 is listed there without a caption and keeps its built-in 涨跌.
    WriteSetting("TableColMap.cfg", "[1***]\r\n10049=最新\r\n[1101]\r\n10049=成交价\r\n10050=\r\n");
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x1101);
    report.SetStockParam(&param, nullptr);
    const int column = report.FindColumnIndex(10049);
    ASSERT_GE(column, 0);
    EXPECT_EQ(report.GetItemText(0, column), CString("成交价"));
    EXPECT_EQ(report.GetItemText(0, report.FindColumnIndex(10050)), CString("涨跌"));
}

TEST_F(QuoteReportTest, DefaultColumnsComeWithoutAColumnSetAndASetIsReadInOrder) {
    RecordingReport& report = MakeReport();
    report.LoadColumns("缺省");
    std::vector<int> ids;
    for (CGridColumn* column : report.m_columns) ids.push_back(column->m_id);
    EXPECT_EQ(ids, QuoteReportDefaultColumns());
    EXPECT_EQ(report.GetFixedColumnCount(), 4);
    // Text after a semicolon is not part of the id, so "10058;x" gives 10058. The third entry
    // repeats that id and is dropped, which leaves two columns, and loading the set replaces the
    // default columns rather than adding to them.
    WriteSetting("TableColGroup.cfg", "[mine]\r\n0=10058;x\r\n1=10049\r\n2=10058\r\n");
    report.LoadColumns("mine");
    ids.clear();
    for (CGridColumn* column : report.m_columns) ids.push_back(column->m_id);
    EXPECT_EQ(ids, (std::vector<int>{10058, 10049}));
    EXPECT_EQ(report.GetFixedColumnCount(), 1);
    // Moving a column writes the set back in one step.
    std::swap(report.m_columns[0], report.m_columns[1]);
    report.SetReportKey("R");
    report.SetTabTitle("mine");
    // The set is stored under the tab title, which is why it can be read back as "mine"; the title
    // has to be set before saving.
    report.SaveColumnSet();
    EXPECT_EQ(ReadColumnSet("mine"), (std::vector<int>{10049, 10058}));
}

TEST_F(QuoteReportTest, RankingKeysCycleThroughTheBuiltInRanking) {
    AddShanghai(3);
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x1101, "", 272);
    report.SetStockParam(&param, nullptr);
    EXPECT_EQ(report.GetRankingColumn(), 10057);  // a ranking page starts one
    EXPECT_EQ(report.m_sortColumn, report.GetFixedColumnCount());
    // The field is set by hand before each call to test both ends of the cycle: forward from 10071
    // wraps to 10057, and backward from 10057 wraps to 10071.
    report.m_rankingColumn = 10071;
    EXPECT_EQ(report.NextRankingColumn(TRUE), 10057);
    report.m_rankingColumn = 10057;
    EXPECT_EQ(report.NextRankingColumn(FALSE), 10071);
    // The divide key steps the same way as TRUE: from 10057 it reaches 10070, whereas a backward
    // step would give 10071. The multiply key below goes back to 10057.
    report.SendMessage(WM_KEYDOWN, VK_DIVIDE, 1);
    EXPECT_EQ(report.GetRankingColumn(), 10070);
    EXPECT_EQ(report.GetColumn(report.GetFixedColumnCount())->m_id, 10070);
    ASSERT_FALSE(report.sends.empty());
    // This refers into the recorded sends, so it is read before the next key message, which may
    // record more. The request type stands at offset 0 and the ranking column at offset 28.
    const std::vector<BYTE>& sorted = report.sends.back().packets.back();
    EXPECT_EQ(At<uint16_t>(sorted, 0), 0x0203);
    EXPECT_EQ(At<int32_t>(sorted, 28), 10070);
    report.SendMessage(WM_KEYDOWN, VK_MULTIPLY, 1);
    EXPECT_EQ(report.GetRankingColumn(), 10057);
}

TEST_F(QuoteReportTest, RankingMenuItemsComeFromTheProfile) {
    AddShanghai(3);
    struct {
        int32_t column = 10060, first = 27221, second = 27222;
        char firstCaption[32] = "量比", secondCaption[32] = "量比升";
    } item;
    // The struct is stored as raw bytes, so its layout is the format: three 4-byte integers and
    // two 32-byte captions, 12 + 64 = 76. Padding or a changed field would shift what the report
    // reads back.
    static_assert(sizeof item == 76);
    WritePrivateProfileString("排名菜单项目", "10060", EncodeNibbleLetters(&item, sizeof item), GetMainProfilePath());
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x1101);
    report.SetStockParam(&param, nullptr);
    // 27222 is the item's second command id; it selects the item's column 10060 and sorts it
    // rising.
    report.OnRankingCommand(27222);
    EXPECT_EQ(report.GetRankingColumn(), 10060);
    EXPECT_EQ(report.m_sortAscending, 1);
    report.OnRankingCommand(27999);  // no item: nothing changes
    EXPECT_EQ(report.GetRankingColumn(), 10060);
}

}  // namespace
}  // namespace reporttest

namespace reporttest {
namespace {

TEST_F(QuoteReportTest, ARankingStartsAndClearsBackToTheListByCode) {
    AddShanghai(3);
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x1101);
    report.SetStockParam(&param, nullptr);
    const int firstScrollable = report.GetFixedColumnCount();
    EXPECT_EQ(report.GetColumn(firstScrollable)->m_id, 10048);

    // Ranking moves the ranked column to the first scrollable place, so the sort index stays the
    // same while the column under it changes from 10048 to 10057. Clearing the sort must undo that
    // move as well.
    report.SetRankingColumn(10057);
    EXPECT_EQ(report.m_sortColumn, firstScrollable);
    EXPECT_EQ(report.m_sortAscending, 0);
    EXPECT_EQ(report.GetColumn(firstScrollable)->m_id, 10057);
    ASSERT_FALSE(report.sends.empty());
    EXPECT_EQ(At<uint16_t>(report.sends.back().packets.back(), 0), 0x0203);
    EXPECT_EQ(At<int32_t>(report.sends.back().packets.back(), 28), 10057);
    EXPECT_EQ(report.sends.back().packets.back()[26], 1);  // falling

    EXPECT_TRUE(report.ClearSort(TRUE));
    EXPECT_EQ(report.m_sortColumn, -1);
    EXPECT_EQ(report.GetRankingColumn(), -1);
    EXPECT_EQ(report.GetColumn(firstScrollable)->m_id, 10048);
    // One null entry for the header row plus the three Shanghai codes.
    EXPECT_EQ(report.m_stockList.size(), 4u);  // collected again
    // 代码 sorts in the grid: the page is sorted and the rows on screen asked for.
    EXPECT_EQ(At<uint16_t>(report.sends.back().packets.back(), 0), 0x0E05);
}

TEST_F(QuoteReportTest, AHeaderClickOnAServerSortedColumnEmptiesTheListUntilTheAnswer) {
    AddShanghai(40);
    RecordingReport& report = MakeReport();
    const CStockParam param = Param(0x100, 0x1101);
    report.SetStockParam(&param, nullptr);
    ASSERT_EQ(report.GetFixedRowCount(), 1);
    // One null entry for the header row plus 40 codes. After the click the whole former list of 41
    // is counted again on top of the one fixed row, 1 + 41 = 42, so the header entry is included
    // twice.
    ASSERT_EQ(report.m_stockList.size(), 41u);
    const int price = report.FindColumnIndex(10049);
    ASSERT_GE(price, 0);
    report.OnFixedRowClick(CellId{0, price}, -1);
    EXPECT_EQ(report.m_sortColumn, price);
    // The fixed rows plus the former list, all empty.
    EXPECT_EQ(report.m_stockList.size(), 42u);
    EXPECT_EQ(std::count(report.m_stockList.begin(), report.m_stockList.end(), nullptr), 42);
    ASSERT_FALSE(report.sends.empty());
    EXPECT_EQ(At<uint16_t>(report.sends.back().packets.back(), 0), 0x0203);
}

TEST_F(QuoteReportTest, RecordHeadsCarryThePreviousCloseOnlyWhenTheLoginSaysSo) {
    struct Case {
        const char* name;
        WORD options;
        LONG head;
        LONG expected;
    };
    // The head's value at offset 16 replaces the entry only if option bit 0x4000 is set and the
    // value is not zero; otherwise the entry keeps its former 1000.
    const Case cases[] = {
        {"bit clear", 0x0000, 1234, 1000},
        {"zero in the head", 0x4000, 0, 1000},
        {"taken", 0x4000, 1234, 1234},
    };
    for (const Case& c : cases) {
        BYTE head[24] = {};
        std::memcpy(head + 16, &c.head, 4);
        LONG entry = 1000;
        CVqGridTable::ApplyHeadPrevClose(head, &entry, c.options);
        EXPECT_EQ(entry, c.expected) << c.name;
    }
    EXPECT_EQ(CVqGridTable::GetLoginOptionWord(), 0);  // offline
}

TEST_F(QuoteReportTest, TheReportKeepsItsOwnBarsHiddenOverTheWidestRange) {
    RecordingReport& report = MakeReport();
    for (int bar : {SB_HORZ, SB_VERT}) {
        EXPECT_FALSE(IsWindowScrollBarShown(report.GetSafeHwnd(), bar)) << bar;
        int low = -1, high = -1;
        ::GetScrollRange(report.GetSafeHwnd(), bar, &low, &high);
        // This is the largest signed 32-bit integer.
        EXPECT_EQ(high, 2147483647) << bar;
    }
}

TEST_F(QuoteReportTest, TheRowNumberHeaderDrawsTheSharedIconCentred) {
    RecordingReport& report = MakeReport();
    report.AddColumn(10073);
    report.AddColumn(10058);
    report.RebuildColumnIndex();
    ASSERT_EQ(report.GetColumn(0)->m_id, 10073);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(60, 30, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    // An unusual colour, so a pixel that still has it was not drawn on.
    const COLORREF ground = RGB(1, 2, 3);
    // The ground is repainted before each call, so a pixel checked afterwards shows only what that
    // call drew. The result is true when the report has dealt with the cell itself and false when
    // it is left to the grid's own drawing.
    auto draw = [&](int row, int column) {
        dc.FillSolidRect(0, 0, 60, 30, ground);
        GridItem item;
        return report.IsInertCell(&dc, row, column, CRect(0, 0, 60, 30), item, report.GetColumn(column));
    };

    CEnvironment* environment = GetEnvironment();
    // The environment is shared beyond this test, and later it points at the local icon list. The
    // former pointer is put back before that list is destroyed.
    void* kept = environment->m_pFormulaImageList;
    // Without the shared list the header is left empty, not captioned.
    environment->m_pFormulaImageList = nullptr;
    EXPECT_TRUE(draw(0, 0));
    EXPECT_EQ(dc.GetPixel(30, 15), ground);

    RegisterListImages();
    CImageList icons;
    ASSERT_TRUE(icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 0));
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(kListImagesBitmap));
    // Pixels of this colour become the transparent mask, which is why the icon's corner shows the
    // ground below. The strip is cut into 16-pixel images, and the count check confirms that its
    // width fits.
    ASSERT_GE(icons.Add(&strip, RGB(0, 128, 128)), 0);
    ASSERT_EQ(icons.GetImageCount(), kListImageCount);
    environment->m_pFormulaImageList = &icons;
    EXPECT_TRUE(draw(0, 0));
    // The icon (16 px, x 22..37, y 7..22) is a light sheet; its corner stays transparent.
    EXPECT_EQ(dc.GetPixel(22 + 8, 7 + 2), RGB(0xF4, 0xF4, 0xF4));
    EXPECT_EQ(dc.GetPixel(22, 7), ground);
    // Any other cell follows the grid's own rule: the 代码 header draws its caption.
    EXPECT_FALSE(draw(0, report.FindColumnIndex(10058)));
    EXPECT_EQ(dc.GetPixel(30, 15), ground);
    environment->m_pFormulaImageList = kept;
    // The bitmap is destroyed before the device context, and GDI cannot delete a bitmap that is
    // still selected, so the former one is selected back first.
    dc.SelectObject(old);
}

}  // namespace
}  // namespace reporttest
