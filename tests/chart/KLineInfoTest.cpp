// The K-line page's information marks, memos and line orders, the stocks
// its formulas quote, the panel count, bars changed outside the page and
// the last-bar times the live bars count from.
#include "KLinePageFixture.h"

#include <cstring>

#include "app/DefaultIndicators.h"
#include "app/DirectoryTable.h"
#include "app/InfoIndexReply.h"
#include "tests/chart/InfoIndexAnswer.h"
#include "app/InfoService.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "chart/framework/PaneRequests.h"
#include "chart/painter/ChartPainter.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/pages/ExchangeMarks.h"
#include "chart/pages/InfoMineMarks.h"
#include "data/MemoIndex.h"
#include "data/TradingSessions.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "tests/support/TestSupport.h"

using namespace klinetest;

namespace {

// The buffer is zero-filled first, so the title copied without its terminator still ends at a zero
// byte. Nothing checks the length: a title that runs past kInfoItemSize would write outside the
// vector.
std::vector<BYTE> Item(int32_t date, const char* title) {
    std::vector<BYTE> item(kInfoItemSize, 0);
    std::memcpy(item.data() + kInfoItemDate, &date, 4);
    std::memcpy(item.data() + kInfoItemTitle, title, std::strlen(title));
    return item;
}

// An information index reply for the code with the items.
std::vector<BYTE> InfoIndex(const StockCode& code, const std::vector<std::vector<BYTE>>& items,
                            const char* path = "%s盘后资讯路径") {
    return charttest::InfoIndexAnswer(code, items, path);
}

// The notification holds a bare pointer to the answer's bytes, so the vector must outlive it and
// must not be resized meanwhile. Total and received are equal and the state is complete, which
// presents the answer as one whole packet.
CommNotify Notify(const std::vector<BYTE>& answer) {
    CommNotify n;
    n.m_state = kCommDataComplete;
    n.m_dwTotal = n.m_dwReceived = static_cast<DWORD>(answer.size());
    n.m_pData = answer.data();
    return n;
}

// A memo index record of the browser's layout.
MemoIndexRecord Memo(int32_t date, const char* title) {
    MemoIndexRecord r;
    // The title starts at byte 5 and the date at byte 195, which leaves 190 bytes for the title.
    // The date is written second, so a longer title would have its bytes there overwritten.
    std::memcpy(r.bytes.data() + 5, title, std::strlen(title));
    std::memcpy(r.bytes.data() + 195, &date, 4);
    return r;
}

class KLineInfoTest : public KLinePageFixture {
protected:
    // Hands the packet to the page as if it had just arrived. A temporary may be passed, since it
    // lives until the call is over, and the notification pointing into it ends here too.
    void Deliver(const std::vector<BYTE>& answer) {
        const CommNotify n = Notify(answer);
        page->OnData(&n, &host);
    }
    // Searches the page's current bars from the oldest index up. A date without a bar gives -1,
    // which callers that index directly do not check, so they may ask only for dates the page was
    // made with.
    int BarOf(uint32_t date) const {
        for (int i = 0; i < page->GetBarCount(); ++i)
            if (page->m_pMainBuffer->GetBars()[i].m_dwDate == date) return i;
        return -1;
    }
};

}  // namespace

// The foreign index is delivered first, while the loaded flag is still 0; after the page's own
// index the flag would be 1 and could no longer show a refusal.
TEST_F(KLineInfoTest, TheAfterHoursIndexMarksTheBarsOfItsDaysAndGivesTheirTip) {
    MakePage(20);
    const StockInfo other = StockOf("600036");
    Deliver(InfoIndex(other.m_code, {Item(20200103, "other")}));
    EXPECT_EQ(page->m_bInfoLoaded, 0) << "another stock's index is not taken";

    Deliver(InfoIndex(stock.m_code, {Item(20200103, "  分红公告 "), Item(20200103, "股东大会"), Item(20200105, "停牌")}));
    EXPECT_EQ(page->m_bInfoLoaded, 1);
    const BarRecord* bars = page->m_pMainBuffer->GetBars();
    const int marked = BarOf(20200103);
    ASSERT_GE(marked, 0);
    // Both bits, 0x2000 and 0x1, have to be set, hence the comparison with the whole mask and not
    // with zero. Memo marks and information-mine marks below also come with 0x2000, so 0x1 is the
    // bit that tells this kind apart.
    EXPECT_EQ(bars[marked].m_dwFlags & 0x2001, 0x2001u);
    EXPECT_EQ(bars[BarOf(20200105)].m_dwFlags & 0x2001, 0x2001u);
    EXPECT_EQ(bars[BarOf(20200104)].m_dwFlags & 0x1, 0u);

    // The tip band at the plot's top: the items of the day, numbered and
    // trimmed, found from a bar two to the right too.
    CDrawTechKLine* kline = page->FindFigure(kMainKLineKey);
    const RECT plot = kline->GetPainter()->GetPlotRect();
    SmartTipText tip;
    // The bar after 20200103 has no items of its own, so a tip found there can only come from its
    // marked neighbour on the left.
    const int near = marked + 1;
    // The x position is the one the figure gives for this bar, and y lies 5 below the plot's top,
    // inside the band that answers with the day's items.
    ASSERT_TRUE(kline->GetMarkTip(tip, near, static_cast<int>(kline->GetBarPos(near)), plot.top + 5));
    EXPECT_TRUE(tip.caption.IsEmpty());
    // Numbering starts at 1 in the order of delivery, and the blanks around the first title are
    // gone. The third item belongs to 20200105 and must not appear.
    EXPECT_EQ(tip.body, CString("1、分红公告\r\n2、股东大会"));

    // A stock change forgets them.
    const StockInfo next = StockOf("600519");
    // The loaded flag and the groups have to go together: a flag left at 1 would claim an index
    // for a stock that has none yet.
    page->ChangeStock(&next);
    EXPECT_EQ(page->m_bInfoLoaded, 0);
    EXPECT_TRUE(page->m_infoGroups.empty());
}

