// The Hong Kong panels of lists and the order book: the paged list base,
// the broker queue, the related securities and the bid and ask panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/panels/DrawRHKBidAsk.h"
#include "chart/panels/DrawRHKBrokerQueue.h"
#include "chart/panels/DrawRHKRelatedStocks.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace quotepanels;

class HkListTest : public MarketPanelTest {
public:
    // The texts drawn by a paint of the panel into a recording DC.
    static std::vector<DcRecord> Paint(CVqDrawObj& panel, CRecordingDC& dc) {
        panel.DrawContent(&dc, 0);
        return dc.CallsOf("DrawText");
    }
    // The drawn texts, for failure messages.
    static std::string Joined(const std::vector<DcRecord>& texts) {
        std::string all;
        for (const DcRecord& call : texts) all += "[" + call.text + "]";
        return all;
    }
    // The text must match exactly, blanks included: " 999" is not found as "999". The result
    // points into the vector, so keep the vector in a variable as long as the record is used.
    static const DcRecord* Find(const std::vector<DcRecord>& texts, const std::string& text) {
        for (const DcRecord& call : texts)
            if (call.text == text) return &call;
        return nullptr;
    }
    static std::string Item(const CDrawRHKPagedList& list, size_t index) {
        return index < list.Items().size() ? std::string(list.Items()[index].GetString()) : std::string("<none>");
    }
};

// A paged list of c columns and r item rows.
class TestList : public CDrawRHKPagedList {
public:
    // The table has one row more than its item rows, and that row does not count towards a page: 4
    // columns and 3 rows give a table of 4 by 4 with 12 items per page. The page size has to be
    // set before AddPages, which counts pages with it.
    void Build(CVqView* host, int columns, int rows) {
        CellLayoutArray columnLayouts;
        for (int i = 0; i < columns; ++i) columnLayouts.Add(CellLayout(0, "123456", 0x0A00, 0, BlackColour(), nullptr));
        CellLayoutArray rowLayouts;
        rowLayouts.Add(CellLayout(0, "", 0, 2, BlackColour(), nullptr));
        m_nDataRows = rows + 1;
        m_nItemsPerPage = columns * rows;
        InitTable(0, columns, rows + 1, 1, nullptr, PenSpec(), &columnLayouts, &rowLayouts, host);
    }
};

