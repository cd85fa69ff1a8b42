// The page's export of a paged report grid: every row of the list, in the
// list's (server-sorted) order, numbered, whatever page is on screen; the
// grid shows its page as before afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/LocalDataChannel.h"
#include "platform/ui/MessageBox.h"
#include "tests/frames/reports/ReportFixture.h"
#include "tests/support/TestSupport.h"

namespace reporttest {
namespace {

// Offset in the record body, so the price stands 32 + 12 = 44 bytes into the record.
constexpr int kPrice = 12;

// Answers each request as the server would, at once.
class AnsweringTable : public RecordingTable {
public:
    // Records the request, then builds the answer from its first packet and delivers it before
    // returning, so the grid handles the answer while still inside its own send call. An empty
    // answer leaves the request open, though the send still reports success.
    int SendPackets(RequestPackets& packets, BYTE serial, int flags, bool pages) override {
        RecordingTable::SendPackets(packets, serial, flags, pages);
        if (answer) {
            const std::vector<BYTE> bytes = answer(sends.back().packets.front(), serial);
            if (!bytes.empty()) Deliver(*this, bytes);
        }
        return 1;
    }
    // While unset, nothing is answered. An answer has to repeat the request's serial and key, or
    // the grid drops it.
    std::function<std::vector<BYTE>(const std::vector<BYTE>& request, BYTE serial)> answer;
};

class ReportExportTest : public ReportFixture {
protected:
    // 25 listed stocks on pages of 10 rows, the second page on screen.
    AnsweringTable& Board(bool sortedByPrice, bool withSequence = true) {
        SetLocalStoreHandle(0x4321);  // the local store answers offline
        AddShanghai(25);
        m_grid = std::make_unique<AnsweringTable>();
        AnsweringTable& grid = *m_grid;
        EXPECT_NE(grid.Create(RECT{0, 0, 860, 227}, m_frame, 0), 0u);
        grid.m_hostWindow = m_frame;
        if (withSequence) grid.AddColumn(10073);
        for (int id : {10058, 10047, 10049}) grid.AddColumn(id);
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        grid.SetupGrid(setup);
        CStockParam param;
        param.Zero();
        param.m_lKind = 0x100;
        param.m_code.m_wMarket = 0x1101;
        grid.StoreStockParam(param);
        grid.m_pagedRows = TRUE;
        grid.m_pageAreaHeight = 200;
        std::vector<StockInfo*> list;
        for (int i = 0; i < 25; ++i) list.push_back(Stock(0x1101, CString::Formatted("%06d", 600000 + i)));
        ShowStocks(grid, list);
        if (sortedByPrice) {
            // Set directly, after the rows are filled, so no ranking request goes out and the
            // tests can count the sends of the export alone.
            grid.m_sortColumn = static_cast<int16_t>(grid.FindColumnIndex(10049));
            grid.m_sortAscending = 0;
        }
        // Pages count from 0. The 25 stocks make pages of 10, 10 and 5, and page 1 shows stocks 11
        // to 20, which is 11 grid rows with the header.
        grid.m_pages.m_currentPage = 1;
        grid.ShowRowRange(grid.m_pages.GetCurrentPage());
        return grid;
    }
    static Record Quote(int number, int32_t price) {
        return Record(Code(0x1101, CString::Formatted("%06d", number))).Body(kPrice, price);
    }
    // Only text ended by CR LF becomes a line; an unfinished tail is dropped. The 26 lines the
    // tests expect thus also prove that the last row is terminated.
    static std::vector<std::string> Lines(const std::string& path) {
        const std::string text = testsupport::ReadFileBytes(path);
        std::vector<std::string> lines;
        for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
            lines.push_back(text.substr(from, end - from));
        return lines;
    }
    std::string Path(const char* name) { return testsupport::MakeScratchDir("report-export") + name; }
    // The grid is a child of the fixture's frame and unknown to the base class, so it has to go
    // before the base tears the frame down.
    void TearDown() override {
        SetLocalStoreHandle(0);
        m_grid.reset();
        ReportFixture::TearDown();
    }
    std::unique_ptr<AnsweringTable> m_grid;
};

TEST_F(ReportExportTest, AServerSortedBoardWritesTheWholeListInTheServersOrder) {
    AnsweringTable& grid = Board(true);
    ASSERT_EQ(grid.GetRowCount(), 11);
    const std::vector<StockInfo*> listBefore = grid.m_stockList;
    int wholeListRequests = 0;
    // In a 0x0203 request bytes 22 and 24 hold the first entry, counted from 0, and the number of
    // entries wanted; 25 marks the request for the whole list.
    grid.answer = [&](const std::vector<BYTE>& request, BYTE serial) {
        // The page on screen asked for again afterwards is left unanswered.
        if (At<uint16_t>(request, 0) != 0x0203 || At<int16_t>(request, 24) != 25) return std::vector<BYTE>();
        ++wholeListRequests;
        EXPECT_EQ(At<int16_t>(request, 22), 0) << "from the first entry";
        std::vector<Record> quotes;
        // Prices run from 2240 for 600024 down to 2000 for 600000, the reverse of the board's own
        // list, so a file written in list order would fail.
        for (int i = 24; i >= 0; --i) quotes.push_back(Quote(600000 + i, 2000 + 10 * i));  // dearest first
        return Answer(0x0203, serial, At<uint32_t>(request, 4), quotes, -1, 25);
    };
    const std::string path = Path("sorted-board.txt");
    ASSERT_EQ(grid.SaveToTextFile(path.c_str(), 0), TRUE);

    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 26u) << "the header and every listed stock";
    EXPECT_EQ(lines[0].substr(0, 3), "\xd0\xf2\t") << "序 first";
    for (int i = 1; i <= 25; ++i) {
        const std::string code = CString::Formatted("%06d", 600000 + 25 - i).GetString();
        EXPECT_EQ(lines[static_cast<size_t>(i)].rfind(std::to_string(i) + "\t" + code + "\t", 0), 0u)
            << lines[static_cast<size_t>(i)];
    }
    // The page on screen is the second again, asked for anew.
    EXPECT_EQ(grid.m_pages.m_currentPage, 1);
    EXPECT_EQ(grid.GetRowCount(), 11);
    // The answer came in reversed order, so the list must have been put back, pointer for pointer.
    EXPECT_EQ(grid.m_stockList, listBefore);
    EXPECT_EQ(grid.Text(1, 10073), CString("11"));
    EXPECT_FALSE(grid.m_wholeListShown);
    EXPECT_EQ(wholeListRequests, 1);
    ASSERT_EQ(grid.sends.size(), 2u) << "the whole list, then the page on screen";
    EXPECT_EQ(At<int16_t>(grid.sends[1].packets.back(), 22), 10) << "the second page";
}

// The quote board's columns have no 序: the file puts one first.
TEST_F(ReportExportTest, AnUnsortedBoardAsksForEveryListedStockAndNumbersTheRows) {
    AnsweringTable& grid = Board(false, false);
    grid.answer = [](const std::vector<BYTE>& request, BYTE serial) {
        // A 0x0E05 request names its stocks: the count at byte 16, then 8-byte codes from byte 20.
        // A request for fewer than 25 gets no answer.
        const int count = At<int16_t>(request, 16);
        if (At<uint16_t>(request, 0) != 0x0E05 || count != 25) return std::vector<BYTE>();
        std::vector<Record> quotes;
        for (int i = 0; i < count; ++i) {
            const StockCode code = At<StockCode>(request, 20 + 8 * static_cast<size_t>(i));
            quotes.push_back(Record(code).Body(kPrice, 1050 + i));  // 5 % above each previous close
        }
        return Answer(0x0E05, serial, At<uint32_t>(request, 4), quotes);
    };
    const std::string path = Path("board.txt");
    ASSERT_EQ(grid.SaveToTextFile(path.c_str(), 0), TRUE);
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0].rfind("\xd0\xf2\t\xb4\xfa\xc2\xeb\t", 0), 0u) << "序, then 代码";
    for (int i = 1; i <= 25; ++i) {
        const std::vector<std::string>::value_type& line = lines[static_cast<size_t>(i)];
        EXPECT_EQ(line.rfind(std::to_string(i) + "\t" + CString::Formatted("%06d", 600000 + i - 1).GetString(), 0), 0u)
            << line;
        EXPECT_NE(line.find(CString::Formatted("%d.00", 1050 + i - 1).GetString()), std::string::npos)
            << "the row's quote: " << line;
    }
}