// The page shows 1A0001 but accepts the index sent for 000001 of the same market, 0x1100. The
// refused code goes first, so the flag can rise only through the second answer.
TEST_F(KLineInfoTest, TheCompositeIndexTakesItsTwinsIndex) {
    MakePage(5);
    StockInfo index{};
    index.m_code = marketfixtures::Code(0x1100, "1A0001");
    page->ChangeStock(&index);
    Deliver(InfoIndex(index.m_code, {Item(20200102, "x")}));
    EXPECT_EQ(page->m_bInfoLoaded, 0) << "the index's own code is not its information's";
    Deliver(InfoIndex(marketfixtures::Code(0x1100, "000001"), {Item(20200102, "x")}));
    EXPECT_EQ(page->m_bInfoLoaded, 1);
}

TEST_F(KLineInfoTest, InformationServiceAnswersNeedTheSerialTheKindAndAFreeHost) {
    MakePage(5);
    // Builds a 64-byte answer that is zero but for the two fields under examination: the type in
    // bytes 0 and 1, low byte first, and the serial in byte 2.
    auto answer = [](WORD type, BYTE serial) {
        std::vector<BYTE> b(64, 0);
        std::memcpy(b.data(), &type, 2);
        b[2] = serial;
        return b;
    };
    page->InfoRequests().NoteAnyAnswer(7);  // the information request the answers carry
    // Without the information plug-in an answer the page takes reads as an
    // empty list, which replaces the items the page had.
    auto offer = [&](const std::vector<BYTE>& b) {
        // One group is put in place before each offer, so the returned size tells the outcome: 1
        // means the answer was refused and the group survived, 0 means it was taken and replaced
        // the list.
        page->m_infoGroups = {InfoItemGroup{20200102, {}}};
        const CommNotify n = Notify(b);
        page->OnInfoAnswer(&n, &host);
        return page->m_infoGroups.size();
    };
    // The three refused answers each differ from the accepted one, type 0x0112 with serial 7, in a
    // single respect: serial 6, low type byte 0x13, or high type byte 0x02. Each condition is thus
    // shown to refuse by itself.
    EXPECT_EQ(offer(answer(0x0112, 6)), 1u) << "another serial";
    EXPECT_EQ(offer(answer(0x0113, 7)), 1u) << "another kind";
    EXPECT_EQ(offer(answer(0x0212, 7)), 1u) << "another service group";
    // The same answer is offered with the flag set and again after it is cleared, so the host's
    // state is the only difference between refusal and acceptance.
    host.SetHostFlag(0x1000000, FALSE);
    EXPECT_EQ(offer(answer(0x0112, 7)), 1u) << "the special display state";
    host.ClearHostFlag(0x1000000, FALSE);
    EXPECT_EQ(offer(answer(0x0112, 7)), 0u);
    // Taking a service answer replaces the groups but leaves this flag alone; only the index
    // delivered through OnData raises it in these tests.
    EXPECT_EQ(page->m_bInfoLoaded, 0) << "the after-hours index is still asked for";
}