TEST_F(HkListTest, PagedListsCountWholePagesAndMarkTheArrows) {
    // Twelve items fill the 4 by 3 grid exactly, and the thirteenth opens a second page. Only then
    // does the next arrow change from colour 134 to colour 133.
    struct Case {
        int items;
        int pages;
        COLORREF next;
    } cases[] = {
        {0, 0, *EnvColour(134)},
        {12, 1, *EnvColour(134)},
        {13, 2, *EnvColour(133)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        TestList list;
        list.Build(&host, 4, 3);
        list.SetStock(&hk, 1, &host);
        list.SetRectOnHost(CRect(0, 0, 200, 100), &host);
        list.ClearItems();
        list.AddPages(c.items);
        // Three rows to a column, and the column number runs on across pages: item 12 goes to
        // column 4, row 0, which is the first column of the second page.
        for (int k = 0; k < c.items; ++k) list.SetItemText(k / 3, k % 3, CString("~ x"));
        list.ShowPage(-1);
        EXPECT_EQ(list.GetPageCount(), c.pages);
        // A list without items still keeps one page of 12 empty cells although its page count is
        // 0; 13 items give 24 cells.
        EXPECT_EQ(list.Items().size(), static_cast<size_t>(std::max(c.pages, 1) * 12)) << "whole pages";
        CRecordingDC dc(220, 120);
        const auto texts = Paint(list, dc);
        const DcRecord* back = Find(texts, "<<<");
        const DcRecord* next = Find(texts, ">>>");
        ASSERT_NE(back, nullptr);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(back->textColor, *EnvColour(134)) << "the first page is shown";
        EXPECT_EQ(next->textColor, c.next);
    }
    TestList list;
    list.Build(&host, 4, 3);
    // With one page the last valid index is 11. Writes beyond it must be dropped: they may neither
    // enlarge the list nor land in another cell.
    list.AddPages(12);
    list.SetItemText(4, 0, CString("beyond"));  // column 4 is page 1
    list.SetItemText(0, 3, CString("beyond"));  // row 3: index 12
    EXPECT_EQ(list.Items().size(), 12u);
    for (const CString& item : list.Items()) EXPECT_TRUE(item.IsEmpty());
    // Build was not called, so the page size is still 0, and counting pages must not divide by it.
    TestList unset;
    unset.AddPages(5);
    EXPECT_EQ(unset.GetPageCount(), 0) << "no items per page yet";
}

using QueueEntry = std::tuple<const char*, int, int>;  // broker, side, level

// Builds a broker queue answer: 20 bytes of header with the code at 8, then a 20-byte block with
// the code again and the number of entries at 36, then 8 bytes per entry. An entry is four bytes
// of broker, two of side and two of level, so four entries make 72 bytes.
std::vector<BYTE> Queue(const StockCode& code, const std::vector<QueueEntry>& entries) {
    std::vector<BYTE> p(20 + 20 + 8 * entries.size(), 0);
    StoreUnaligned<WORD>(&p[0], 0x0A05);
    std::memcpy(&p[8], &code, sizeof(code));
    StoreUnaligned<int32_t>(&p[16], 1);
    std::memcpy(&p[20], &code, sizeof(code));
    StoreUnaligned<int32_t>(&p[36], static_cast<int32_t>(entries.size()));
    size_t at = 40;
    for (const auto& [broker, side, level] : entries) {
        // The broker field has four bytes and no room for a terminator. A longer text is cut, so "
        // 2000" arrives as " 200"; a shorter one keeps the zeros from the vector's initial fill.
        std::memcpy(&p[at], broker, std::min<size_t>(4, std::strlen(broker)));
        StoreUnaligned<int16_t>(&p[at + 4], static_cast<int16_t>(side));
        StoreUnaligned<int16_t>(&p[at + 6], static_cast<int16_t>(level));
        at += 8;
    }
    return p;
}

TEST_F(HkListTest, TheBrokerQueueGroupsItsSideByLevel) {
    WriteBrokers(2, "NC0=甲证券\r\nNE0=Alpha\r\nCS0=1000\r\nCE0=1001\r\n"
                    "NC1=一二三四五六七八九十一二三四五六七八九十\r\nNE1=Long\r\nCS1=3000\r\nCE1=3000\r\n");
    CDrawRHKBrokerQueue sell(0);
    sell.BuildTable(&host, CDrawRHKBrokerQueue::kCodes);
    sell.SetStock(&hk, 1, &host);
    // The panel shows side 0, so the entry 4000 of side 1 must not appear. What remains is five
    // items: the header of level 1, its two brokers, the header of level 2 and its one broker.
    Feed(sell, Queue(hk.m_code, {{"1000", 0, 1}, {" 2000", 0, 1}, {"3000", 0, 2}, {"4000", 1, 1}}));
    const int rows = CDrawRHKBrokerQueue::RowsPerPage();
    // Items fill a column top to bottom: item k at column k / rows, row k % rows.
    auto at = [&](int k) { return Item(sell, static_cast<size_t>((k % rows) * 4 + k / rows)); };
    EXPECT_EQ(at(0), "`  +1s");
    EXPECT_EQ(at(1), "` 1000") << "mode 0 shows codes even for known brokers";
    EXPECT_EQ(at(2), "` 200");
    EXPECT_EQ(at(3), "^  +2s");
    EXPECT_EQ(at(4), "^ 3000");
    EXPECT_EQ(at(5), "");

    CDrawRHKBrokerQueue names(0);
    names.BuildTable(&host, CDrawRHKBrokerQueue::kChineseNames);
    // The stock has to be set before CopyFrom, because setting it empties the table.
    names.SetStock(&hk, 1, &host);
    names.CopyFrom(&sell);
    // The name mode has two columns instead of four, hence the other factor.
    auto nameAt = [&](int k) { return Item(names, static_cast<size_t>((k % rows) * 2 + k / rows)); };
    EXPECT_EQ(nameAt(1), "` 甲证券");
    // Code 3000 lies in the second broker's range, whose name has twenty characters, 40 bytes in a
    // double-byte encoding. After the two characters of the mark at most 36 bytes may remain, and
    // an odd number would mean half a character.
    const std::string cut = nameAt(4);
    EXPECT_EQ(cut.substr(0, 2), "^ ");
    EXPECT_LE(cut.size() - 2, 36u);
    EXPECT_EQ((cut.size() - 2) % 2, 0u) << "whole double-byte characters";
    EXPECT_EQ(cut.substr(2, 4), "一二");

    CDrawRHKBrokerQueue buy(1);
    buy.BuildTable(&host, CDrawRHKBrokerQueue::kCodes);
    buy.SetStock(&hk, 1, &host);
    // Both entries belong to side 0, so the panel of side 1 has nothing to show.
    Feed(buy, Queue(hk.m_code, {{"1000", 0, 1}, {"3000", 0, 2}}));
    EXPECT_EQ(buy.GetPageCount(), 0);
    EXPECT_EQ(buy.Items().size(), static_cast<size_t>(4 * rows)) << "one empty page";
    for (const CString& item : buy.Items()) EXPECT_TRUE(item.IsEmpty());

    // It is the same stock as before, and even so the old queue must go.
    sell.SetStock(&hk, 1, &host);
    for (int i = 0; i < sell.GetCellCount(); ++i) {
        CString text;
        sell.GetCellText(i, text);
        EXPECT_TRUE(text.IsEmpty()) << "a stock change empties the table";
    }
    EXPECT_EQ(sell.OnButtonUp(0, CPoint(1, 1)), 1);
}

// A full page of brokers over two levels: the two level headers need room
// too, so the last brokers go on to a second page instead of being dropped.
TEST_F(HkListTest, TheBrokerQueueKeepsEveryBrokerBehindItsLevelHeaders) {
    CDrawRHKBrokerQueue sell(0);
    sell.BuildTable(&host, CDrawRHKBrokerQueue::kCodes);
    sell.SetStock(&hk, 1, &host);
    const int perPage = sell.GetItemsPerPage();
    ASSERT_GT(perPage, 2);
    std::vector<std::string> codes;
    // The codes have four digits, so they fit the broker field uncut. They are all made before the
    // next loop takes their c_str pointers, because a growing vector moves its strings and would
    // leave those pointers dangling.
    for (int i = 0; i < perPage; ++i) codes.push_back(std::to_string(1000 + i));
    std::vector<QueueEntry> entries;
    for (int i = 0; i < perPage; ++i) entries.emplace_back(codes[static_cast<size_t>(i)].c_str(), 0, i < perPage / 2 ? 1 : 2);
    Feed(sell, Queue(hk.m_code, entries));
    // The brokers alone fill one page, and the two headers make it perPage + 2 items.
    EXPECT_EQ(sell.GetPageCount(), 2);
    int brokers = 0, headers = 0;
    // Headers end in "s", as in "+1s", while these codes are digits only, so the letter tells them
    // apart.
    for (const CString& item : sell.Items()) {
        if (item.IsEmpty()) continue;
        (item.Find("s") >= 0 ? headers : brokers) += 1;
    }
    EXPECT_EQ(headers, 2);
    EXPECT_EQ(brokers, perPage);
    const std::string last = "^ " + codes.back();
    EXPECT_TRUE(std::any_of(sell.Items().begin(), sell.Items().end(),
                            [&](const CString& item) { return last == item.GetString(); }))
        << "the last broker is listed";
}

TEST_F(HkListTest, TheBrokerQueuePaintsItsTitleAndColumnsInsideItsRectangle) {
    CDrawRHKBrokerQueue buy(1);
    buy.BuildTable(&host, CDrawRHKBrokerQueue::kCodes);
    buy.SetStock(&hk, 1, &host);
    buy.SetRectOnHost(CRect(10, 10, 190, 190), &host);
    Feed(buy, Queue(hk.m_code, {{"1000", 1, 0}}));
    CRecordingDC dc(220, 220);
    const auto texts = Paint(buy, dc);
    ASSERT_NE(Find(texts, "买入经纪"), nullptr);
    // The item is drawn without the mark that the stored text has in front.
    const DcRecord* broker = Find(texts, " 1000");
    ASSERT_NE(broker, nullptr) << Joined(texts);
    // The inverse is used only when both colours are equal, so the next check has a meaning only
    // under this condition.
    ASSERT_EQ(*EnvColour(136), *EnvColour(4)) << "the default first broker colour is the background's";
    // The complement also sets the top byte, which is not part of a colour, so it is masked off:
    // 0x000000 becomes 0xFFFFFF.
    EXPECT_EQ(broker->textColor, ~*EnvColour(4) & 0xFFFFFF) << "so the first group reads in its inverse";
    for (const DcRecord& fill : dc.CallsOf("FillSolidRect")) EXPECT_LE(fill.args[2], 190) << "no fill past the panel";

    // A first broker colour apart from the background is drawn as it is.
    CLineAttr* first = GetEnvironment()->FindColorItem(136);
    ASSERT_NE(first, nullptr);
    const COLORREF kept = first->color;
    first->color = RGB(0, 128, 255);
    CRecordingDC recoloured(220, 220);
    const auto recolouredTexts = Paint(buy, recoloured);
    const DcRecord* again = Find(recolouredTexts, " 1000");
    // The colour item belongs to the shared environment. It is put back before the next ASSERT,
    // which could leave the test early and pass the changed colour on to later tests.
    first->color = kept;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->textColor, RGB(0, 128, 255));
}

