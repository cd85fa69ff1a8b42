/*
 * Puts grids into known states, has them build their server requests and checks the packet bytes
 * at fixed offsets. Without a sort column the packet lists stocks by code (0x0E05); with one it
 * asks for a sorted page (0x0203). In both, offset 16 counts the 8-byte units that start at offset
 * 20. The last test goes a level higher and looks at the packets a refresh sends.
 */
#include <gtest/gtest.h>

#include "app/InfoRequests.h"
#include "tests/frames/reports/ReportFixture.h"

namespace reporttest {
namespace {

class ReportRequestsTest : public ReportFixture {
protected:
    // MakeRequest hands over an array that the caller must free with delete[], so the bytes are
    // copied into a vector first. A null packet gives an empty vector, which is how a test sees
    // that no request was made. With packets set, the earlier parts of a split request collect
    // there and the last part is returned.
    std::vector<BYTE> Make(CVqGridTable& grid, RequestPackets* packets = nullptr, BYTE serial = 7) {
        int length = 0;
        BYTE* packet = grid.MakeRequest(nullptr, serial, &length, -1, nullptr, packets);
        std::vector<BYTE> bytes(packet, packet + (packet ? length : 0));
        delete[] packet;
        return bytes;
    }
    std::vector<StockInfo*> Shanghai(int count) {
        AddShanghai(count);
        std::vector<StockInfo*> stocks;
        for (int i = 0; i < count; ++i) stocks.push_back(Stock(0x1101, CString::Formatted("%06d", 600000 + i)));
        return stocks;
    }
    void SetParam(CVqGridTable& grid, LONG listKind, WORD market, const char* name = "") {
        CStockParam param;
        param.Zero();
        param.m_lKind = listKind;
        param.m_code.m_wMarket = market;
        param.SetName32(name);
        grid.StoreStockParam(param);
    }
};

TEST_F(ReportRequestsTest, VisibleWindowListsTheRowsOnScreenFromTheHeaderRow) {
    const std::vector<StockInfo*> stocks = Shanghai(25);
    RecordingTable& grid = MakeTable({10058, 10047, 10049});
    ShowStocks(grid, stocks);
    std::vector<BYTE> packet = Make(grid);
    // Rows 0 (the header) to 10: eleven entries and the zero tail.
    ASSERT_EQ(packet.size(), 28u + 8 * 11);
    EXPECT_EQ(At<uint16_t>(packet, 0), 0x0E05);
    EXPECT_EQ(packet[2], 7);
    EXPECT_EQ(At<uint32_t>(packet, 4), grid.GetRequestKey());
    EXPECT_EQ(At<StockCode>(packet, 8).GetCode(), CString("600000"));
    EXPECT_EQ(At<int16_t>(packet, 16), 11);
    EXPECT_EQ(At<int16_t>(packet, 18), 0x0E);
    EXPECT_EQ(At<uint64_t>(packet, 20), 0u);  // the header row has no stock
    EXPECT_EQ(At<StockCode>(packet, 28).GetCode(), CString("600000"));
    // Row n sits at 20 + 8n: row 10 is at 100 and holds 600009, since the header takes row 0. The
    // zero tail follows at 108 and completes the 116 bytes.
    EXPECT_EQ(At<StockCode>(packet, 20 + 8 * 10).GetCode(), CString("600009"));
    EXPECT_EQ(At<uint64_t>(packet, 20 + 8 * 11), 0u);

    grid.AddColumn(10204);  // a capital-flow column asks for its data
    grid.RebuildColumnIndex();
    EXPECT_EQ(At<int16_t>(Make(grid), 18), 0x1E);
}

TEST_F(ReportRequestsTest, AnExplicitMixedListIsSplitByServerClass) {
    AddShanghai(2);
    AddShanghai(1, 0x4101, 100);
    RecordingTable& grid = MakeTable({10058, 10047});
    SetParam(grid, 0x300, 0x1101, "mixed");
    ShowStocks(grid, {Stock(0x1101, "600000"), Stock(0x4101, "000100"), Stock(0x1101, "600001")});
    RequestPackets packets;
    std::vector<BYTE> last = Make(grid, &packets);
    // One class of stocks goes into packets, the other comes back as the return value. Both sizes
    // follow 28 + 8 * count: 3 entries make 52 bytes, 2 make 44. In the first packet 600001 moves
    // up to the second slot, although it was third in the list.
    ASSERT_EQ(packets.packets.size(), 1u);
    const std::vector<BYTE>& quotes = packets.packets[0];
    ASSERT_EQ(quotes.size(), 52u);
    EXPECT_EQ(At<int16_t>(quotes, 16), 3);
    EXPECT_EQ(At<int16_t>(quotes, 18), 0);
    EXPECT_EQ(At<StockCode>(quotes, 28).GetCode(), CString("600001"));
    ASSERT_EQ(last.size(), 44u);
    EXPECT_EQ(At<int16_t>(last, 16), 2);
    EXPECT_EQ(At<int16_t>(last, 18), 0x0E);
    EXPECT_EQ(At<StockCode>(last, 20).m_wMarket, 0x4101);
}

class SortedRequestsTest : public ReportRequestsTest {
protected:
    // A paged grid sorted by the column (descending, as a ranking starts).
    RecordingTable& Sorted(int columnId, LONG listKind, WORD market, int stocks, const char* name = "") {
        const std::vector<StockInfo*> list = Shanghai(stocks);
        RecordingTable& grid = MakeTable({10058, 10047, columnId});
        SetParam(grid, listKind, market, name);
        grid.m_pagedRows = TRUE;
        grid.m_pageAreaHeight = 200;
        ShowStocks(grid, list);
        if (listKind == 0x300) grid.m_blockStockList = grid.m_stockList;
        grid.m_sortColumn = static_cast<int16_t>(grid.FindColumnIndex(columnId));
        grid.m_sortAscending = 0;
        return grid;
    }
};

TEST_F(SortedRequestsTest, AServerSortedPageRequestNamesTheMarketPageAndColumn) {
    RecordingTable& grid = Sorted(10126, 0x100, 0x1101, 25);
    std::vector<BYTE> packet = Make(grid);
    ASSERT_EQ(packet.size(), 44u);
    EXPECT_EQ(At<uint16_t>(packet, 0), 0x0203);
    EXPECT_EQ(packet[3], 0);  // no codes, no name: no server class
    EXPECT_EQ(At<int16_t>(packet, 16), 3);
    EXPECT_EQ(At<int16_t>(packet, 18), 0x06);
    EXPECT_EQ(At<int16_t>(packet, 20), 0x1101);
    EXPECT_EQ(At<int16_t>(packet, 22), 0);
    EXPECT_EQ(At<int16_t>(packet, 24), 10);
    EXPECT_EQ(packet[26], 1);
    EXPECT_EQ(At<int32_t>(packet, 28), 10059);  // 10126 is sorted as 10059
}

TEST_F(SortedRequestsTest, AnExplicitListCarriesItsCodes) {
    RecordingTable& grid = Sorted(10057, 0x300, 0x1101, 3, "mine");
    std::vector<BYTE> packet = Make(grid);
    ASSERT_EQ(packet.size(), 68u);
    EXPECT_EQ(packet[3], 4);
    // A list sent by its codes has 0x800 where the page request above has its market, even though
    // this grid's market is 0x1101. Code n then lies at 36 + 8n, behind the count at 32, so the
    // third is at 52.
    EXPECT_EQ(At<int16_t>(packet, 20), 0x800);
    EXPECT_EQ(At<int16_t>(packet, 32), 3);
    EXPECT_EQ(At<StockCode>(packet, 36).GetCode(), CString("600000"));
    EXPECT_EQ(At<StockCode>(packet, 52).GetCode(), CString("600002"));
}

TEST_F(SortedRequestsTest, ANamedListKeepsItsNameApartFromTheValues) {
    RecordingTable& grid = Sorted(10122, 0x400, 0x400, 2, "SERVERLIST");
    std::vector<BYTE> packet = Make(grid);
    // 16 fixed bytes, i32 0, 32-byte name, two floats: 60 bytes, 8 units.
    ASSERT_EQ(packet.size(), 20u + 64);
    EXPECT_EQ(At<int16_t>(packet, 16), 8);
    EXPECT_EQ(At<int16_t>(packet, 20), 0x400);
    EXPECT_EQ(At<int32_t>(packet, 36), 0);
    // The name field runs from 40 to 71 and the floats start at 72. Reading it as a C string
    // relies on a zero after the 10 letters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.data()) + 40), "SERVERLIST");
    EXPECT_EQ(At<float>(packet, 72), 0.0f);  // no finance record: 0
}

TEST_F(SortedRequestsTest, WithoutAPageTheSortIsDropped) {
    RecordingTable& grid = Sorted(10057, 0x100, 0x1101, 3);
    // The pages are cleared after Sorted has filled them. With no page to name, MakeRequest
    // returns nothing and sets the sort column to -1, its value for no sorting.
    grid.m_pages.Clear();
    EXPECT_TRUE(Make(grid).empty());
    EXPECT_EQ(grid.m_sortColumn, -1);
}

TEST_F(ReportRequestsTest, ARefreshAsksOnceForTheListedMarketsInformationPath) {
    SetCurrentInfoProvider("", false);
    AddShanghai(5);
    RecordingReport& report = MakeReport();
    CStockParam param;
    param.Zero();
    param.m_lKind = 0x100;
    param.m_code.m_wMarket = 0x1101;
    report.StoreStockParam(param);
    report.SetStockParam(&param, nullptr);
    // Looks at the newest send alone, so a result belongs to the refresh just made. back() needs
    // at least one send, which is why sends is asserted non-empty before the first use.
    auto pathRequests = [&] {
        std::vector<std::vector<BYTE>> found;
        for (const auto& packet : report.sends.back().packets)
            if (At<uint16_t>(packet, 0) == 0x0502) found.push_back(packet);
        return found;
    };
    // No information path configured: only the quotes are asked for.
    report.RefreshRequest(0, 30, 0, 0);
    ASSERT_FALSE(report.sends.empty());
    EXPECT_TRUE(pathRequests().empty());

    WriteSetting("infopath.ini", "[甲]\r\n上证报表资讯路径=report/$jys.txt\r\n");
    // Chosen again once the ini file is there, before the refresh that is expected to use the new
    // path.
    SetCurrentInfoProvider("", false);
    // Sorted by 代码, the page is sorted here and asked for again: still one path request.
    report.m_sortColumn = static_cast<int16_t>(report.FindColumnIndex(10058));
    report.CVqGridTable::RefreshRequest(0, 30, 0, 0);
    const std::vector<std::vector<BYTE>> found = pathRequests();
    ASSERT_EQ(found.size(), 1u);
    const std::vector<BYTE>& path = found[0];
    EXPECT_EQ(At<uint32_t>(path, 4), report.GetRequestKey());
    EXPECT_EQ(At<int32_t>(path, 24), 0);
    EXPECT_EQ(At<int32_t>(path, 28), 0);
    EXPECT_EQ(At<int32_t>(path, 32), 1);
    EXPECT_EQ(At<uint16_t>(report.sends.back().packets.front(), 0), 0x0E05) << "the quotes go first";
    SetCurrentInfoProvider("", false);
}

}  // namespace
}  // namespace reporttest