TEST_F(KLineInfoTest, MemosComeFromTheStocksMemoIndex) {
    const StockCode code = StockOf("600000").m_code;
    // The stock's folder is made before the index file is written into it, so the write does not
    // depend on an earlier run having left the folder behind.
    ASSERT_TRUE(files::CreateFolderTree((GetDirectory(13) + "600000").GetString()));
    std::string file;
    for (const MemoIndexRecord& r : {Memo(20200103, "开会"), Memo(20200104, "调仓")})
        file.append(reinterpret_cast<const char*>(r.bytes.data()), kMemoIndexRecordSize);
    // Four bytes after two full records: the count must come from whole records only, so the load
    // below still gives 2.
    file += "rest";  // a shorter rest is not a record
    ASSERT_TRUE(atomicfile::WriteFile(MemoIndexPath(&code).GetString(), file));
    std::vector<MemoIndexRecord> list;
    ASSERT_EQ(LoadMemoIndex(&code, list), 2);
    EXPECT_EQ(list[1].GetTitle(), CString("调仓"));
    // The two ways to get 0 differ in what they do to the caller's list: a code that is empty
    // returns before the list is touched, while a valid code without a file clears it.
    StockCode empty{};
    EXPECT_EQ(LoadMemoIndex(&empty, list), 0);
    EXPECT_EQ(list.size(), 2u) << "no code leaves the list alone";
    const StockCode none = StockOf("600519").m_code;
    EXPECT_EQ(LoadMemoIndex(&none, list), 0);
    EXPECT_TRUE(list.empty()) << "a stock without memos empties it";

    // The page is made only after the file exists, because it reads the memos while it is set up
    // for its stock; no later call here loads them.
    MakePage(5);
    ASSERT_EQ(page->m_memos.size(), 2u);
    EXPECT_EQ(page->m_pMainBuffer->GetBars()[BarOf(20200103)].m_dwFlags & 0x2400, 0x2400u);
}

TEST_F(KLineInfoTest, FormulaStocksAreAskedForOnceInTheListAndAllInTheQuotes) {
    AddFormula("TWO", "A:C*2;");
    // Two of the three references name the same stock and differ only in the quoted field. The
    // third names no stock at all, only line A of TWO in another period, and so falls back to the
    // page's own.
    AddFormula("REFS", "A:\"600036`1101$CLOSE\";B:\"600036`1101$OPEN\";C:\"TWO.A#WEEK\";");
    MakePage(5);
    ASSERT_NE(page->CreateFigure("REFS", page->m_pMainBuffer, 0, TRUE, TRUE, FALSE), nullptr);
    std::vector<FormulaStockEntry> list;
    // The collected list keeps one entry per reference, duplicates included: 600036, 600036,
    // 600000. Folding equal stocks is left to the request that needs it.
    ASSERT_EQ(page->CollectFormulaStocks(list), 3);
    EXPECT_EQ(list[0].m_code.GetCode(), CString("600036"));
    EXPECT_EQ(list[2].m_code.GetCode(), CString("600000")) << "another period quotes the page's own stock";

    const RequestPacket codes = page->MakeFormulaStockListRequest(list);
    // 20 fixed bytes and 8 for each different stock: the three entries shrink to two codes, 600036
    // and 600000, which gives 36 bytes.
    ASSERT_EQ(codes.size(), 20u + 2 * 8);
    EXPECT_EQ(codes[0] | codes[1] << 8, 0x0A10);
    EXPECT_EQ(codes[3], 4);
    EXPECT_EQ(codes[4], 3);
    EXPECT_EQ(codes[8], 0x3F);
    EXPECT_EQ(codes[12], 1);
    EXPECT_EQ(codes[16], 2);
    EXPECT_EQ(codes[18], 3);

    const RequestPacket quotes = page->MakeFormulaQuotesRequest(9, list);
    // 36 fixed bytes and 12 for each entry: here the repeated stock is kept, so three entries give
    // 72 bytes. Answers can then be matched to the references one by one only if this order stays
    // that of the list.
    ASSERT_EQ(quotes.size(), 12u * 3 + 36);
    EXPECT_EQ(quotes[0] | quotes[1] << 8, 0x1401);
    EXPECT_EQ(quotes[2], 9);
    EXPECT_EQ(std::memcmp(quotes.data() + 8, &stock.m_code, 8), 0);
    EXPECT_EQ(quotes[20] | quotes[21] << 8, 0x0E42);
    EXPECT_EQ(quotes[22], 3);
    EXPECT_EQ(quotes[24], 3);
    EXPECT_EQ(std::memcmp(quotes.data() + 28 + 12, &list[0].m_code, 8), 0);
    // The comparison needs its explicit length of 8, as a string comparison would stop at the
    // first zero byte.
    EXPECT_EQ(std::memcmp(quotes.data() + quotes.size() - 8, "\0\0\0\0\0\0\0\0", 8), 0);

    // Sent with the page's requests: the quotes after the bars, the list
    // before the futures records; bars only sends neither.
    RequestPacketList packets;
    RequestStockList stocks;
    // The flag is cleared before each collection so that both the full and the bars-only run start
    // from a page that has sent nothing.
    page->m_bRequestsSent = FALSE;
    ASSERT_EQ(page->CollectSendList(9, FALSE, packets, stocks), 1);
    std::vector<int> types;
    for (const RequestPacket& p : packets) types.push_back(p[0] | p[1] << 8);
    // The types are read low byte first, like the packets above. The order is part of what is
    // checked: 0x1401 directly behind the bars, and the stock list as the first of the two 0x0A10
    // packets.
    EXPECT_EQ(types, (std::vector<int>{0x0E07, 0x1401, 0x0201, 0x0A10, 0x0A10}));
    packets.clear();
    page->m_bRequestsSent = FALSE;
    page->CollectSendList(9, TRUE, packets, stocks);
    ASSERT_EQ(packets.size(), 1u);
}

