// The hot-block report over a small block folder: the block list and the
// categories, the rows of a category, the quote request and its answer,
// the results of a run kept in BlockReport.dat and shown again without a
// request, offline and time-out messages, the leader columns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "data/BlockFileReaders.h"
#include "data/LocalCodeTables.h"
#include "data/MarketRegistry.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/functions/FunctionTable.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "grid/reports/analysis/GridBlockReport.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "controls/DlgWaitProgress.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/reports/ReportFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using reporttest::At;
using marketfixtures::Code;

// A report the tests can drive by hand. The online flag stands in for the real connection check,
// redrawing does nothing, and the sort direction and timer handler are made public.
class TestBlockReport : public CGridBlockReport {
public:
    // The fixture holds the report in a unique_ptr and resets it after DestroyWindow, so the
    // window must not delete itself as well.
    TestBlockReport() { m_autoDelete = 0; }
    bool online = false;
    bool IsOnline() override { return online; }
    void RedrawGrid() override {}
    using CGridBlockReport::m_sortAscending;
    using CGridBlockReport::OnTimer;
    // Follows the row order without the header, so Names()[0] belongs to grid row 1.
    std::vector<CString> Names() {
        std::vector<CString> out;
        for (const StockInfo* stock : GetRowOrder()) out.push_back(stock->GetName());
        return out;
    }
};

