// The market index's trend page and its upper figure: the scale, the
// minute trend and leading answers, the pushes, the layout, the keys, the
// cursor and the information markers.
#include "IndexPageFixture.h"

#include "app/Environment.h"
#include "app/InfoIndexReply.h"
#include "app/InfoService.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/painter/ChartPainter.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/special/DrawHSplitBar.h"
#include "data/TradingSessions.h"
#include "platform/ui/KeyStateOverride.h"
#include "tests/chart/InfoIndexAnswer.h"

using namespace trendtest;

using namespace indextest;

namespace {
using IndexTrendPage = IndexPageFixture;
}  // namespace

// ---- the upper figure ----------------------------------------------------------------------

TEST(IndexTrendFigure, TheScaleWidensToTheNextWholePercentOfTheBase) {
    struct Case {
        int base, price, deviation;
    } cases[] = {
        {300000, 303000, 3000},  // already 1 %: kept
        {300000, 303702, 6000},  // 1.234 % becomes 2 %
        {300000, 296298, 6000},  // a fall widens as a rise does
        {0, 3702, 3702},         // no base: not rounded
    };
    for (const Case& c : cases) {
        CDrawTMajorIndexTrend figure(CRect(), CRect(), 64);
        PriceSlot slot;
        slot.price = c.price;
        // The update carries pointers to slot arrays, not the slots themselves, so slot and series
        // have to live through OnUpdate.
        const void* series[1] = {&slot};
        TrendUpdate u{1, 0, c.base, 0, 0, 1, series};
        figure.OnUpdate(&u, nullptr);
        EXPECT_EQ(figure.m_nMaxDeviation, c.deviation) << c.base << " " << c.price;
    }
    CDrawTMajorIndexTrend figure(CRect(), CRect(), 64);
    EXPECT_FALSE(figure.CanDraw()) << "no user drawings";
    EXPECT_STREQ(figure.GetName().GetString(), "[大盘-分时走势]");
}

TEST(IndexTrendFigure, TheScaleOnlyWidensUntilAnEmptyUpdate) {
    CDrawTMajorIndexTrend figure(CRect(), CRect(), 64);
    // The first slot is 6000 above the base, exactly 2 %. The second is 100 above it, which alone
    // would round up to 1 %, or 3000.
    PriceSlot slots[2];
    slots[0].price = 306000;
    slots[1].price = 300100;
    const void* series[1] = {slots};
    TrendUpdate wide{1, 0, 300000, 0, 0, 1, series};
    figure.OnUpdate(&wide, nullptr);
    TrendUpdate narrow{2, 1, 300000, 0, 0, 1, series};
    figure.OnUpdate(&narrow, nullptr);
    // The second update brings the price close to the base, but the deviation of 6000 from the
    // first one stays.
    EXPECT_EQ(figure.m_nMaxDeviation, 6000);
    TrendUpdate empty{0, 0, 300000, 0, 0, 1, series};
    figure.OnUpdate(&empty, nullptr);
    EXPECT_EQ(figure.m_nMaxDeviation, 0);
    // The empty update still passes a series, yet the figure drops its pointer and keeps nothing
    // of the slots.
    EXPECT_EQ(figure.m_pSlots, nullptr);
}

// ---- requests ---------------------------------------------------------------------------

TEST_F(IndexTrendPage, ItAsksForTheMinuteTrendOrOnLeadingPagesTheLeadingTrend) {
    // The kinds mix leading and plain pages. IsLeadingIndexKind decides which of the two request
    // types is expected.
    for (LONG kind : {17L, 18L, 27L, 26L}) {
        auto page = Make(kind);
        RequestStockList codes;
        RequestPacketList packets;
        const RequestPacket p = page->BuildRequests(5, codes, packets);
        ASSERT_EQ(p.size(), 28u) << kind;
        WORD type = 0;
        std::memcpy(&type, p.data(), 2);
        EXPECT_EQ(type, IsLeadingIndexKind(kind) ? 0x0702 : 0x0703) << kind;
        // The number passed to BuildRequests comes back in byte 2 of the packet.
        EXPECT_EQ(p[2], 5);
        DWORD key = 0;
        std::memcpy(&key, p.data() + 4, 4);
        // The page's own handle is the key. The answers in the tests below carry it too, which is
        // how they reach this page.
        EXPECT_EQ(key, page->GetKeyHandle());
        EXPECT_EQ(std::memcmp(p.data() + 20, &index->m_code, 8), 0);
        EXPECT_EQ(p[16], 1);
    }
}