// The page frame adds the stocks its page asks quotes for to the codes sent.
TEST_F(KLineInfoTest, TheFramesPageStocksJoinTheSentCodes) {
    // Nothing below hands this sink to the page, so its construction has to be enough for the page
    // to reach it. It gives out a pointer to its own member, so it must outlive the list of
    // stocks; a seen of -1 means it was not called.
    struct PageSink : CFrameDataSinkBase {
        int CollectPageRequests(std::vector<StockInfo*>& codes, int serial) override {
            seen = serial;
            codes.push_back(&extra);
            return static_cast<int>(codes.size());
        }
        StockInfo extra{};
        int seen = -1;
    } frameSink;
    frameSink.extra = StockOf("601988");
    MakePage(5);
    RequestPacketList packets;
    RequestStockList stocks;
    page->m_bRequestsSent = FALSE;
    ASSERT_EQ(page->CollectSendList(9, FALSE, packets, stocks), 1);
    EXPECT_EQ(frameSink.seen, 9);
    ASSERT_FALSE(stocks.empty());
    // Pointers are compared, not codes: the list refers to the sink's own object and holds no copy
    // of it.
    EXPECT_EQ(stocks.back(), &frameSink.extra);
    // Bars only: no codes at all.
    page->m_bRequestsSent = FALSE;
    // Both the list and the recorded serial are reset, otherwise the leftovers of the first
    // collection would look like a call in the second.
    stocks.clear();
    frameSink.seen = -1;
    page->CollectSendList(9, TRUE, packets, stocks);
    EXPECT_EQ(frameSink.seen, -1);
    EXPECT_TRUE(stocks.empty());
}

TEST_F(KLineInfoTest, ThePanelCountMessage) {
    MakePage(30);
    ASSERT_EQ(page->m_groups.size(), 3u);
    // The count travels twice, in both words of the message. Asking for the count already shown is
    // a success, while words that disagree are refused with 0.
    EXPECT_EQ(page->OnPageKey(1026, 3, 3), 1);
    EXPECT_EQ(page->m_groups.size(), 3u) << "the same count changes nothing";
    EXPECT_EQ(page->OnPageKey(1026, 2, 3), 0) << "the two words must agree";
    // One more than there are default indicators: a new panel takes its indicator from that list,
    // so a count beyond it is refused and the existing panels stay.
    const int tooMany = static_cast<int>(DefaultIndicatorNames().size()) + 1;
    EXPECT_EQ(page->SetSubFigureCount(tooMany), 0);
    EXPECT_EQ(page->m_groups.size(), 3u);

    page->OnPageKey(1026, 1, 1);
    ASSERT_EQ(page->m_groups.size(), 1u);
    EXPECT_EQ(Names()[0][0], "KLINE") << "the main panel stays";
    // A split bar lies between two neighbouring panels, so their number is one less than that of
    // the panels: none for one, three for the four below.
    EXPECT_TRUE(page->GetSplitBars().empty());

    ASSERT_EQ(page->SetSubFigureCount(4), 1);
    ASSERT_EQ(page->m_groups.size(), 4u);
    EXPECT_EQ(Names()[1], std::vector<std::string>{"VOL"});
    EXPECT_EQ(Names()[3], std::vector<std::string>{"KDJ"});
    EXPECT_EQ(page->GetSplitBars().size(), 3u);
    // The earlier bottom panel went away with the cut to one. The pointer must now name the first
    // figure of the new last group, or it would still refer to a removed one.
    EXPECT_EQ(page->m_pBottomFigure, page->FindFigure(dynamic_cast<CDragObjManager*>(page->m_groups[3])->GetIds()[0]));
    EXPECT_EQ(page->m_pBottomFigure->m_nBarCount, 30) << "a new panel computes over the bars";
}

