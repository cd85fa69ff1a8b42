// The intraday page's information marks: the intraday information index of
// its stock marks the minutes its items fall on; the server's previous-close
// option of the day's trend.
#include "IntradayPageFixture.h"

#include "app/InfoIndexReply.h"
#include "tests/chart/InfoIndexAnswer.h"
#include "app/InfoService.h"
#include "chart/framework/PaneRequests.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutTechAnalysis.h"
#include "app/ServerCapability.h"
#include "data/TradingSessions.h"

using namespace trendtest;
using namespace trendstate;

namespace {

// The title is copied without its terminator; the zero-filled record supplies it. Nothing checks
// the length, so a title has to fit between its offset and the end of the record.
std::vector<BYTE> Item(int32_t date, int32_t hhmmss, const char* title) {
    std::vector<BYTE> item(kInfoItemSize, 0);
    std::memcpy(item.data() + kInfoItemDate, &date, 4);
    std::memcpy(item.data() + 7, &hhmmss, 4);
    std::memcpy(item.data() + kInfoItemTitle, title, std::strlen(title));
    return item;
}

// An information index reply for the code with the items.
std::vector<BYTE> InfoIndex(const StockCode& code, const std::vector<std::vector<BYTE>>& items,
                            const char* path = "%s分时资讯路径") {
    return charttest::InfoIndexAnswer(code, items, path);
}

class IntradayInfoMarks : public TrendStocksFixture {
protected:
    // The capability word is global, so it is put back to 0 before the next test can build a page
    // under it.
    void TearDown() override {
        SetServerCapabilityWord(0);
        TrendStocksFixture::TearDown();
    }
};

}  // namespace

TEST_F(IntradayInfoMarks, TheIndexOfThePagesStockMarksTheMinutesOfItsItems) {
    auto page = Page(a);
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {10020, 300}, {10030, 400}}, 10000));
    const int m1031 = ClockToMinuteIndex(a->m_code.m_wMarket, 1031);
    const int m1032 = ClockToMinuteIndex(a->m_code.m_wMarket, 1032);
    // The item from the night is expected on slot 0. Were 10:31 to map there too, the checks on
    // the two slots could not be told apart.
    ASSERT_GT(m1031, 0);

    // The foreign index comes first, while the loaded flag is still 0, so the flag itself shows
    // the refusal.
    Deliver(*page, InfoIndex(b->m_code, {Item(20240105, 103100, "other")}));
    EXPECT_EQ(page->m_bInfoLoaded, 0) << "another stock's index is not taken";

    // All four items share one date and so form one group. 10:31:00 and 10:31:30 fall on the same
    // minute, and 03:00:00, before the session opens, is put on slot 0.
    Deliver(*page, InfoIndex(a->m_code, {Item(20240105, 103100, "one"), Item(20240105, 103130, "two"),
                                          Item(20240105, 103200, "three"), Item(20240105, 30000, "night")}));
    EXPECT_EQ(page->m_bInfoLoaded, 1);
    ASSERT_EQ(page->GetInfoGroups().size(), 1u);
    EXPECT_EQ(page->GetInfoGroups()[0].items.size(), 4u);
    // Bit 0 of the slot's flags is the mark; the lookup returns the address of the group inside
    // the page's own list.
    for (int slot : {m1031, m1032, 0}) {
        EXPECT_EQ(page->m_priceSlots[static_cast<size_t>(slot)].flags & 1, 1) << slot;
        EXPECT_EQ(page->InfoGroupOfSlot(slot), &page->GetInfoGroups()[0]) << slot;
    }
    EXPECT_EQ(page->InfoGroupOfSlot(m1031 + 5), nullptr);
    // The unary plus makes a temporary of the value, so the macro binds its reference to that and
    // not to the member.
    EXPECT_EQ(+page->m_priceSlots[1].price, 10020) << "marking keeps the prices";

    // A later trend answer rewrites the slots; the marks stay on their minutes.
    Deliver(*page, TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, {{10010, 100}, {0, 100}, {10030, 400}}, 10000));
    EXPECT_EQ(page->InfoGroupOfSlot(m1031), &page->GetInfoGroups()[0]);
    EXPECT_EQ(page->InfoGroupOfSlot(2), nullptr) << "a carried minute does not carry the mark";
}