// ---- full answers ---------------------------------------------------------------------------

TEST_F(IndexTrendPage, AMinuteWithoutTradeCopiesThePreviousOrTakesAClose) {
    struct Case {
        // A positive close in the answer fills a first minute without trade. With 0 or -5 the
        // stock's own previous close is taken instead.
        int32_t answerClose, expected;
    } cases[] = {{3010000, 3010000}, {0, kIndexClose}, {-5, kIndexClose}};
    for (const Case& c : cases) {
        auto page = Make();
        Give(*page, IndexAnswer(0x0703, page->GetKeyHandle(), index->m_code, c.answerClose, 3,
                                {{0, 0, 0, 0, 0}, {3001000, 500, 0, 0, 0}, {0, 0, 0, 0, 0}}));
        ASSERT_EQ(page->m_nCount, 3);
        // EXPECT_EQ takes its arguments by reference, which a packed and possibly misaligned field
        // does not allow, so the prices are copied first.
        const int32_t first = page->m_points[0].price, third = page->m_points[2].price;  // packed: by value
        EXPECT_EQ(first, c.expected) << c.answerClose;
        EXPECT_EQ(third, 3001000);
        EXPECT_EQ(page->m_volumes[1], 500);
        EXPECT_EQ(page->m_pUpperFigure->m_nCount, 3);
        // The answer's close is used for the empty minute only: the figure's base stays the
        // stock's close, even when the answer says 3010000.
        EXPECT_EQ(page->m_pUpperFigure->m_nBaseValue, kIndexClose);
    }
}

TEST_F(IndexTrendPage, TheAnswersPointCountIsClampedToThePacketAndTheCapacity) {
    // The count is the smallest of the declared number, the rows in the packet and the 241 slots,
    // and not below 0. So 300 declared with 250 rows gives 241, and 2 declared with 5 rows gives
    // 2.
    struct Case {
        int16_t declared;
        int entries, expected;
    } cases[] = {{-3, 2, 0}, {9, 2, 2}, {300, 250, 241}, {2, 5, 2}};
    for (const Case& c : cases) {
        auto page = Make();
        std::vector<LeadEntry> entries(static_cast<size_t>(c.entries), LeadEntry{3001000, 10, 0, 0, 0});
        Give(*page, IndexAnswer(0x0703, page->GetKeyHandle(), index->m_code, kIndexClose, c.declared, entries));
        EXPECT_EQ(page->m_nCount, c.expected) << c.declared << " " << c.entries;
    }
    auto page = Make();
    // The answer declares one minute but has no row for it, and its length is then set to 99
    // bytes. The page must take nothing from it.
    std::vector<BYTE> shortAnswer = IndexAnswer(0x0703, page->GetKeyHandle(), index->m_code, kIndexClose, 1, {});
    shortAnswer.resize(99);
    Give(*page, shortAnswer);
    EXPECT_EQ(page->m_nCount, 0);
}