// Gives each test four Shanghai stocks, a block folder on disk, the function table and one report
// at a time. The hot-block data is shared beyond the report, so it is reset both before and after
// a test.
class HotBlockReportTest : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        AddShanghai(4);
        CreateLocalMarkets();
        WriteBlockFiles();
        // The index is built from the files just written, so this has to follow WriteBlockFiles.
        // SendBlock later looks its blocks up in it by name.
        ASSERT_EQ(BuildBlockIndexTable(true), 1);
        RegisterBuiltinFunctions(&m_functions);
        // The function table goes in the third slot; the first two stay empty. The map remains the
        // fixture's and is destroyed in TearDown.
        CExpressionMap* shared[3] = {nullptr, nullptr, m_functions};
        SetSharedObjects(shared, 3);
        GetHotBlockData() = HotBlockData{};
    }
    // Takes things down in reverse: the report goes first, while its frame and the function map
    // still exist, then the shared pointers are cleared, and then the map they pointed to is
    // destroyed.
    void TearDown() override {
        if (m_report) {
            m_report->MarkStopped();
            m_report->DestroyWindow();
            m_report.reset();
        }
        GetHotBlockData() = HotBlockData{};
        CExpressionMap* none[3] = {nullptr, nullptr, nullptr};
        SetSharedObjects(none, 3);
        DestroyMap(m_functions, TRUE);
        ReportFixture::TearDown();
    }

    // The lists are chosen to overlap. 银行 stands in both the system and the user list, and 空块 is
    // listed but gets no member file. The three member files hold six entries for four different
    // stocks, since 600001 and 600002 each appear twice. The function returns void because the
    // ASSERT macros leave it with a plain return.
    static void WriteBlockFiles() {
        files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
        ASSERT_TRUE(atomicfile::WriteFile((GetDirectory(DIR_BLOCK) + kSystemBlockList).view(),
                                          "[行业]\r\n银行=\r\n地产=\r\n[地区]\r\n上海=\r\n空块=\r\n"));
        ASSERT_TRUE(atomicfile::WriteFile((GetDirectory(DIR_BLOCK) + kUserBlockList).view(), "[自定]\r\n银行=\r\n"));
        // A member file is the marker followed directly by the stock codes, with no count in
        // between.
        auto members = [](std::initializer_list<const char*> codes) {
            ByteWriter w;
            w.Write(kBlockFileMarker);
            for (const char* c : codes) w.Write(Code(0x1101, c));
            return w.bytes();
        };
        ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath("银行").view(), members({"600000", "600001"})));
        ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath("地产").view(), members({"600002"})));
        ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath("上海").view(), members({"600001", "600002", "600003"})));
    }

    // Creates a report as a child of the frame and returns a reference to it. A second call
    // replaces the first report and ends the life of the earlier reference, so tests that reopen a
    // report keep the first one in its own scope and destroy its window there.
    TestBlockReport& Make(bool online = false) {
        m_report = std::make_unique<TestBlockReport>();
        m_report->online = online;
        CStockParam param;
        param.Zero();
        param.m_lId = 144;
        const int code = 29896;
        // The command number is copied over the first four bytes of the stock code field. It is
        // the same 29896 that Refresh sends by default.
        std::memcpy(&param.m_code, &code, sizeof code);
        m_report->SetStockParam(&param, nullptr);
        EXPECT_TRUE(m_report->Create(RECT{0, 0, 860, 427}, m_frame, 0));
        // The host is the frame whose received list the tests read, through Received or directly.
        m_report->m_hostWindow = m_frame;
        GridSetup setup;
        setup.rowCount = 1;
        // The one row is the fixed header, so blocks start at row 1 once they are listed.
        setup.fixedRowCount = 1;
        setup.text = "缺省";
        m_report->SetupGrid(setup);
        return *m_report;
    }

    // A 0x0202 answer for the report: (code, open, price, volume, amount) records.
    struct Quote {
        const char* code;
        int32_t open, price, volume;
        float amount;
    };
    // The header takes 2 + 2 + 4 + 16 + 4 = 28 bytes, with the key at offset 4 and the length of
    // the records at offset 24. A record takes 24 bytes: an 8-byte code and four 4-byte values.
    // Pass declared to state a length that differs from the records really appended; a negative
    // value means the true length, so two records give 48.
    static std::vector<BYTE> Answer(uint32_t key, const std::vector<Quote>& quotes, int32_t declared = -1) {
        ByteWriter w;
        w.Write<uint16_t>(0x0202);
        w.Write<uint16_t>(0);
        w.Write<uint32_t>(key);
        for (int i = 0; i < 4; ++i) w.Write<uint32_t>(0);
        w.Write<int32_t>(declared >= 0 ? declared : static_cast<int32_t>(24 * quotes.size()));
        for (const Quote& q : quotes) {
            w.Write(Code(0x1101, q.code));
            w.Write(q.open);
            w.Write(q.price);
            w.Write(q.volume);
            w.Write(q.amount);
        }
        const std::string& bytes = w.bytes();
        return std::vector<BYTE>(bytes.begin(), bytes.end());
    }
    // The notification points into the caller's vector, which must outlive the call. Without
    // complete the state is 0, as for an answer still arriving, although total and received are
    // equal.
    static void Deliver(CGridBlockReport& report, const std::vector<BYTE>& answer, bool complete = true) {
        CommNotify notify;
        notify.m_dwEvent = kCommEventData;
        notify.m_state = complete ? kCommDataComplete : 0;
        notify.m_pData = answer.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
        report.HandleAnswer(&notify);
    }
    // One block's result from the engine, values by item from 11364.
    static void SendBlock(CGridBlockReport& report, const char* block, const std::vector<double>& values,
                          const char* leader = nullptr) {
        TaskResultList rows(1);
        // Position in the list decides the item: values[0] goes to the first column id, values[3]
        // to the id plus 3, and so on up to the stock count at plus 9.
        for (size_t i = 0; i < values.size(); ++i) rows[0].SetNumber(kFirstTaskColumnId + static_cast<int>(i), values[i]);
        // Item 7 is the leading stock, a text column. It is set after the numbers because the
        // lists carry a 0 at that place.
        if (leader) rows[0].SetText(kFirstTaskColumnId + 7, leader);
        TaskValueRecord result;
        // The record points to rows on this stack frame, and progress in turn to the record, so
        // the report has to take over what it needs before OnCompileData returns.
        result.m_pResults = &rows;
        result.m_pStock = FindBlockIndexStock(block, SEARCH_NAME);
        ASSERT_TRUE(result.m_pStock) << block;
        RelayRecord progress;
        RelayRecordInit(progress);
        // The total stays 3 however many blocks a test sends; the end of the run is announced
        // separately with code 5.
        SetProgressTotal(progress, 3);
        SetProgressValues(progress, &result);
        report.OnCompileData(4, reinterpret_cast<LPARAM>(&progress));
    }
    // Starts a refresh and waits for its worker's last send.
    static LRESULT Refresh(CGridBlockReport& report, WPARAM code = 29896) {
        // An LPARAM of -1 asks for a refresh; the same code with 0 asks for the engine's settings
        // instead. The result tells how the start went, not how the refresh ended.
        const LRESULT result = report.OnCompileData(code, -1);
        // The wait has to keep serving window messages, because the worker sends to this thread
        // and could not finish if it were blocked.
        EXPECT_TRUE(guitask::WaitServingGui([&] { return !report.Refreshing(); }, std::chrono::seconds(30)));
        return result;
    }
    // Counts the messages of one code that reached the frame. Registering the same message name
    // again yields the same number, so it matches what the report sends.
    size_t Received(WPARAM code) const {
        const UINT compileData = RegisterWindowMessage("Compile Data");
        size_t n = 0;
        for (const auto& [message, wParam] : m_frame->received)
            if (message == compileData && wParam == code) ++n;
        return n;
    }

    std::unique_ptr<TestBlockReport> m_report;
    // Filled by RegisterBuiltinFunctions in SetUp and destroyed in TearDown, after the shared
    // slots have let go of it.
    CExpressionMap* m_functions = nullptr;
};