TEST_F(KLineInfoTest, IndicatorsAddedOverTheMainChart) {
    AddFormula("MA3", "M:MA(CLOSE,3);");
    AddFormula("MA5", "M:MA(CLOSE,5);");
    MakePage(30);
    // The main chart alone in its group.
    const std::vector<DWORD> ids = dynamic_cast<CDragObjManager*>(page->m_groups[0])->GetIds();
    // The ids were copied beforehand because deleting changes the group's own list while the loop
    // runs. Starting at 1 spares the main chart in place 0.
    for (size_t i = 1; i < ids.size(); ++i) page->DeleteFigure(ids[i], 2);
    ASSERT_EQ(Names()[0], std::vector<std::string>{"KLINE"});
    const std::string sub = Names()[1][0];
    // Only MA3 can be added: the second name is empty and the third is already shown in the first
    // sub-panel. The name is held in a local string so that its characters last through the call.
    page->AddIndicatorsToMain({"MA3", "", sub.c_str()});
    EXPECT_EQ(Names()[0], (std::vector<std::string>{"KLINE", "MA3"})) << "empty names and the sub-figure's are skipped";
    auto* added = page->FindFigure(dynamic_cast<CDragObjManager*>(page->m_groups[0])->GetIds()[1]);
    EXPECT_EQ(added->m_nBarCount, 30) << "the new figure computes over the bars";
    // KLINE and MA3 already fill the group, so a formula that exists and is shown nowhere else is
    // still turned away.
    page->AddIndicatorsToMain({"MA5"});
    EXPECT_EQ(Names()[0], (std::vector<std::string>{"KLINE", "MA3"})) << "a main group of two takes no more";
}

namespace {

// An indicator whose first line gives n dates when computed without bars,
// as the formula of a compact page does.
class DatesIndicator : public CTechAnalysisObj {
public:
    // The line is added in the constructor because CalcRange writes through GetLine(0) without
    // checking it.
    explicit DatesIndicator(int n) : CTechAnalysisObj("DATES"), m_n(n) { AddLine("D"); }
    void CalcRange(const BarRecord* bars, int from, int to, int*, CVqMinuteFigure*, int) override {
        // Only a calculation without bars over the range 0 to 0 fills the line and is counted. Any
        // other call leaves the line as it was, so calls shows whether the page really asked
        // without bars.
        if (bars || from != 0 || to != 0) return;
        ++calls;
        COutputLine* line = GetLine(0);
        // Room is reserved before the count is raised and the values are written. The values count
        // up from 20200101 by one, so they are real dates only for n up to 31; 30 ends at
        // 20200130.
        line->Reserve(m_n, 0);
        line->m_nCount = m_n;
        for (int i = 0; i < m_n; ++i) line->GetValues()[i] = 20200101.0 + i;
    }
    int calls = 0;

private:
    int m_n;
};

}  // namespace

TEST_F(KLineInfoTest, ACompactPageTakesItsBarsFromTheFormula) {
    MakePage(0, 1);
    ASSERT_EQ(page->GetBarCount(), 0);
    auto owned = std::make_unique<DatesIndicator>(30);
    // The plain pointer is taken before the move, which leaves owned empty. The page owns the
    // indicator from then on, so the pointer is good only while the page keeps it.
    DatesIndicator* dates = owned.get();
    ASSERT_EQ(page->SetFigureIndicator(std::move(owned), &host, nullptr), 1);
    EXPECT_GE(dates->calls, 1);
    ASSERT_EQ(page->GetBarCount(), 30);
    const BarRecord* bars = page->m_pMainBuffer->GetBars();
    // Each value of the line becomes one bar with that value as its date: 20200101.0 gives the
    // first bar and 20200101 + 29 the last.
    EXPECT_EQ(bars[0].m_dwDate, 20200101u);
    EXPECT_EQ(bars[29].m_dwDate, 20200130u);
    EXPECT_EQ(bars[12].m_nClose, 0x7FFFFFFF) << "no price: the missing value";
    EXPECT_EQ(bars[12].m_nOpen, 0);
    EXPECT_EQ(page->m_pMainFigure->m_nBarCount, 30) << "the figures compute over the new bars";
    EXPECT_EQ(page->m_pMainFigure->m_bFlag1, 1);

    // A page that requests its bars keeps them.
    MakePage(10);
    // The same 30 dates are offered to a page not made as a compact one, and its 10 bars must
    // survive.
    ASSERT_EQ(page->SetFigureIndicator(std::make_unique<DatesIndicator>(30), &host, nullptr), 1);
    EXPECT_EQ(page->GetBarCount(), 10);
}

namespace {

// An indicator whose first line gives one price per bar of the page, as the
// arbitrage formula's first line (a close) does.
class PricesIndicator : public CTechAnalysisObj {
public:
    explicit PricesIndicator(int n) : CTechAnalysisObj("PRICES"), m_n(n) { AddLine("P"); }
    // Unlike the dates above, these values are written whatever bars or range are passed, so the
    // line has n entries even when computed over the page's bars.
    void CalcRange(const BarRecord*, int, int, int*, CVqMinuteFigure*, int) override {
        COutputLine* line = GetLine(0);
        line->Reserve(m_n, 0);
        line->m_nCount = m_n;
        // For n = 30 the values run from 23.48 to 52.48. Read as dates they would be nonsense,
        // which makes a wrongly replaced bar easy to recognise.
        for (int i = 0; i < m_n; ++i) line->GetValues()[i] = 23.48 + i;
    }

private:
    int m_n;
};

}  // namespace