TEST_F(IndexTrendPage, TheLeadingAnswerRepeatsAZeroChangeWithoutWritingIntoTheAnswer) {
    auto page = Make(18);
    std::vector<BYTE> answer = IndexAnswer(0x0702, page->GetKeyHandle(), index->m_code, kIndexClose, 3,
                                           {{3001000, 100, 0, 10, 4}, {3002000, 300, 50, 7, 9}, {3003000, 350, 0, 1, 1}});
    // The copy is compared after the page has worked through the answer. Filling in the repeated
    // change inside the buffer itself would show up here.
    const std::vector<BYTE> before = answer;
    Give(*page, answer);
    EXPECT_EQ(answer, before) << "the answer is shared with other pages";
    ASSERT_EQ(page->m_nCount, 3);
    ASSERT_TRUE(page->m_bLeadArrays);
    EXPECT_EQ(page->m_leading[0], kIndexClose) << "no change before: the previous close";
    // Changes are in ten-thousandths, so 50 means 0.5 % and a factor of 1.005. The expected value
    // uses the same floating-point expression and cast, so that truncation gives the same integer.
    EXPECT_EQ(page->m_leading[1], static_cast<int32_t>((50 / 10000.0 + 1.0) * kIndexClose));
    EXPECT_EQ(page->m_leading[2], page->m_leading[1]);
    // This is the fourth field of the row minus the fifth: 10 - 4 = 6, and in the next row 7 - 9 =
    // -2.
    EXPECT_EQ(page->m_longShort[0], 6);
    EXPECT_EQ(page->m_longShort[1], -2);
    // The difference of the running totals: 350 - 300 = 50.
    EXPECT_EQ(page->m_volumes[2], 50);
    // On a leading page the upper figure is given both extra series, the second line and the bars.
    EXPECT_NE(page->m_pUpperFigure->m_pSecondLine, nullptr);
    EXPECT_NE(page->m_pUpperFigure->m_pBars, nullptr);
}

// A leading change no index can move in a day (random bytes: +277 %,
// -327 %) is damage: the leading line carries the minute before, in the
// answer and in a push, and the axis stays within the index's band.
TEST_F(IndexTrendPage, ALeadingChangeBeyondTheDailyBandCarriesTheMinuteBefore) {
    auto page = Make(18);
    // The first row holds a plausible 0.5 %. Both rows after it are out of the band, so the third
    // minute has to carry a value that was itself carried.
    Give(*page, IndexAnswer(0x0702, page->GetKeyHandle(), index->m_code, kIndexClose, 3,
                            {{3001000, 100, 50, 1, 1}, {3002000, 300, 27700, 1, 1}, {3003000, 350, -32700, 1, 1}}));
    ASSERT_EQ(page->m_nCount, 3);
    const int32_t kept = static_cast<int32_t>((50 / 10000.0 + 1.0) * kIndexClose);
    EXPECT_EQ(page->m_leading[1], kept);
    EXPECT_EQ(page->m_leading[2], kept);
    // Minute 3 follows directly on the three minutes present, so no gap is filled and the carried
    // value comes from the push's own check.
    Give(*page, IndexPush(index->m_code, 3, 3004000, 400, 30000, 1, 1));
    ASSERT_EQ(page->m_nCount, 4);
    EXPECT_EQ(page->m_leading[3], kept) << "a push";
    // A change of +277 % taken at face value would push the deviation to almost three times the
    // close. The bound here is 40 % of it.
    EXPECT_LE(page->m_pUpperFigure->m_nMaxDeviation, kIndexClose * 4 / 10);
}

// ---- pushes -------------------------------------------------------------------------------

TEST_F(IndexTrendPage, APushBeyondTheCountFillsTheGapWithTheLastMinute) {
    auto page = Make(18);
    Give(*page, IndexAnswer(0x0702, page->GetKeyHandle(), index->m_code, kIndexClose, 2,
                            {{3001000, 100, 10, 5, 1}, {3002000, 300, 20, 8, 2}}));
    // The last minute gets recognisable flag and rest bytes, so the loop below can tell a copy of
    // the whole slot from a copy of the price alone.
    page->m_points[1].flags = 1;
    page->m_points[1].rest[0] = 1;
    Give(*page, IndexPush(index->m_code, 5, 3005000, 900, 0, 30, 10));
    // Two minutes were present and the push is for minute 5, so minutes 2 to 4 are filled in and
    // the count becomes 5 + 1.
    ASSERT_EQ(page->m_nCount, 6);
    // Filled minutes keep the price and the leading value but get no volume and no long-short
    // difference, as nothing is known to have traded in them.
    for (int m = 2; m <= 4; ++m) {
        // Copies: the slots are packed.
        const int price = page->m_points[m].price, flags = page->m_points[m].flags, rest = page->m_points[m].rest[0];
        EXPECT_EQ(price, 3002000) << m;
        EXPECT_EQ(flags, 1) << m;
        EXPECT_EQ(rest, 1) << m;
        EXPECT_EQ(page->m_volumes[m], 0) << m;
        EXPECT_EQ(page->m_longShort[m], 0) << m;
        EXPECT_EQ(page->m_leading[m], page->m_leading[1]) << m;
    }
    const int32_t price = page->m_points[5].price;  // a packed field: compared by value
    EXPECT_EQ(price, 3005000);
    // The pushed total of 900 less the last known 300 goes entirely to the pushed minute; none of
    // it is spread over the gap.
    EXPECT_EQ(page->m_volumes[5], 600);
    EXPECT_EQ(page->m_longShort[5], 20);
    EXPECT_EQ(page->m_leading[5], page->m_leading[1]) << "a zero change copies the minute before";
}