TEST(HotBlockCategoryIndex, NamesFindTheirBlocksInTheirOrderWhateverTheLetterCase) {
    std::vector<HotBlock> blocks(4);
    blocks[0].name = "银行";
    blocks[1].name = "Ab地产";
    blocks[2].name = "上海";
    blocks[3].name = "银行";  // a second block of the name: the first counts
    // The result follows the order of the names asked for, not of the blocks. 没有 matches nothing
    // and is left out, and 上海 asked twice gives its index 2 twice, so five names yield four
    // entries.
    EXPECT_EQ(BuildCategoryIndex(blocks, {"上海", "aB地产", "银行", "没有", "上海"}),
              (std::vector<size_t>{2, 1, 0, 2}));
    EXPECT_TRUE(BuildCategoryIndex({}, {"银行"}).empty());
}

TEST_F(HotBlockReportTest, ARefreshListsTheBlocksAndCategoriesAndOfflineShowsTheRowsWithoutAMessage) {
    MessageBoxRecorder boxes;
    auto& report = Make();
    ASSERT_EQ(Refresh(report), 1);
    std::vector<CString> categories;
    for (const HotBlockCategory& category : report.GetCategories()) categories.push_back(category.name);
    ASSERT_GE(categories.size(), 4u);
    // The category of all system blocks comes first, then the sections of the system list in file
    // order, then those of the user list.
    EXPECT_EQ(std::vector<CString>(categories.begin(), categories.begin() + 4),
              (std::vector<CString>{"全部系统板块", "行业", "地区", "自定"}));
    // Every block with a member file, 自选板块 of the user list too; 空块 has none.
    ASSERT_EQ(GetHotBlockData().blocks.size(), 4u);
    EXPECT_EQ(report.Names(), (std::vector<CString>{"自选板块", "地产", "上海", "银行"}));
    EXPECT_TRUE(boxes.calls.empty()) << "offline with nothing saved: no message";
    EXPECT_EQ(report.GetInfoTexts().at(kInfoStocks), CString("股票:全部系统板块"));
    EXPECT_EQ(report.GetInfoTexts().at(kInfoTime), CString()) << "no time range, none shown";
    // The captions of the ten statistics after 序 and 名称.
    std::vector<CString> captions;
    for (int i = 0; i < report.GetColumnCount(); ++i) captions.push_back(report.GetColumn(i)->GetCaption());
    EXPECT_EQ(captions, (std::vector<CString>{"序", "名称", "涨幅(%)", "权涨幅(%)", "成交量", "成交金额", "成交比率(%)",
                                              "换手率(%)", "市盈率(%)", "领涨股票", "领跌股票", "股票数"}));
    // A category of the user list; one naming no known block is empty.
    report.SetCategoryName("自定");
    // Changing the category name needs StartAnalysis to rebuild the rows; the blocks already
    // loaded are used without another refresh.
    report.StartAnalysis();
    EXPECT_EQ(report.Names(), (std::vector<CString>{"银行"}));
    report.SetCategoryName("没有");
    report.StartAnalysis();
    EXPECT_TRUE(report.Names().empty());
    // 重新计算 offline says so.
    report.SetCategoryName("地区");
    // Unlike the first refresh with 29896, which stayed silent offline, this command must produce
    // a message.
    ASSERT_EQ(Refresh(report, 29872), 1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("对不起，只有在线的情况下才能运行此功能！"));
    EXPECT_EQ(boxes.calls[0].caption, CString("报表分析提示"));
    // The category also lists 空块, which has no member file and so gets no row.
    EXPECT_EQ(report.Names(), (std::vector<CString>{"上海"}));
    EXPECT_FALSE(report.QuotesPending());
}