TEST_F(HkListTest, RelatedSecuritiesListTheStaticRecordsGroups) {
    auto codes = [](std::initializer_list<const char*> list) {
        std::vector<StockCode> out;
        for (const char* c : list) out.push_back(Code(kHkType, c));
        return out;
    };
    HkStatic callsOnly{hk.m_code, "腾讯控股", 100, 0, 0, {}, codes({"11111"}), {}};
    HkStatic mixed{Code(kHkType, "00005"), "汇丰控股有限公司汇丰控股有限公司汇丰控股", 400, 0, 0,
                   codes({"00011", "00012"}), codes({"21111", "21112", "21113"}), {}};
    HkStatic many{Code(kHkType, "12345"), "认购证", 100, 0, 0, codes({"00001", "00002", "00003", "00004"}),
                  codes({"31111", "31112", "31113", "31114", "31115"}), codes({"41111", "41112"})};
    // The three records cover an empty first group, a list that fits one page and a list that
    // needs two. Each group that has codes also takes one item for its header.
    WriteHkStatic({callsOnly, mixed, many});
    CDrawRHKRelatedStocks panel;
    panel.BuildTable(&host, 3);
    panel.SetRectOnHost(CRect(0, 0, 200, 160), &host);
    panel.SetStock(&hk, 1, &host);
    EXPECT_EQ(Item(panel, 0), "` 认购证") << "no shares: the calls come first";
    EXPECT_EQ(Item(panel, 4), "` 11111") << "a column fills top to bottom";
    EXPECT_EQ(panel.NameText(), "腾讯控股");

    StockInfo second;
    second.m_code = Code(kHkType, "00005");
    panel.SetStock(&second, 1, &host);
    EXPECT_EQ(panel.GetPageCount(), 1) << "seven items and three headers' room on one page of twelve";
    int filled = 0;
    for (const CString& item : panel.Items()) filled += item.IsEmpty() ? 0 : 1;
    // Two headers and five codes; the empty third group gets no header.
    EXPECT_EQ(filled, 7);
    CRecordingDC dc(220, 180);
    const auto texts = Paint(panel, dc);
    const DcRecord* name = Find(texts, "汇丰控股有限公司汇丰控股有限公司汇丰控股");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->flags & DT_WORDBREAK) << "a long name wraps in the name area";

    StockInfo third;
    third.m_code = Code(kHkType, "12345");
    panel.SetStock(&third, 1, &host);
    // Eleven codes and three headers are 14 items, two more than a page holds.
    EXPECT_EQ(panel.GetPageCount(), 2);
    CString shown;
    // The items start after the first table row, so skipping m_nCols cells and adding 11 gives the
    // twelfth item.
    panel.GetCellText(panel.m_nCols + 11, shown);
    EXPECT_FALSE(shown.IsEmpty()) << "the first twelve items fill the grid";
    CRecordingDC again(220, 180);
    const auto nextTexts = Paint(panel, again);
    const DcRecord* next = Find(nextTexts, ">>>");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->textColor, *EnvColour(133));

    StockInfo none;
    none.m_code = Code(kHkType, "00700");
    // This code had a name in the table written before, so the loaded records are released first
    // and the name can only come from the new, empty table.
    ReleaseHkStaticTable();
    WriteHkStatic({});
    panel.SetStock(&none, 1, &host);
    EXPECT_TRUE(panel.NameText().IsEmpty());
}