TEST_F(IndexTrendPage, AFallingTotalAddsNoVolumeAndKeepsTheLastTotal) {
    auto page = Make();
    Fill(*page, 3);
    ASSERT_EQ(page->m_dLastTotal, 3000.0);
    // The push is for minute 2, which is already present, and its total of 2500 lies below the
    // 3000 reached so far. The minute keeps its volume of 1000.
    Give(*page, IndexPush(index->m_code, 2, 3000400, 2500));
    EXPECT_EQ(page->m_volumes[2], 1000);
    EXPECT_EQ(page->m_dLastTotal, 3000.0);
    Give(*page, IndexPush(index->m_code, 2, 3000400, 3200));
    // 3200 - 3000 adds 200 to the minute's 1000. Had the page taken over the lower total of 2500,
    // it would have added 700.
    EXPECT_EQ(page->m_volumes[2], 1200);
}

TEST_F(IndexTrendPage, APushOnAPlainPageWritesNoLeadingArraysAndStrayRecordsAreIgnored) {
    auto page = Make();
    Give(*page, IndexPush(index->m_code, 0, 3000500, 10));
    EXPECT_EQ(page->m_nCount, 0) << "before the first answer pushes are ignored";
    Fill(*page, 2);
    // The push skips minutes 2 and 3 and carries leading values. The count grows to 5, but a plain
    // page has no arrays for those values and must not create them.
    Give(*page, IndexPush(index->m_code, 4, 3000500, 9000, 30, 100, 50));
    EXPECT_EQ(page->m_nCount, 5);
    EXPECT_TRUE(page->m_longShort.empty());
    EXPECT_TRUE(page->m_leading.empty());
    // The 241 slots hold minutes 0 to 240, so 241 is the first minute out of range.
    Give(*page, IndexPush(index->m_code, 241, 3000500, 9000));
    EXPECT_EQ(page->m_nCount, 5) << "a minute beyond the capacity";
    std::vector<BYTE> cut = IndexPush(index->m_code, 6, 3000500, 9500);
    // Minute 6 would raise the count to 7 if the page read the record without checking that it
    // ends inside the packet.
    cut.resize(52 + 40);
    Give(*page, cut);
    EXPECT_EQ(page->m_nCount, 5) << "a record cut short by the packet";
}

// ---- layout and keys ----------------------------------------------------------------------------

TEST_F(IndexTrendPage, TwoThirdsGoToTheIndexAndTheDividerLiesUnderIt) {
    auto page = Make(17, 300);
    EXPECT_EQ(page->m_pUpperFigure->m_rect.Height(), 200);
    ASSERT_NE(page->m_pDivider, nullptr);
    // The divider starts at the figure's lower edge, at 200, and is 5 pixels high across the
    // page's width of 600.
    EXPECT_EQ(page->m_pDivider->m_rect, CRect(0, 200, 600, 205));
}

TEST_F(IndexTrendPage, PagingAndZoomKeys) {
    // 0x21 is Page Up.
    auto leading = Make(18);
    EXPECT_EQ(leading->OnPageKey(0x21, 0, 0), 0) << "a leading page keeps its index";
    EXPECT_EQ(leading->GetStockRecord()->m_code.GetCode(), CString("1A0001"));

    auto page = Make();
    // 0x26 is Up and 0x28 is Down. The level moves by one and is kept within 0 to 7: Up at 7 and
    // Down at 0 change nothing, and Down from -1 ends at 0.
    struct Case {
        int level;
        UINT key;
        int expected;
    } cases[] = {{7, 0x26, 7}, {-1, 0x28, 0}, {3, 0x26, 4}, {0, 0x28, 0}};
    for (const Case& c : cases) {
        page->m_nZoomLevel = c.level;
        // The key returns 0 whether or not the level changed, so the return value does not tell
        // the two apart.
        EXPECT_EQ(page->OnPageKey(c.key, 0, 0), 0);
        EXPECT_EQ(page->m_nZoomLevel, c.expected) << c.level << " " << c.key;
    }
}