// A compact page holding its stock's bars keeps them when the formula's
// first line was computed over them: its values are prices, not dates.
TEST_F(KLineInfoTest, ACompactPageKeepsItsStocksBarsUnderAPriceLine) {
    MakePage(30, 1);
    ASSERT_EQ(page->GetBarCount(), 30);
    // The close is copied out before the indicator is set, since the buffer's bars may be replaced
    // by that call and a kept pointer could dangle.
    const int32_t close = page->m_pMainBuffer->GetBars()[29].m_nClose;
    ASSERT_EQ(page->SetFigureIndicator(std::make_unique<PricesIndicator>(30), &host, nullptr), 1);
    ASSERT_EQ(page->GetBarCount(), 30);
    const BarRecord* bars = page->m_pMainBuffer->GetBars();
    EXPECT_EQ(bars[0].m_dwDate, 20200101u);
    EXPECT_EQ(bars[29].m_dwDate, 20200130u);
    EXPECT_EQ(bars[29].m_nClose, close);

    // A line of another length than the page's bars still makes the bars.
    MakePage(30, 1);
    // 12 values against 30 bars: the lengths differ, so the line replaces the bars, and the first
    // date is 23.48 cut to 23. With 30 values the page above kept its bars, so the length is what
    // decides between the two.
    ASSERT_EQ(page->SetFigureIndicator(std::make_unique<PricesIndicator>(12), &host, nullptr), 1);
    ASSERT_EQ(page->GetBarCount(), 12);
    EXPECT_EQ(page->m_pMainBuffer->GetBars()[0].m_dwDate, 23u);
}

TEST_F(KLineInfoTest, BarsChangedOutsideThePageReachTheFigures) {
    MakePage(10);
    CBarBuffer& buffer = *page->m_pMainBuffer;
    // The ten bars are copied out, the last one is repeated under the next date, and the eleven
    // are put back, so the edit happens entirely outside the page's own loading.
    std::vector<BarRecord> edited(buffer.GetBars(), buffer.GetBars() + 10);
    edited.push_back(edited.back());
    edited.back().m_dwDate = 20200111;
    ASSERT_TRUE(buffer.SetBars(edited.data(), 11));
    // The count is set by hand next to the bars, so that the figures see the eleventh one as part
    // of the buffer.
    buffer.m_nBarCount = 11;
    CDrawTechKLine* kline = page->FindFigure(kMainKLineKey);
    // Without a host the call returns 0 and the figure stays at its old 10 bars although the
    // buffer already holds 11; the second call is the one that brings them together.
    EXPECT_EQ(page->RefreshBars(&buffer, nullptr, TRUE, FALSE, FALSE), 0);
    EXPECT_EQ(kline->m_nBarCount, 10) << "nothing without a host";
    page->RefreshBars(&buffer, &host, TRUE, FALSE, FALSE);
    EXPECT_EQ(kline->m_nBarCount, 11) << "the figures recompute over the edited bars";
    EXPECT_EQ(page->GetBarCount(), 11) << "the working bars are not rebuilt from the received ones";
    EXPECT_EQ(buffer.m_nSecondCount, 10);
}

// ---- line orders of the ".exchange" file ----

namespace {
// The stamp fills bytes 16992 to 16999 and the active word follows directly at 17000. Everything
// else stays zero, so a record differs from another only in what decides whether it is in force.
ExchangeRecord Order(int32_t active, int64_t stamp) {
    ExchangeRecord r(kExchangeRecordSize, 0);
    std::memcpy(r.data() + 17000, &active, 4);
    std::memcpy(r.data() + 16992, &stamp, 8);
    return r;
}
}  // namespace