// ---- bid and ask ----

TEST_F(HkListTest, BidAndAskLevelsAreStoredScaledAndPaintedApart) {
    // The stored text holds both numbers, with the orders in three places: 12 becomes 012, 1200
    // becomes 01K. For painting they are formatted apart, and the orders then keep two decimals.
    // Without volume the stored text is empty, while the painted volume is " 0".
    struct Case {
        LONG volume, orders;
        const char* stored;
        const char* shares;
        const char* count;
    } cases[] = {
        {999, 12, " 999 (012)", " 999", "12 "},
        {1500, 1200, " 1.50K (01K)", " 1.50K", "1.20K "},
        {2500000, 5, " 2.50M (005)", " 2.50M", "5 "},
        {0, 5, "", " 0", "5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_STREQ(CDrawRHKBidAsk::FormatQueueLevel(c.volume, c.orders).GetString(), c.stored);
        CString shares, count;
        CDrawRHKBidAsk::FormatLevel(shares, count, c.volume, c.orders);
        EXPECT_STREQ(shares.GetString(), c.shares);
        EXPECT_STREQ(count.GetString(), c.count);
    }
}

TEST_F(HkListTest, TheBidAndAskPanelPaintsInsideItsRectangle) {
    CDrawRHKBidAsk panel;
    panel.BuildTable(&host);
    panel.SetStock(&hk, 1, &host);
    panel.SetRectOnHost(CRect(20, 40, 220, 300), &host);
    // Both sums are 0 here, so a share of the total cannot be calculated, and the half stands in
    // for it.
    EXPECT_DOUBLE_EQ(panel.BidProportion(), 0.5) << "no volume: the bar splits in the middle";
    HkQuote q;
    q.bid = 100000;  // equal to the previous close
    q.bidVolume[0] = 999;
    q.bidOrders[0] = 12;
    q.bidVolume[1] = 1500;
    q.bidOrders[1] = 1200;
    Feed(panel, Push({RecordOf(hk.m_code, {}, HkBody(q))}));
    CString stored;
    // Cell 4 keeps volume and orders in one text; the paint below must show them as two, " 999"
    // and "12 ".
    panel.GetCellText(4, stored);
    EXPECT_STREQ(stored.GetString(), " 999 (012)");
    CRecordingDC dc(260, 320);
    const auto texts = Paint(panel, dc);
    ASSERT_NE(Find(texts, " 999"), nullptr);
    ASSERT_NE(Find(texts, "12 "), nullptr);
    ASSERT_NE(Find(texts, " 1.50K"), nullptr);
    const DcRecord* bid = Find(texts, " 100.000 ");
    ASSERT_NE(bid, nullptr) << "the flat best bid is drawn whole";
    EXPECT_EQ(bid->textColor, *EnvColour(11));
    const DcRecord* code = Find(texts, "00700");
    ASSERT_NE(code, nullptr);
    EXPECT_GE(code->args[1], 40) << "the code strip starts at the panel's top";
    // The recorded arguments are the edges of the filled rectangle: 1 is the top, 2 the right. The
    // panel starts at y 40 and ends at x 220.
    for (const DcRecord& fill : dc.CallsOf("FillSolidRect")) {
        EXPECT_LE(fill.args[2], 220) << "no fill past the panel's right edge";
        EXPECT_GE(fill.args[1], 40);
    }

    // With the Hong Kong depth value set records are ignored.
    GetLoginValues().SetHkDepthValue(1);
    q.bidVolume[0] = 5;
    Feed(panel, Push({RecordOf(hk.m_code, {}, HkBody(q))}));
    // Reads the volume from the kept record rather than from a cell: had the second push been
    // taken, it would be 5.
    EXPECT_EQ(LoadUnaligned<int32_t>(panel.Body() + 36), 999);

    // Shorter than three rows: only the frame.
    panel.m_rect = CRect(20, 40, 220, 52);
    CRecordingDC small(260, 320);
    const auto frameOnly = Paint(panel, small);
    EXPECT_TRUE(frameOnly.empty()) << Joined(frameOnly);
}

}  // namespace