// On a tick chart the slot's spare bytes hold a value of their own, here 77. The index is still
// accepted and counted as loaded, but no slot is marked, since a mark must not disturb those
// bytes.
TEST_F(IntradayInfoMarks, TheTickChartKeepsItsTradeMinutes) {
    auto page = Page(a);
    page->SetState(kTick);
    page->ResetSlots(3);
    const int32_t minute = 77;
    std::memcpy(page->m_priceSlots[0].rest, &minute, 4);
    Deliver(*page, InfoIndex(a->m_code, {Item(20240105, 93000, "open")}));
    EXPECT_EQ(page->m_bInfoLoaded, 1);
    int32_t kept = 0;
    std::memcpy(&kept, page->m_priceSlots[0].rest, 4);
    EXPECT_EQ(kept, 77);
    EXPECT_EQ(page->InfoGroupOfSlot(0), nullptr);
}

// The common record's close at offset 20 wins only when option bit 0x4000 is set and the value is
// not zero. Otherwise the body's 10000 stands, as the third case shows with a common value of 0.
TEST_F(IntradayInfoMarks, TheServerOptionTakesThePreviousCloseFromTheCommonRecord) {
    auto records = Records{{10010, 100}};
    struct Case {
        WORD option;
        int32_t common;
        int32_t expected;
    } cases[] = {{0, 9900, 10000}, {0x4000, 9900, 9900}, {0x4000, 0, 10000}};
    for (const Case& c : cases) {
        // Each round starts from 10000, so the 9900 expected in the second cannot reach the third
        // through the shared stock record.
        a->m_lPrevClose = 10000;
        // The option is set before the page is built and the answer delivered, so the whole round
        // runs under it.
        SetServerCapabilityWord(c.option);
        auto page = Page(a);
        std::vector<BYTE> answer = TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, records, 10000);
        Put32(answer, 20, c.common);
        Deliver(*page, answer);
        EXPECT_EQ(page->m_nPrevClose, c.expected) << c.option << " " << c.common;
    }
}

namespace {

// Keeps the tips and the opened items the page hands on.
struct TipHost : charttest::TestPageView {
    // Reads each record as a tip, so this host suits only tests in which the page sends tip
    // commands. The texts are kept as strings of the host's own, and the unusual result 7 lets a
    // test see that the page returns the host's answer.
    int OnPageCommand(UINT id, void* record) override {
        const auto* tip = static_cast<const TipWindowInfo*>(record);
        tips.push_back({id, tip->m_strTitle, tip->m_strText});
        return 7;
    }
    struct Tip {
        UINT id;
        CString title, text;
    };
    std::vector<Tip> tips;
};

// The handler is a plain function without a context argument, so its record has to be global. The
// copied requests still point into the page's lists and may be read only while the page and those
// lists are unchanged.
std::vector<InfoContentRequest> g_opened;
int RecordOpened(const InfoContentRequest& request) {
    g_opened.push_back(request);
    return 1;
}

// Prepares a page that is laid out, filled and marked, with its tips and opened items recorded.
// The steps build on each other: the page gets its size, then the trend and the index, and only
// then is the plot rectangle read for the clicks.
class IntradayInfoTips : public IntradayInfoMarks {
protected:
    void SetUp() override {
        IntradayInfoMarks::SetUp();
        g_opened.clear();
        previousHandler = SetInfoContentHandler(&RecordOpened);
        // The page is built on the recording host and not on the fixture's plain one, so its tip
        // commands end up in the list.
        page = std::make_unique<CCutStockTrend>(CRect(), &tipHost, a, kPage);
        page->OnInitialUpdate(&tipHost, 1);
        page->Resize(CRect(0, 0, 600, 400), &tipHost, 0);
        Records records;
        // A hundred minutes at 10000 to 10099 with 100 more volume each, enough to cover the
        // marked minutes.
        for (int i = 0; i < 100; ++i) records.push_back({10000 + i, static_cast<uint32_t>(100 * (i + 1))});
        DeliverTo(TrendAnswer(0x0E06, page->GetKeyHandle(), a->m_code, records, 10000));
        // The blanks around the first title are there on purpose: the tip is expected to show it
        // trimmed.
        DeliverTo(InfoIndex(a->m_code, {Item(20240105, 103100, " first "), Item(20240105, 103140, "second"),
                                        Item(20240105, 103200, "third")}));
        m1031 = ClockToMinuteIndex(a->m_code.m_wMarket, 1031);
        plot = page->m_pPriceFigure->GetPainter()->GetPlotRect();
    }
    // The page goes first, while the handler it may call and the stock it points to still exist.
    void TearDown() override {
        page.reset();
        SetInfoContentHandler(previousHandler);
        IntradayInfoMarks::TearDown();
    }
    // Hands the page its own recording host; the fixture's Deliver would pass the other one.
    void DeliverTo(const std::vector<BYTE>& answer) {
        const CommNotify n = Notify(answer);
        page->OnData(&n, &tipHost);
    }
    int XOf(int minute) const { return static_cast<int>(page->m_pPriceFigure->GetBarPos(minute)); }