// ---- the cursor -------------------------------------------------------------------------------

TEST_F(IndexTrendPage, ArrowKeysPlaceAndMoveTheKeyboardCursor) {
    auto page = Make();
    Fill(*page, 50);
    CDrawTMajorIndexTrend& upper = *page->m_pUpperFigure;

    // 0x27 is Right. With no cursor on the page the first press only places it.
    EXPECT_EQ(page->OnKey(0x27, 1, 0, &tipHost), 1);
    EXPECT_EQ(page->m_nCursorBar, upper.m_nFirstBar) << "Right first shows the cursor at the first minute";
    EXPECT_TRUE(CCutBase::IsCrossCursorOn());

    // The visible count is set by hand so that the step is known: a quarter of 40 is 10, which
    // takes the cursor from 30 to 20.
    upper.m_nVisibleCount = 40;
    page->MoveCursor(30, -1, &tipHost);
    {
        // Ctrl counts as held down until this block ends, so the Esc check after it runs without
        // it.
        CKeyStateOverride ctrl(VK_CONTROL, true);
        EXPECT_EQ(page->OnKey(0x25, 1, 0, &tipHost), 1);
        EXPECT_EQ(page->m_nCursorBar, 20) << "Ctrl+Left steps a quarter of the visible minutes";
        page->MoveCursor(3, -1, &tipHost);
        upper.m_nFirstBar = 0;
        // From minute 3 a step of 10 would pass the start, and with the first bar at 0 there is
        // nothing left to scroll. The key returns 0 and the cursor stays at 3 instead of jumping
        // to 0.
        EXPECT_EQ(page->OnKey(0x25, 1, 0, &tipHost), 0) << "at the first minute of the day";
        EXPECT_EQ(page->m_nCursorBar, 3);
    }
    // -1 takes the cursor away, so the Esc that follows has nothing to remove and returns 0.
    page->MoveCursor(-1, -1, &tipHost);
    EXPECT_EQ(page->OnKey(0x1B, 1, 0, &tipHost), 0) << "Esc without a cursor goes on";
    EXPECT_FALSE(CCutBase::IsCrossCursorOn());
}

namespace {
// The page frame's window keeps the commands it is sent.
struct CommandWindow : charttest::TestWindow {
    // The low word of wParam is the command id. TRUE tells the framework that the command has been
    // handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> commands;
};
struct FrameSink : CFrameDataSinkBase {
    // The window is a member of the sink, so the pointer handed out is valid only as long as the
    // sink lives.
    CWnd* GetSinkFrame() override { return &frame; }
    CommandWindow frame;
};
}  // namespace

TEST_F(IndexTrendPage, ShiftEnterAsksTheFrameForTheInformationMinesWithOrWithoutTheCursor) {
    // The fixture's sink goes before the new one is made, and at the end the new one goes before
    // the fixture's is made again, so the two do not exist at the same time.
    sink.reset();
    auto frameSink = std::make_unique<FrameSink>();
    auto page = Make();
    Fill(*page, 50);
    // Shift stays down until the test ends; Ctrl is added for the second press only.
    CKeyStateOverride shift(VK_SHIFT, true);
    EXPECT_EQ(page->OnKey(0x0D, 1, 0, &tipHost), 1) << "without the cursor";
    page->MoveCursor(10, -1, &tipHost);
    {
        CKeyStateOverride ctrl(VK_CONTROL, true);
        EXPECT_EQ(page->OnKey(0x0D, 1, 0, &tipHost), 1) << "with the cursor and Ctrl";
    }
    // Both presses, with and without the cursor and Ctrl, send the same single command.
    EXPECT_EQ(frameSink->frame.commands, (std::vector<UINT>{29875, 29875}));
    EXPECT_TRUE(g_opened.empty()) << "Shift+Enter opens no item itself";
    EXPECT_EQ(page->m_nCursorBar, 10);
    frameSink.reset();
    sink = std::make_unique<CFrameDataSinkBase>();
}