TEST_F(KLineInfoTest, LineOrdersInForceAreActiveAndOfToday) {
    // The clock takes milliseconds while MakeMarketTime gives seconds, hence the factor 1000. It
    // must be fixed, as the stamps below are judged against its day.
    timeutil::ScopedTestClock clock(MakeMarketTime(2024, 1, 5, 10, 0, 0) * 1000);
    struct Case {
        int32_t active;
        int64_t stamp;
        bool inForce;
    };
    // An active order with stamp 0 counts as in force. A stamp of 23:59 counts too although the
    // clock stands at 10:00, so the day is compared and not the hour; yesterday's stamp fails, and
    // an inactive order fails even with today's.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, MakeMarketTime(2024, 1, 5, 23, 59, 0), true},
                          Case{1, MakeMarketTime(2024, 1, 4, 15, 0, 0), false}, Case{0, MakeMarketTime(2024, 1, 5, 9, 0, 0), false}})
        EXPECT_EQ(IsStampToday(Order(c.active, c.stamp).data()), c.inForce) << c.active << " " << c.stamp;

    const StockCode code = StockOf("600000").m_code;
    const CString path = ExchangeFilePath(&code);
    // Writes the records back to back; extra adds stray bytes behind them, which makes the length
    // no multiple of the record size.
    auto write = [&](const std::vector<ExchangeRecord>& records, size_t extra) {
        std::string bytes;
        for (const ExchangeRecord& r : records) bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
        bytes.append(extra, 'x');
        return atomicfile::WriteFile(path.GetString(), bytes);
    };
    std::vector<ExchangeRecord> read;
    // Three whole records of which the middle one is inactive: two are returned, and the file
    // stays because something in it is still in force.
    ASSERT_TRUE(write({Order(1, 0), Order(0, 0), Order(1, MakeMarketTime(2024, 1, 5, 9, 31, 0))}, 0));
    EXPECT_EQ(ReadExchangeRecords(path.GetString(), read), 2);
    EXPECT_TRUE(files::Exists(path.GetString()));
    ASSERT_TRUE(write({Order(1, 0)}, 1));
    EXPECT_EQ(ReadExchangeRecords(path.GetString(), read), 0);
    EXPECT_FALSE(files::Exists(path.GetString()));
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(((path + ".bad").GetString()))).size(), kExchangeRecordSize + 1)
        << "a damaged file is put aside whole, never deleted";
    // These records are sound one by one, and only their number is over the limit. The size
    // checked afterwards is that of this file, so it has taken the place of the earlier ".bad"
    // one.
    ASSERT_TRUE(write(std::vector<ExchangeRecord>(kExchangeRecordLimit + 1, Order(1, 0)), 0));
    EXPECT_EQ(ReadExchangeRecords(path.GetString(), read), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(((path + ".bad").GetString()))).size(),
              kExchangeRecordSize * (kExchangeRecordLimit + 1)) << "too many records: put aside";
    // One inactive order and one of an earlier day. The file is well formed, so it is removed and
    // not put aside.
    ASSERT_TRUE(write({Order(0, 0), Order(1, MakeMarketTime(2024, 1, 2, 9, 31, 0))}, 0));
    EXPECT_EQ(ReadExchangeRecords(path.GetString(), read), 0);
    EXPECT_FALSE(files::Exists(path.GetString())) << "nothing in force: deleted";

    // The page reads its stock's file as it shows the stock.
    ASSERT_TRUE(write({Order(1, 0)}, 3));
    MakePage();
    EXPECT_FALSE(files::Exists(path.GetString()));
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(((path + ".bad").GetString()))).size(), kExchangeRecordSize + 3);
    // The file put aside is removed here so that it does not stay behind in the stock's folder for
    // whatever runs next.
    files::DeleteFile((path + ".bad").GetString());
}

// ---- last-bar times ----

namespace {
// Lays out a 32-byte header, with type at 0, serial at 2, key at 4, code at 8, bar count at 16 and
// last time at 20, followed by 32 bytes per bar. An empty list therefore gives a bare header with
// count 0.
std::vector<BYTE> BarAnswerOf(WORD type, const StockCode& code, DWORD key, const std::vector<BarRecord>& bars,
                              int32_t lastTime) {
    std::vector<BYTE> a(32 + bars.size() * 32, 0);
    const int32_t count = static_cast<int32_t>(bars.size());
    std::memcpy(a.data(), &type, 2);
    a[2] = static_cast<BYTE>(NextRequestSerial(0));
    std::memcpy(a.data() + 4, &key, 4);
    std::memcpy(a.data() + 8, &code, 8);
    std::memcpy(a.data() + 16, &count, 4);
    std::memcpy(a.data() + 20, &lastTime, 4);
    for (size_t i = 0; i < bars.size(); ++i) std::memcpy(a.data() + 32 + i * 32, &bars[i], 32);
    return a;
}
}  // namespace

TEST_F(KLineInfoTest, AnEmptyBarAnswerOnlyRecordsTheServersLastBarTime) {
    MakePage(5);
    const int32_t last = static_cast<int32_t>(MakeMarketTime(2020, 1, 6, 15, 0, 0));
    for (WORD type : {0x040D, 0x0E07}) {
        // The time is zeroed for each type, so the value left by the first answer cannot pass for
        // the second one's.
        page->m_pMainBuffer->m_tRequest = 0;
        Deliver(BarAnswerOf(type, stock.m_code, page->GetKeyHandle(), {}, last));
        EXPECT_EQ(page->m_pMainBuffer->m_tRequest, last) << std::hex << type;
        EXPECT_EQ(page->GetBarCount(), 5);
    }
    page->m_pMainBuffer->m_tRequest = 0;
    Deliver(BarAnswerOf(0x0402, stock.m_code, page->GetKeyHandle(), {}, last));
    EXPECT_EQ(page->m_pMainBuffer->m_tRequest, 0) << "other bar answers carry no time";
}