TEST_F(HotBlockReportTest, TheNameColumnWidensToTheLongestBlockNameShown) {
    auto& report = Make();
    CColumnDef* name = FindColumnDef(10047);
    ASSERT_NE(name, nullptr);
    // The column definition comes from the shared catalogue, so its width is put back at the end
    // for the tests that follow.
    const int8_t saved = name->m_width;
    name->m_width = 5;  // as narrow as its caption: "自选板块" would be cut
    ASSERT_EQ(Refresh(report), 1);
    ASSERT_EQ(report.Names().front(), CString("自选板块"));
    // The two characters of the caption fit a width of 5, two units each and one spare. By the
    // same count the four characters of 自选板块 need 2 * 4 + 1 = 9.
    EXPECT_GE(report.GetColumn(report.FindColumnIndex(10047))->GetWidth(), 9);
    name->m_width = saved;
}

TEST_F(HotBlockReportTest, OnlineTheQuotesOfEveryMemberAreAskedOnceAndTheirAnswerStartsTheEngine) {
    auto& report = Make(true);
    Refresh(report);
    ASSERT_TRUE(report.QuotesPending());
    const std::vector<BYTE> request =
        report.BuildQuoteRequest(report.CollectAllBlockStocks(), 7);
    // The codes start at offset 32 and take 8 bytes each. The six entries of the member files
    // shrink to four codes, which gives 36 + 32 = 68 bytes.
    ASSERT_EQ(request.size(), 36u + 8 * 4) << "four members, each once";
    EXPECT_EQ(At<uint16_t>(request, 0), 0x0202);
    EXPECT_EQ(request[2], 7);
    // The key is how an answer is matched to its request; Answer writes it at the same offset 4.
    EXPECT_EQ(At<uint32_t>(request, 4), report.GetRequestKey());
    EXPECT_EQ(At<uint16_t>(request, 16), 6);
    EXPECT_EQ(At<uint32_t>(request, 20), 57u);
    EXPECT_EQ(At<uint16_t>(request, 28), 0x0800);
    EXPECT_EQ(At<uint16_t>(request, 30), 4);
    // The first code (of 地产, the first block with members) also in the private code field.
    EXPECT_EQ(At<StockCode>(request, 32).GetCode(), CString("600002"));
    EXPECT_EQ(At<StockCode>(request, 8).GetCode(), CString("600002"));

    // Thirty seconds without an answer: the trader is told (no connection
    // here) and its wait window goes; a late answer is still taken.
    {
        MessageBoxRecorder boxes;
        // The timer handler is called directly, so the test need not wait out the thirty seconds.
        report.OnTimer(CGridBlockReport::kQuoteTimer);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, CString("对不起，与服务器的连接断开。请连接成功后再使用本功能！"));
        EXPECT_EQ(boxes.calls[0].caption, CString("报表分析提示"));
        EXPECT_TRUE(report.QuotesPending());
        EXPECT_EQ(report.GetRefreshProgress(), nullptr);
        report.OnTimer(CGridBlockReport::kQuoteTimer);
        EXPECT_EQ(boxes.calls.size(), 1u) << "told once";
    }
    // Another key, a short answer and a part answer start nothing.
    Deliver(report, Answer(report.GetRequestKey() + 1, {{"600000", 1, 2, 3, 4}}));
    std::vector<BYTE> shortAnswer = Answer(report.GetRequestKey(), {});
    // Twenty bytes end before the length field at offset 24, so not even the header is whole.
    shortAnswer.resize(20);
    Deliver(report, shortAnswer);
    Deliver(report, Answer(report.GetRequestKey(), {{"600000", 1, 2, 3, 4}}), false);
    EXPECT_TRUE(report.QuotesPending());
    EXPECT_EQ(Received(29896), 0u);
    // 50 bytes of records hold two; a code twice keeps the later one.
    std::vector<BYTE> answer =
        Answer(report.GetRequestKey(), {{"600000", 1000, 1010, 5, 1.5f}, {"600000", 1000, 1020, 6, 2.5f}, {"600001", 1, 1, 1, 1}},
               50);
    // The declared 50 bytes give 50 / 24 = 2 whole records. The third, for 600001, is left out
    // although its bytes did arrive.
    Deliver(report, answer);
    EXPECT_FALSE(report.QuotesPending());
    const auto& quotes = GetHotBlockData().quotes;
    ASSERT_EQ(quotes.size(), 1u);
    const std::vector<uint8_t>& record = quotes.at("600000");
    ASSERT_EQ(record.size(), 144u);
    // In the answer's record the price lies at offset 12 and the volume at 16. Both turn up at the
    // same offsets after byte 32 of the stored record.
    EXPECT_EQ(At<int32_t>(record, 32 + 12), 1020);
    EXPECT_EQ(At<int32_t>(record, 32 + 16), 6);
    // The quotes as text beside the settings, one line per record.
    const std::string dump =
        testsupport::ReadFileBytes(path::ToNative((GetDirectory(DIR_SETTING) + "TextHq.dat").view()));
    // The text file keeps a line for the first record too, with price 1010, though the quote map
    // has replaced it with the later one.
    EXPECT_EQ(dump.find("代码:600000 \t最新价: 1010"), 0u) << dump;
    EXPECT_NE(dump.find("代码:600000 \t最新价: 1020 \t开盘价: 1000 \t金额: 2.500 \t总手: 6\r\n"), std::string::npos);
    EXPECT_TRUE(report.IsRunning());
    // The frame, asked to run, takes the engine's settings from the report.
    auto* settings = reinterpret_cast<const CLargeSettings*>(report.OnCompileData(29896, 0));
    // With LPARAM 0 the call returns the address of the settings as its result, hence the cast.
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->m_wKind & 0x2000, 0x2000);
    ASSERT_TRUE(settings->m_pBlocks && settings->m_pMembers && settings->m_pColumnSpec);
    EXPECT_EQ(settings->m_pBlocks->m_blocks.size(), 4u);
    // One member, matching the single stock that has a quote.
    EXPECT_EQ(settings->m_pMembers->m_members.size(), 1u);
    EXPECT_EQ(settings->m_pColumnSpec->m_dataColumns.size(), 10u);
    EXPECT_FALSE(settings->m_pRangeEntries);
    // A records length past the received bytes is refused whole.
    EXPECT_EQ(report.CopyNowData(answer.data(), 28 + 24), -1);
    EXPECT_EQ(GetHotBlockData().quotes.size(), 1u);
    std::vector<BYTE> negative = Answer(report.GetRequestKey(), {});
    // Answer treats a negative length as a request for the true one, so the field is overwritten
    // here by hand.
    StoreUnaligned<int32_t>(negative.data() + 24, -24);
    EXPECT_EQ(report.CopyNowData(negative.data(), static_cast<int>(negative.size())), -1);
}