    // Declared before the page, so the host is destroyed after it.
    TipHost tipHost;
    std::unique_ptr<CCutStockTrend> page;
    InfoContentHandler previousHandler = nullptr;
    int m1031 = 0;
    RECT plot{};
};

}  // namespace

TEST_F(IntradayInfoTips, AClickNearAMarkedMinuteListsTheTitlesOfThatMinute) {
    ASSERT_GT(plot.bottom, plot.top);
    const int y = (plot.top + plot.bottom) / 2;
    // The second click is two slots past 10:31 and so closer to the marked 10:32, yet 10:31's
    // titles are expected: the earlier marked minute in reach wins, not the nearest.
    for (int minute : {m1031, m1031 + 2}) {
        tipHost.tips.clear();
        EXPECT_EQ(page->ShowTipAt(0, XOf(minute), y, 0, 0), 7) << minute;
        ASSERT_EQ(tipHost.tips.size(), 1u);
        EXPECT_EQ(tipHost.tips[0].id, 30010u);
        EXPECT_STREQ(tipHost.tips[0].title.GetString(), "个股信息地雷");
        // Titles are numbered from 1 and joined by a line break with none at the end; "third"
        // belongs to the next minute and is left out.
        EXPECT_STREQ(tipHost.tips[0].text.GetString(), "1、first\r\n2、second") << minute;
    }
    tipHost.tips.clear();
    EXPECT_EQ(page->ShowTipAt(0, XOf(m1031 + 60), y, 0, 0), 0) << "no marked minute near";
    EXPECT_TRUE(tipHost.tips.empty());
}

TEST_F(IntradayInfoTips, TheMarkBandReachesSeventeenPixelsUnderThePlot) {
    const int x = XOf(m1031);
    // The two points lie on either side of the limit: 10 pixels under the plot is inside the band
    // of 17, 20 is outside.
    EXPECT_EQ(page->ShowTipAt(0, x, plot.bottom + 10, 0, 0), 7);
    EXPECT_EQ(page->ShowTipAt(0, x, plot.bottom + 20, 0, 0), 0);
}

TEST_F(IntradayInfoTips, ADoubleClickOpensTheFirstItemOfTheMarkedMinuteNearTheCursor) {
    const int y = (plot.top + plot.bottom) / 2;
    // The cursor's bar decides which minute is meant, not the x of the click: the same x below
    // finds nothing once the cursor stands 40 slots away.
    page->m_nCursorBar = m1031 + 1;
    EXPECT_EQ(page->OnLButtonDblClk(0, XOf(m1031), y, 0), 1);
    ASSERT_EQ(g_opened.size(), 1u);
    // Compares addresses: the request refers to the page's own item and list, not to copies.
    EXPECT_EQ(g_opened[0].item, &page->GetInfoGroups()[0].items[0]);
    EXPECT_EQ(g_opened[0].groups, &page->GetInfoGroups());
    EXPECT_STREQ(g_opened[0].keyFormat, "%s分时资讯路径");
    EXPECT_STREQ(g_opened[0].iniFile, "infopath.ini");
    EXPECT_EQ(g_opened[0].stock, page->GetStockRecord());

    page->m_nCursorBar = m1031 + 40;
    EXPECT_EQ(page->OnLButtonDblClk(0, XOf(m1031), y, 0), 0) << "no marked minute near the cursor";
    page->m_nCursorBar = m1031;
    EXPECT_EQ(page->OnLButtonDblClk(0, XOf(m1031), plot.bottom + 30, 0), 0) << "outside the mark band";
    EXPECT_EQ(g_opened.size(), 1u);
}