TEST_F(KLineInfoTest, SecondsBarsCountFromTheBarBeforeTheLastOrFromNow) {
    // The clock also supplies the year, which the bars' own times below do not carry.
    timeutil::ScopedTestClock clock(MakeMarketTime(2024, 1, 5, 9, 30, 20) * 1000);
    MakePage();
    page->m_nPeriodCode = 9;
    page->m_nPeriodKind = 2;
    page->m_barRequest.m_wMultiple = 30;
    // The times read as month, day, hour, minute and second: 105093000 is 5 January, 09:30:00, and
    // the second bar is 30 seconds later. At 09:30:20 that last bar still lies ahead, so counting
    // starts from the one before it.
    std::vector<BarRecord> bars = storefixtures::BarsOn({105093000u, 105093030u});
    CBarBuffer& buffer = *page->m_pMainBuffer;
    buffer.SetBars(bars.data(), 2);
    buffer.m_nBarCount = 2;
    page->GetLastBarTime(buffer);
    EXPECT_EQ(buffer.m_tRequest, MakeMarketTime(2024, 1, 5, 9, 30, 0)) << "the bar before the last";
    // Half an hour on, the bar before the last is too old to count from and the current time takes
    // its place.
    clock.Set(MakeMarketTime(2024, 1, 5, 10, 0, 0) * 1000);
    page->GetLastBarTime(buffer);
    EXPECT_EQ(buffer.m_tRequest, MakeMarketTime(2024, 1, 5, 10, 0, 0)) << "long past: now";
    // With a single bar there is none before it, and its own 09:30:00 is used even though the
    // clock already stands at 10:00.
    buffer.m_nBarCount = 1;
    page->GetLastBarTime(buffer);
    EXPECT_EQ(buffer.m_tRequest, MakeMarketTime(2024, 1, 5, 9, 30, 0)) << "one bar: its own time";
}

// ---- information-mine marks ----

TEST(InfoMineMarksTest, ARecordMarksTheFirstBarAtOrAfterIt) {
    std::vector<BarRecord> bars = storefixtures::BarsOn({20200102u, 20200106u, 20200107u});
    // The flags are cleared so that the checks can compare whole values and would notice a stray
    // bit.
    for (BarRecord& b : bars) b.m_dwFlags = 0;
    struct Case {
        uint32_t time;
        int marked;  // -1: none
    };
    // A time between two bars goes to the later one, and an exact hit to its own bar. Times
    // outside the range mark nothing: 20191231 does not fall to the first bar although that bar is
    // after it, and 20200110 has no bar to go to.
    for (const Case& c : {Case{20200104, 1}, Case{20200106, 1}, Case{20200102, 0}, Case{20191231, -1},
                          Case{20200110, -1}, Case{20200107, 2}}) {
        // Marks stay in the bars, so each case works on a fresh copy. The result 0xA000 is the
        // passed 0x8000 together with 0x2000.
        std::vector<BarRecord> copy = bars;
        MarkInfoMineBars(copy.data(), 3, {{c.time}}, 0x8000);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(copy[static_cast<size_t>(i)].m_dwFlags, i == c.marked ? 0xA000u : 0u) << c.time << " bar " << i;
    }
    // Two records between the same bars mark that bar once.
    MarkInfoMineBars(bars.data(), 3, {{20200103}, {20200105}}, 0x4000);
    // Both records fall to bar 1, and the result is 0x4000 with 0x2000, the same as for a single
    // record: bits are set, not added up.
    EXPECT_EQ(bars[1].m_dwFlags, 0x6000u);
}

TEST_F(KLineInfoTest, MarkingKeepsTheInverseRate) {
    MakePage(5);
    const int32_t plain = page->m_pMainBuffer->GetBars()[0].m_nClose;
    page->m_bInverseRate = 1;
    // The bars themselves are converted, as the changed close shows. The assertion that the two
    // closes differ is needed, because equal values would let the check after the delivery pass
    // without proving anything.
    page->ShowInverseRate(&host, FALSE);
    const int32_t inverted = page->m_pMainBuffer->GetBars()[0].m_nClose;
    ASSERT_NE(inverted, plain);
    // Marking touches the same bars that hold the converted prices. If it brought back the
    // received bars to set its flags, the plain close would return with them.
    Deliver(InfoIndex(stock.m_code, {Item(20200102, "公告")}));
    EXPECT_EQ(page->m_pMainBuffer->GetBars()[0].m_nClose, inverted) << "still the inverse rate";
    EXPECT_EQ(page->m_pMainBuffer->GetBars()[1].m_dwFlags & 0x1, 0x1u);
}