TEST_F(IndexTrendPage, TheCursorRowsShowTheTimeOfDayOnTheTradingDate) {
    auto page = Make();
    // The number joins month and day with the clock: 105 * 10000 + 1031 is 5 January, 10:31. On
    // the trading date only the clock is shown, while the day before, 1041031, appears as the
    // whole number.
    const std::vector<CString> today = page->CursorDataTexts(1051031, 3001000, 12);
    ASSERT_EQ(today.size(), 4u);
    EXPECT_STREQ(today[0].GetString(), "+10:31");
    // Trim changes the string in place, so it works on a copy of the element of the const vector.
    CString volume = today[3];
    EXPECT_STREQ(volume.Trim().GetString(), "12");
    const std::vector<CString> other = page->CursorDataTexts(1041031, 3001000, 12);
    EXPECT_NE(other[0].Find("1041031"), -1) << other[0].GetString();
    EXPECT_NE(today[2].Find("1.00"), -1) << today[2].GetString();
}

// ---- information markers ---------------------------------------------------------------------------

namespace {
// Builds one raw information record. The time is an integer of the form HHMMSS, so 94000 is
// 09:40:00, and it sits at the odd offset 7, hence the memcpy.
std::vector<BYTE> Item(int32_t date, int32_t hhmmss, const char* title) {
    std::vector<BYTE> item(kInfoItemSize, 0);
    std::memcpy(item.data() + kInfoItemDate, &date, 4);
    std::memcpy(item.data() + 7, &hhmmss, 4);
    // The title is copied without its terminator; the zeros the record was filled with end it.
    std::memcpy(item.data() + kInfoItemTitle, title, std::strlen(title));
    return item;
}
}  // namespace

TEST_F(IndexTrendPage, MarkedMinutesGiveTheirTitlesInATip) {
    auto page = Make();
    Fill(*page, 100);
    const int m = ClockToMinuteIndex(kIndexType, 940);
    // 09:40:00 and 09:40:40 fall into the same minute and share a tip. 08:45 and 12:10 lie outside
    // the sessions. The spaces around the first title are there to be trimmed.
    Give(*page, charttest::InfoIndexAnswer(index->m_code,
                                           {Item(20240105, 94000, " one "), Item(20240105, 94040, "two"),
                                            Item(20240105, 84500, "early"), Item(20240105, 121000, "noon")},
                                           "%s分时资讯路径"));
    ASSERT_EQ(page->m_bInfoReceived, 1);
    EXPECT_EQ(page->m_points[0].flags & 1, 1) << "before the opening and at noon: minute 0";
    const RECT plot = page->m_pUpperFigure->GetPainter()->GetPlotRect();
    // The first x the figure takes for the minute.
    auto x = [&](int minute) {
        // Tries each x from the left with the figure's own hit test, so the test does not have to
        // repeat the scaling. -1 means that no x belongs to the minute.
        for (int at = plot.left; at < plot.right; ++at)
            if (page->m_pUpperFigure->HitTestBar(at, plot.top + 5, FALSE) == minute) return at;
        return -1;
    };
    // 7 is returned when a tip was shown, 0 when there was none. The marks answer near the top of
    // the plot only: 5 pixels down hits them, 20 does not.
    EXPECT_EQ(page->ShowTipAt(0, x(m), plot.top + 5, 0, 0), 7);
    ASSERT_EQ(tipHost.tips.size(), 1u);
    EXPECT_STREQ(tipHost.tips[0].first.GetString(), "大盘信息地雷");
    // Titles are numbered from 1 in the order of the items, one on each line.
    EXPECT_STREQ(tipHost.tips[0].second.GetString(), "1、one\r\n2、two");
    // The search looks at most three minutes back, so from m + 4 the mark at m is out of reach.
    EXPECT_EQ(page->ShowTipAt(0, x(m + 4), plot.top + 5, 0, 0), 0) << "four minutes away";
    EXPECT_EQ(page->ShowTipAt(0, x(m), plot.top + 20, 0, 0), 0) << "below the strip";

    // A new list replaces every old mark.
    Give(*page, charttest::InfoIndexAnswer(index->m_code, {Item(20240105, 100000, "later")}, "%s分时资讯路径"));
    EXPECT_EQ(page->m_points[static_cast<size_t>(m)].flags & 1, 0);
    // The minute has lost its group along with its mark bit, so a tip has nothing left to look up.
    EXPECT_EQ(page->GroupOfMinute(m), nullptr);
}