TEST_F(HotBlockReportTest, AFinishedRunIsSavedAndAnotherReportShowsItWithoutAskingTheServer) {
    {
        auto& report = Make(true);
        Refresh(report);
        // Puts the report in the running state directly, so block results can be sent without a
        // quote answer first.
        report.MarkRunning();
        SendBlock(report, "银行", {1.5, 1.2, 30000, 5e8, 0.5, 1.1, 20, 0, 0, 2}, "S1");
        SendBlock(report, "地产", {-0.5, -0.2, 1000, 2e6, 0.1, 0.3, 15, 0, 0, 1});
        SendBlock(report, "上海", {0.8, 0.6, 5000, 1e7, 0.2, 0.4, 18, 0, 0, 3});
        // Code 5 ends the run: the report stops running, has data and sorts its rows.
        ASSERT_EQ(report.OnCompileData(5, 0), 1);
        EXPECT_FALSE(report.IsRunning());
        EXPECT_TRUE(report.HasData());
        // Sorted descending by 股票数; 名称 and the leader sort as text.
        // A block without results sorts as 0.
        EXPECT_EQ(report.Names(), (std::vector<CString>{"上海", "银行", "地产", "自选板块"}));
        // The direction has to be set before sorting, since SortByColumn orders the rows by it.
        report.m_sortAscending = 1;
        report.SortByColumn(10047);
        EXPECT_EQ(report.Names(), (std::vector<CString>{"地产", "上海", "银行", "自选板块"}));
        // Item 3 is the amount. 亿 is a hundred million, so 5e8 is shown as 5.00亿.
        EXPECT_EQ(report.GetResultText(report.FindResults(FindBlockIndexStock("银行", SEARCH_NAME)), kFirstTaskColumnId + 3),
                  CString("5.00亿"));
        // The finished report as a trader sees it.
        report.MoveWindow(0, 0, 1000, 160);
        const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
        // A folder from the environment gets its slash here; the scratch folder is joined to the
        // file name as it comes.
        const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("hot-blocks");
        EXPECT_TRUE(RenderWindowToPng(&report, (folder + "hot-blocks.png").c_str()));
        report.DestroyWindow();
    }
    ASSERT_TRUE(files::Exists((GetDirectory(DIR_SETTING) + "BlockReport.dat").view()));
    m_frame->received.clear();
    auto& again = Make(true);
    Refresh(again);
    EXPECT_FALSE(again.QuotesPending()) << "the saved results are fresh: no request";
    EXPECT_TRUE(again.HasData());
    // The reopened report lists the blocks in their loaded order, not in the descending order the
    // first report ended with.
    EXPECT_EQ(again.Names(), (std::vector<CString>{"自选板块", "地产", "上海", "银行"}));
    const int column = again.FindColumnIndex(kFirstTaskColumnId + 9);
    ASSERT_GE(column, 0);
    // Row 1 is 自选板块, for which no result was ever sent, so the cell stays blank instead of showing
    // a zero.
    EXPECT_EQ(again.GetItemText(1, column), CString(""));
    EXPECT_EQ(again.GetItemText(2, column), CString("+1"));
    EXPECT_EQ(again.GetItemText(4, column), CString("+2"));
    const int leader = again.FindColumnIndex(kFirstTaskColumnId + 7);
    EXPECT_EQ(again.GetItemText(4, leader), CString("S1"));
    // 重新计算 always fetches.
    Refresh(again, 29872);
    EXPECT_TRUE(again.QuotesPending());
}