TEST_F(ReportExportTest, WithoutTheQuotesNothingIsWrittenAndTheTraderIsTold) {
    AnsweringTable& grid = Board(true);
    // No answer function is set, so the quotes never come; the short wait lets the export give up
    // soon.
    grid.m_wholeListWaitMs = 50;
    MessageBoxRecorder boxes;
    const std::string path = Path("unanswered.txt");
    // A file left by an earlier run would make the exists check fail.
    std::filesystem::remove(path);
    EXPECT_EQ(grid.SaveToTextFile(path.c_str(), 0), FALSE);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.Find("\xb5\xbc\xb3\xf6\xca\xa7\xb0\xdc"), -1) << "导出失败";
    EXPECT_EQ(grid.m_pages.m_currentPage, 1);
    EXPECT_EQ(grid.GetRowCount(), 11);
}

// Offline without the local store nobody can answer: the rows are written
// as the grid holds them, at once.
TEST_F(ReportExportTest, WithNobodyToAskTheListIsWrittenAsHeld) {
    AnsweringTable& grid = Board(true, false);
    // Must follow Board, which sets a handle.
    SetLocalStoreHandle(0);
    const std::string path = Path("held.txt");
    ASSERT_EQ(grid.SaveToTextFile(path.c_str(), 0), TRUE);
    EXPECT_EQ(grid.sends.size(), 1u) << "only the page on screen, asked for again";
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 26u);
    // 600024 stays last although the board sorts by falling price: without an answer the held
    // order is kept. The number is written though the grid has no 序 column.
    EXPECT_EQ(lines[25].rfind("25\t600024\t", 0), 0u) << lines[25];
    EXPECT_EQ(grid.m_pages.m_currentPage, 1);
}

}  // namespace
}  // namespace reporttest