TEST_F(IndexTrendPage, AMinuteInTwoGroupsTipsOnlyTheLaterGroupsItems) {
    auto page = Make();
    Fill(*page, 100);
    const int m = ClockToMinuteIndex(kIndexType, 931);
    // Groups follow the items' dates: 09:31:00 of one day, 09:31:40 of the next.
    Give(*page, charttest::InfoIndexAnswer(index->m_code,
                                           {Item(20240104, 93100, "earlier day"), Item(20240105, 93140, "later day")},
                                           "%s分时资讯路径"));
    ASSERT_EQ(page->m_infoGroups.size(), 2u);
    // The minute comes from the clock alone, so both items land on 09:31 although their dates
    // differ, and the later group is the one found.
    ASSERT_EQ(page->GroupOfMinute(m), &page->m_infoGroups[1]);
    const RECT plot = page->m_pUpperFigure->GetPainter()->GetPlotRect();
    int x = -1;
    // The loop stops at the first x that belongs to the minute; the check after it makes sure that
    // there was one.
    for (int at = plot.left; at < plot.right && x < 0; ++at)
        if (page->m_pUpperFigure->HitTestBar(at, plot.top + 5, FALSE) == m) x = at;
    ASSERT_GE(x, 0);
    EXPECT_EQ(page->ShowTipAt(0, x, plot.top + 5, 0, 0), 7);
    ASSERT_EQ(tipHost.tips.size(), 1u);
    // The numbering starts at 1 within the group, and the earlier day's title does not appear.
    EXPECT_STREQ(tipHost.tips[0].second.GetString(), "1、later day");
}

TEST_F(IndexTrendPage, TheSearchWindowRunsFromThreeBeforeToTwoAfterAndTheEarlierWins) {
    auto page = Make();
    Fill(*page, 100);
    const int m = ClockToMinuteIndex(kIndexType, 1000);
    Give(*page, charttest::InfoIndexAnswer(index->m_code, {Item(20240105, 95700, "a"), Item(20240105, 100200, "b")},
                                           "%s分时资讯路径"));
    // Seen from 10:00 the marks are three minutes before (09:57) and two after (10:02). Both lie
    // inside the window, and the earlier one is returned although it is farther away.
    EXPECT_EQ(page->FindMarkedNear(m), m - 3);
    EXPECT_EQ(page->FindMarkedNear(m - 1), m - 3) << "the earlier mark wins though the later is nearer";
    // From 09:54 the mark at 09:57 is three minutes ahead, one more than the window allows.
    EXPECT_EQ(page->FindMarkedNear(m - 6), -1) << "three to the right is outside";

    const RECT plot = page->m_pUpperFigure->GetPainter()->GetPlotRect();
    // The cursor at 10:04 has the mark of 10:02 two minutes behind it, while 09:57 is seven behind
    // and out of reach. The click's x near the right edge stands for another minute and must be
    // ignored.
    page->m_nCursorBar = m + 4;
    EXPECT_EQ(page->OnLButtonDblClk(0, plot.right - 3, plot.top + 2, 0), 1) << "the cursor minute counts, not x";
    ASSERT_EQ(g_opened.size(), 1u);
    // The addresses are compared, so the opened item has to be the one in the page's own list and
    // not a copy.
    EXPECT_EQ(g_opened[0].item, &page->m_infoGroups[0].items[0]) << "the group's first item";
    EXPECT_STREQ(g_opened[0].keyFormat, "%s分时资讯路径");
}