// New quotes clear the rows whose cells the store wrote; the run that
// ends after them (as one does while the terminal closes) writes only its
// own blocks, never the cleared ones.
TEST_F(HotBlockReportTest, ARunEndingAfterNewQuotesSavesOnlyItsOwnBlocks) {
    {
        auto& report = Make(true);
        Refresh(report);
        report.MarkRunning();
        SendBlock(report, "银行", {1.5, 1.2, 30000, 5e8, 0.5, 1.1, 20, 0, 0, 2}, "S1");
        SendBlock(report, "地产", {-0.5, -0.2, 1000, 2e6, 0.1, 0.3, 15, 0, 0, 1});
        ASSERT_EQ(report.OnCompileData(5, 0), 1);
        // 重新计算 asks for quotes even though the results just finished are fresh; 29896 would have
        // shown those.
        Refresh(report, 29872);
        ASSERT_TRUE(report.QuotesPending());
        Deliver(report, Answer(report.GetRequestKey(), {{"600000", 1000, 1010, 5, 1.5f}}));
        ASSERT_FALSE(report.QuotesPending());
        // The rows' cell maps are freed: the store holds none of them.
        for (const auto& [code, item] : report.Stats().Items()) EXPECT_EQ(item->m_pCells, nullptr) << code;
        // The second run reports 地产 alone, with a stock count of 4 where the first run had 1. 银行
        // had 2 before and is not sent again, so its old value must not reach the file.
        SendBlock(report, "地产", {-0.7, -0.2, 1000, 2e6, 0.1, 0.3, 15, 0, 0, 4});
        ASSERT_EQ(report.OnCompileData(5, 0), 1);
        report.DestroyWindow();
    }
    m_frame->received.clear();
    auto& again = Make(true);
    Refresh(again);
    ASSERT_FALSE(again.QuotesPending());
    const int column = again.FindColumnIndex(kFirstTaskColumnId + 9);
    ASSERT_GE(column, 0);
    for (int row = 1; row <= 4; ++row) {
        // Row 0 is the header, so grid row 1 is the first name.
        const CString name = again.Names()[static_cast<size_t>(row - 1)];
        const CString text = again.GetItemText(row, column);
        if (name == "地产")
            EXPECT_EQ(text, CString("+4")) << "the last run's value";
        else
            EXPECT_EQ(text, CString("")) << name << ": cleared by the new quotes";
    }
}