// Without the information plug-in an accepted answer reads as an empty
// list; answers the page does not take leave the marks.
TEST_F(IntradayInfoTips, TheInformationServiceAnswerReplacesTheListOnlyWhenItIsForThePage) {
    auto answer = [&](WORD type, BYTE serial) {
        std::vector<BYTE> b(64, 0);
        std::memcpy(b.data(), &type, 2);
        b[2] = serial;
        return b;
    };
    page->InfoRequests().NoteAnyAnswer(5);  // the information request the answers carry
    auto offer = [&](const std::vector<BYTE>& b, CVqView* view) {
        const CommNotify n = Notify(b);
        page->OnInfoAnswer(&n, view);
        return page->GetInfoGroups().size();
    };
    EXPECT_EQ(offer(answer(0x0113, 4), &tipHost), 1u) << "another serial";
    EXPECT_EQ(offer(answer(0x0112, 5), &tipHost), 1u) << "another kind of answer";
    EXPECT_EQ(offer(answer(0x0213, 5), &tipHost), 1u) << "another service group";
    page->SetState(kTick);
    EXPECT_EQ(offer(answer(0x0113, 5), &tipHost), 1u) << "a tick chart";
    page->ClearState(kTick);
    tipHost.SetHostFlag(0x1000000, FALSE);
    EXPECT_EQ(offer(answer(0x0113, 5), &tipHost), 1u) << "an embedded host";
    tipHost.ClearHostFlag(0x1000000, FALSE);
    EXPECT_EQ(offer(answer(0x0113, 5), &tipHost), 0u);
    EXPECT_EQ(page->InfoGroupOfSlot(m1031), nullptr) << "the marks went with the list";
}

// Over three days each day's items mark that day's minutes and today's
// items today's; a click on an earlier day's mark lists that day's titles.
TEST_F(IntradayInfoTips, OverSeveralDaysTheItemsMarkTheMinutesOfTheirOwnDay) {
    // Replaces the list from SetUp. Three dates make three groups, and the one whose day is not on
    // the chart stays in the list without marking a minute.
    DeliverTo(InfoIndex(a->m_code, {Item(20240104, 103100, "yesterday"), Item(20240105, 103100, "today"),
                                    Item(20231229, 103100, "not shown")}));
    ASSERT_EQ(page->GetInfoGroups().size(), 3u);
    page->OnCommand(trendcmd::kDaysBase + 2, 0);
    const DWORD key = page->GetKeyHandle();
    // The days arrive oldest first, and the date 0 stands for today. Only the two earlier days
    // enter the day list.
    DeliverTo(DayAnswer(a->m_code, key, 20240103, 9000, {{9100, 10}}));
    DeliverTo(DayAnswer(a->m_code, key, 20240104, 9500, {{9600, 10}}));
    DeliverTo(DayAnswer(a->m_code, key, 0, 10000, {{10100, 10}}));
    ASSERT_EQ(page->m_dayList.size(), 2u);
    // Days lie one after another in the slots, so minute 10:31 of day d, counted from 0, is at d *
    // m + m1031.
    const int m = page->m_nDayMinutes;
    EXPECT_EQ(page->InfoGroupOfSlot(m1031), nullptr) << "20240103 has no items";
    ASSERT_NE(page->InfoGroupOfSlot(m + m1031), nullptr);
    EXPECT_EQ(page->InfoGroupOfSlot(m + m1031)->date, 20240104);
    ASSERT_NE(page->InfoGroupOfSlot(2 * m + m1031), nullptr);
    EXPECT_EQ(page->InfoGroupOfSlot(2 * m + m1031)->date, 20240105);

    page->m_nZoomLevel = -1;  // every figure shows the three days
    page->ApplyZoom(0, &tipHost);
    const int y = (plot.top + plot.bottom) / 2;
    EXPECT_EQ(page->ShowTipAt(0, XOf(m + m1031), y, 0, 0), 7);
    ASSERT_EQ(tipHost.tips.size(), 1u);
    EXPECT_STREQ(tipHost.tips[0].text.GetString(), "1、yesterday");
}