TEST_F(HotBlockReportTest, TheLeaderColumnsOpenTheirStockAndTheDetailKeysDoNothing) {
    auto& report = Make();
    Refresh(report);
    report.MarkRunning();
    SendBlock(report, "银行", {1, 1, 1, 1, 1, 1, 1, 0, 0, 2}, "S1");
    report.OnCompileData(5, 0);
    // The finished run is sorted descending by stock count. 银行 has 2 and the blocks without
    // results count as 0, so it stands in row 1.
    report.SetFocusCell(1, 2);
    // Cleared so that the count below covers what the command sends and nothing from the refresh
    // or the run.
    m_frame->received.clear();
    const UINT drag = RegisterWindowMessage("Compile Drag Data");
    EXPECT_EQ(report.OnSettingsCommand(29935), 1);
    size_t opened = 0;
    for (const auto& [message, wParam] : m_frame->received)
        if (message == drag && wParam == 4096) ++opened;
    EXPECT_EQ(opened, 1u) << "the leader's name is found among the stocks";
    m_frame->received.clear();
    EXPECT_EQ(report.OnSettingsCommand(29936), 1);  // no lagging stock: nothing opens
    EXPECT_TRUE(m_frame->received.empty());
}

// The refresh reads the block files behind a wait window without a stop
// button; online the window stays, telling of the quote request, until the
// answer comes; a second refresh meanwhile starts nothing.
TEST_F(HotBlockReportTest, TheRefreshRunsBehindAWaitWindowThatTheAnswerCloses) {
    MessageBoxRecorder boxes;
    auto& report = Make(true);
    // Called directly instead of through Refresh, which would return after the worker had
    // finished, too late to see the window in its first state.
    ASSERT_EQ(report.OnCompileData(29872, -1), 1);
    CDlgWaitProgress* wait = report.GetRefreshProgress();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->m_nKind, kWaitBackgroundJob);
    EXPECT_FALSE(wait->GetDlgItem(IDCANCEL)->IsWindowVisible());
    ASSERT_TRUE(guitask::WaitServingGui([&] { return !report.Refreshing(); }, std::chrono::seconds(30)));
    ASSERT_EQ(GetHotBlockData().blocks.size(), 4u);
    ASSERT_TRUE(report.QuotesPending());
    // The window is the same one as before the worker ended: it is carried over to the wait for
    // quotes, not closed and opened again.
    ASSERT_EQ(report.GetRefreshProgress(), wait);
    EXPECT_EQ(wait->GetStatusText(), CString("正在刷新行情数据..."));
    EXPECT_FLOAT_EQ(wait->GetProgress(), 0.95f);
    // The result is 1 here too, so it does not show whether a refresh started; Refreshing does.
    EXPECT_EQ(report.OnCompileData(29872, -1), 1);
    EXPECT_FALSE(report.Refreshing()) << "quotes are awaited: no second refresh";
    Deliver(report, Answer(report.GetRequestKey(), {{"600000", 1000, 1010, 5, 1.5f}}));
    EXPECT_EQ(report.GetRefreshProgress(), nullptr);
    EXPECT_FALSE(report.QuotesPending());
    EXPECT_TRUE(boxes.calls.empty());
}

// A time-out leaves the report ready: 重新计算 refreshes again and, the
// connection gone meanwhile, says so and shows the category's rows.
TEST_F(HotBlockReportTest, AfterATimeOutRecomputingStartsAgain) {
    MessageBoxRecorder boxes;
    auto& report = Make(true);
    Refresh(report, 29872);
    ASSERT_TRUE(report.QuotesPending());
    report.OnTimer(CGridBlockReport::kQuoteTimer);
    ASSERT_EQ(boxes.calls.size(), 1u);
    // The connection is lost between the time-out and the next command.
    report.online = false;
    // The time-out leaves the quotes pending but closes the wait window, and a new command is
    // accepted, unlike one given while the window is still up.
    ASSERT_EQ(Refresh(report, 29872), 1);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, CString("对不起，只有在线的情况下才能运行此功能！"));
    // No category was chosen, so all four system blocks are shown.
    EXPECT_EQ(report.Names().size(), 4u);
}

}  // namespace
